/*
 * Checks that numbers written to a byte buffer come out least significant byte first, for integers
 * and floating-point types alike, and that loading gives back the stored value. One zeroed
 * eight-byte buffer is reused within each test, wide enough for the largest type, so bytes of
 * earlier stores stay behind a narrower one.
 */
#include "platform/core/LittleEndian.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

using qrn::LoadLittleEndian;
using qrn::StoreLittleEndian;

TEST(LittleEndian, StoresLowByteFirstForEveryWidth)
{
    std::array<std::uint8_t, 8> b{};
    // As 16 bits, -2 is 0xFFFE, so the low byte 0xFE lands at index 0 and 0xFF after it.
    StoreLittleEndian<std::int16_t>(b.data(), -2);
    EXPECT_EQ(b[0], 0xFE);
    EXPECT_EQ(b[1], 0xFF);
    StoreLittleEndian<std::uint32_t>(b.data(), 0x11223344u);
    EXPECT_EQ((std::array<std::uint8_t, 4>{b[0], b[1], b[2], b[3]}), (std::array<std::uint8_t, 4>{0x44, 0x33, 0x22, 0x11}));
    StoreLittleEndian<double>(b.data(), 1.0); // 0x3FF0000000000000
    EXPECT_EQ(b[7], 0x3F);
    EXPECT_EQ(b[6], 0xF0);
    EXPECT_EQ(b[0], 0x00);
}

TEST(LittleEndian, LoadsWhatWasStored)
{
    std::array<std::uint8_t, 8> b{};
    StoreLittleEndian<std::int8_t>(b.data(), -5);
    EXPECT_EQ(LoadLittleEndian<std::int8_t>(b.data()), -5);
    StoreLittleEndian<std::int16_t>(b.data(), -12345);
    EXPECT_EQ(LoadLittleEndian<std::int16_t>(b.data()), -12345);
    StoreLittleEndian<float>(b.data(), 3.25f);
    EXPECT_EQ(LoadLittleEndian<float>(b.data()), 3.25f);
    StoreLittleEndian<std::int64_t>(b.data(), -9000000000LL);
    EXPECT_EQ(LoadLittleEndian<std::int64_t>(b.data()), -9000000000LL);
    StoreLittleEndian<double>(b.data(), -0.1);
    EXPECT_EQ(LoadLittleEndian<double>(b.data()), -0.1);
    // Only the value's own bytes are read: what follows does not leak in.
    b = {0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(LoadLittleEndian<std::uint16_t>(b.data()), 1u);
}
