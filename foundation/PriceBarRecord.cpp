/*
 * Turns a price bar into its fixed little-endian disk record and back. Write puts each field at
 * its own offset, so the record does not depend on the layout of the class in memory, and ToBytes
 * holds the same bytes in a string. Read chooses between two layouts by the cache version and
 * hands over the bar only after its checks have passed.
 */
#include "foundation/PriceBarRecord.h"

#include "platform/core/LittleEndian.h"

#include <cmath>
#include <cstring>

namespace {

using qrn::LoadLittleEndian;
using qrn::StoreLittleEndian;

} // namespace

std::size_t PriceBarRecord::SizeForVersion(int version)
{
    // Version 9 gives 60 bytes; 8 and everything below it gives 64.
    return version >= kFirstVersionOf60Bytes ? kSize : kOldSize;
}

void PriceBarRecord::Write(const PriceBar& bar, std::uint8_t out[kSize])
{
    StoreLittleEndian<double>(out + 0, bar.m_time);
    StoreLittleEndian<double>(out + 8, bar.m_open);
    StoreLittleEndian<double>(out + 16, bar.m_high);
    StoreLittleEndian<double>(out + 24, bar.m_low);
    StoreLittleEndian<double>(out + 32, bar.m_close);
    StoreLittleEndian<std::int64_t>(out + 40, bar.m_volume);
    StoreLittleEndian<std::int32_t>(out + 48, bar.m_openInterest);
    StoreLittleEndian<std::int32_t>(out + 52, bar.m_splitFactor);
    StoreLittleEndian<std::uint32_t>(out + 56, bar.m_flags);
}

std::string PriceBarRecord::ToBytes(const PriceBar& bar)
{
    std::uint8_t bytes[kSize];
    Write(bar, bytes);
    // The length is passed because the record may contain zero bytes, at which a plain C string
    // would end.
    return std::string(reinterpret_cast<const char*>(bytes), kSize);
}

bool PriceBarRecord::Read(const std::uint8_t* data, std::size_t length, int version, PriceBar& bar)
{
    const std::size_t size = SizeForVersion(version);
    // This must precede the loads below, which read at fixed offsets without looking at the
    // length.
    if (data == nullptr || length < size)
        return false;

    // Loading into a local bar keeps the caller's bar whole when a later check fails.
    PriceBar read;
    read.m_time = LoadLittleEndian<double>(data + 0);
    read.m_open = LoadLittleEndian<double>(data + 8);
    read.m_high = LoadLittleEndian<double>(data + 16);
    read.m_low = LoadLittleEndian<double>(data + 24);
    read.m_close = LoadLittleEndian<double>(data + 32);
    if (size == kSize) {
        read.m_volume = LoadLittleEndian<std::int64_t>(data + 40);
        read.m_openInterest = LoadLittleEndian<std::int32_t>(data + 48);
        read.m_splitFactor = LoadLittleEndian<std::int32_t>(data + 52);
        read.m_flags = LoadLittleEndian<std::uint32_t>(data + 56);
    } else {
        // The old volume is four bytes wide, which moves the open interest to 44; from offset 52
        // on both layouts agree.
        read.m_volume = LoadLittleEndian<std::int32_t>(data + 40);
        read.m_openInterest = LoadLittleEndian<std::int32_t>(data + 44);
        read.m_splitFactor = LoadLittleEndian<std::int32_t>(data + 52);
        read.m_flags = LoadLittleEndian<std::uint32_t>(data + 56);
    }
    for (double v : {read.m_time, read.m_open, read.m_high, read.m_low, read.m_close})
        if (!std::isfinite(v))
            return false;
    if (!COleDateTime::InRange(read.m_time))
        return false;
    bar = read;
    return true;
}
