// The data server's 52-byte bar record, little-endian and unpadded.
#pragma once

#include <cstdint>
#include <cstring>

#pragma pack(push, 1)
struct KDSDataRecord {
    int16_t year = 0;
    int16_t month = 0;
    int16_t day = 0;
    int16_t hour = 0;
    int16_t minute = 0;
    int16_t second = 0;
    double open = 0.0;   // a price of 0 means the price is missing
    double high = 0.0;
    double low = 0.0;
    double close = 0.0;
    int32_t volume = 0;
    int32_t openInterest = 0;
};
#pragma pack(pop)

static_assert(sizeof(KDSDataRecord) == 52, "KDSDataRecord is 52 bytes on the wire");
