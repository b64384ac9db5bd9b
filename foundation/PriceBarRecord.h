// The disk form of a PriceBar in the price cache: 60 bytes (cache versions
// 9 and later) or the 64-byte record of versions 7 and 8, read only. All
// numbers little-endian.
//
//   60-byte record: time (double) @0, open @8, high @16, low @24, close @32
//   (doubles), volume (int64) @40, open interest (int32) @48, split factor
//   (int32) @52, presence flags (int32) @56.
//   64-byte record: the five doubles, volume as int32 @40 (sign-extended),
//   open interest @44, 4 unused bytes, split factor @52, flags @56, 4 unused.
#pragma once

#include "foundation/PriceBar.h"

#include <cstddef>
#include <cstdint>
#include <string>

class PriceBarRecord {
public:
    static constexpr std::size_t kSize = 60;
    static constexpr std::size_t kOldSize = 64;
    // First cache version whose bars are 60 bytes.
    static constexpr int kFirstVersionOf60Bytes = 9;

    // Bytes of one record in a cache file of the given version.
    static std::size_t SizeForVersion(int version);

    // Writes the 60-byte record of the bar.
    static void Write(const PriceBar& bar, std::uint8_t out[kSize]);
    static std::string ToBytes(const PriceBar& bar);

    // Reads one record of the given cache version from `length` bytes.
    // False (bar untouched) when fewer bytes than a record remain, or when the
    // time or a price is not a finite number, or the time lies outside the
    // years 100 to 9999.
    static bool Read(const std::uint8_t* data, std::size_t length, int version, PriceBar& bar);
};
