// Numbers stored little-endian in byte records (files, wire records), the same
// whatever the byte order of the machine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace qrn {

namespace detail {

// The general template has no definition, so a type whose size is not 1, 2, 4 or 8 bytes fails to
// compile.
template <std::size_t Size>
struct UnsignedOfSize;
template <>
struct UnsignedOfSize<1> { using type = std::uint8_t; };
template <>
struct UnsignedOfSize<2> { using type = std::uint16_t; };
template <>
struct UnsignedOfSize<4> { using type = std::uint32_t; };
template <>
struct UnsignedOfSize<8> { using type = std::uint64_t; };

} // namespace detail

template <typename T>
    requires std::is_arithmetic_v<T>
inline void StoreLittleEndian(std::uint8_t* out, T value)
{
    // An unsigned copy of the bytes lets floating-point values take the shifts below, and keeps a
    // negative value from being sign-extended when it is widened.
    typename detail::UnsignedOfSize<sizeof(T)>::type bits;
    std::memcpy(&bits, &value, sizeof(T));
    // The lowest byte goes first: the 16-bit value 0x1234 is stored as 34 12.
    for (std::size_t i = 0; i < sizeof(T); ++i)
        out[i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(bits) >> (8 * i));
}

template <typename T>
    requires std::is_arithmetic_v<T>
inline T LoadLittleEndian(const std::uint8_t* in)
{
    std::uint64_t wide = 0;
    // Each byte is widened before its shift, since shifting an int by 32 or more is undefined.
    for (std::size_t i = 0; i < sizeof(T); ++i)
        wide |= static_cast<std::uint64_t>(in[i]) << (8 * i);
    const auto bits = static_cast<typename detail::UnsignedOfSize<sizeof(T)>::type>(wide);
    T value;
    std::memcpy(&value, &bits, sizeof(T));
    return value;
}

} // namespace qrn
