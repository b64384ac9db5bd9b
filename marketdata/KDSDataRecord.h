// The data server's 52-byte bar record, little-endian and unpadded:
//   0 int16 year, 2 month, 4 day, 6 hour, 8 minute, 10 second,
//   12 double open, 20 high, 28 low, 36 close, 44 int32 volume,
//   48 int32 split factor of the bar (daily history; intraday bars ignore it,
//   and the downloaded intraday files carry the open interest there).
// Records are copied to and from the wire byte for byte, so the layout below
// is the wire layout on this (little-endian) machine.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#pragma pack(push, 1)
struct KDSDataRecord {
    static constexpr std::size_t kSize = 52;

    std::int16_t year = 0;
    std::int16_t month = 0;
    std::int16_t day = 0;
    std::int16_t hour = 0;
    std::int16_t minute = 0;
    std::int16_t second = 0;
    double open = 0.0;  // a price of 0 means the price is missing
    double high = 0.0;
    double low = 0.0;
    double close = 0.0;
    std::int32_t volume = 0;
    std::int32_t splitFactor = 0;

    // A record of zeros.
    KDSDataRecord() = default;

    static KDSDataRecord FromBytes(const void* bytes)
    {
        KDSDataRecord record;
        std::memcpy(&record, bytes, kSize);
        return record;
    }
    void ToBytes(void* bytes) const { std::memcpy(bytes, this, kSize); }
};
#pragma pack(pop)

static_assert(std::endian::native == std::endian::little, "wire records are copied as little-endian memory");
static_assert(sizeof(KDSDataRecord) == KDSDataRecord::kSize, "KDSDataRecord is 52 bytes on the wire");
static_assert(offsetof(KDSDataRecord, year) == 0 && offsetof(KDSDataRecord, month) == 2 &&
              offsetof(KDSDataRecord, day) == 4 && offsetof(KDSDataRecord, hour) == 6 &&
              offsetof(KDSDataRecord, minute) == 8 && offsetof(KDSDataRecord, second) == 10);
static_assert(offsetof(KDSDataRecord, open) == 12 && offsetof(KDSDataRecord, high) == 20 &&
              offsetof(KDSDataRecord, low) == 28 && offsetof(KDSDataRecord, close) == 36 &&
              offsetof(KDSDataRecord, volume) == 44 && offsetof(KDSDataRecord, splitFactor) == 48);
