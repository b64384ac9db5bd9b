#include "foundation/PriceBarRecord.h"

#include <cmath>
#include <cstring>

namespace {

template <typename T>
void PutLittleEndian(std::uint8_t* out, T value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof(T));
    for (std::size_t i = 0; i < sizeof(T); ++i)
        out[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

template <typename T>
T GetLittleEndian(const std::uint8_t* in)
{
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        bits |= static_cast<std::uint64_t>(in[i]) << (8 * i);
    T value;
    if constexpr (sizeof(T) == 8) {
        std::memcpy(&value, &bits, 8);
    } else {
        const auto narrow = static_cast<std::uint32_t>(bits);
        std::memcpy(&value, &narrow, sizeof(T));
    }
    return value;
}

} // namespace

std::size_t PriceBarRecord::SizeForVersion(int version)
{
    return version >= kFirstVersionOf60Bytes ? kSize : kOldSize;
}

void PriceBarRecord::Write(const PriceBar& bar, std::uint8_t out[kSize])
{
    PutLittleEndian<double>(out + 0, bar.m_time);
    PutLittleEndian<double>(out + 8, bar.m_open);
    PutLittleEndian<double>(out + 16, bar.m_high);
    PutLittleEndian<double>(out + 24, bar.m_low);
    PutLittleEndian<double>(out + 32, bar.m_close);
    PutLittleEndian<std::int64_t>(out + 40, bar.m_volume);
    PutLittleEndian<std::int32_t>(out + 48, bar.m_openInterest);
    PutLittleEndian<std::int32_t>(out + 52, bar.m_splitFactor);
    PutLittleEndian<std::uint32_t>(out + 56, bar.m_flags);
}

std::string PriceBarRecord::ToBytes(const PriceBar& bar)
{
    std::uint8_t bytes[kSize];
    Write(bar, bytes);
    return std::string(reinterpret_cast<const char*>(bytes), kSize);
}

bool PriceBarRecord::Read(const std::uint8_t* data, std::size_t length, int version, PriceBar& bar)
{
    const std::size_t size = SizeForVersion(version);
    if (data == nullptr || length < size)
        return false;

    PriceBar read;
    read.m_time = GetLittleEndian<double>(data + 0);
    read.m_open = GetLittleEndian<double>(data + 8);
    read.m_high = GetLittleEndian<double>(data + 16);
    read.m_low = GetLittleEndian<double>(data + 24);
    read.m_close = GetLittleEndian<double>(data + 32);
    if (size == kSize) {
        read.m_volume = GetLittleEndian<std::int64_t>(data + 40);
        read.m_openInterest = GetLittleEndian<std::int32_t>(data + 48);
        read.m_splitFactor = GetLittleEndian<std::int32_t>(data + 52);
        read.m_flags = GetLittleEndian<std::uint32_t>(data + 56);
    } else {
        read.m_volume = GetLittleEndian<std::int32_t>(data + 40);
        read.m_openInterest = GetLittleEndian<std::int32_t>(data + 44);
        read.m_splitFactor = GetLittleEndian<std::int32_t>(data + 52);
        read.m_flags = GetLittleEndian<std::uint32_t>(data + 56);
    }
    for (double v : {read.m_time, read.m_open, read.m_high, read.m_low, read.m_close})
        if (!std::isfinite(v))
            return false;
    bar = read;
    return true;
}
