// The stand-in servers' own picture of the data server's records: an offset
// table kept apart from the client's codec, so that a mistake in one cannot
// hide behind the same mistake in the other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace standin::wire {

constexpr std::size_t kRequestBytes = 512;
constexpr std::size_t kResponseBytes = 1127;
constexpr std::size_t kBarBytes = 52;
constexpr int kBarsPerRecord = 21;
constexpr int kLookupPerRecord = 10;

// Request fields.
namespace req {
constexpr std::size_t type = 2;
constexpr std::size_t ident = 6;  // client id, symbol or keyword: 14 bytes
constexpr std::size_t identWidth = 14;
constexpr std::size_t user = 22;
constexpr std::size_t userWidth = 128;
constexpr std::size_t digest = 150;
constexpr std::size_t digestWidth = 32;
constexpr std::size_t version = 182;
constexpr std::size_t word0 = 22;  // first int16 of the history fields, or the quote action (int32)
constexpr std::size_t word1 = 24;
constexpr std::size_t word2 = 26;  // also the quote's record type
constexpr std::size_t word3 = 28;  // int16 hour (forex) or int32 days (stocks)
constexpr std::size_t word4 = 30;
} // namespace req

// Response fields.
namespace rsp {
constexpr std::size_t marker = 0;
constexpr std::size_t type = 2;
constexpr std::size_t error = 6;
constexpr std::size_t symbol = 10;
constexpr std::size_t symbolWidth = 16;
// logon
constexpr std::size_t updateFlag = 26;
constexpr std::size_t updateVersion = 68;
constexpr std::size_t updateSizeKb = 72;
constexpr std::size_t updateMandatory = 76;
constexpr std::size_t updateUrl = 77;
constexpr std::size_t updateUrlWidth = 128;
constexpr std::size_t updateText = 205;
constexpr std::size_t updateTextWidth = 815;
constexpr std::size_t serverTime = 1020;
// watch: a bar record whose time of day sits at 32, 34, 36
constexpr std::size_t watchBar = 26;
// history
constexpr std::size_t histTotal = 26;
constexpr std::size_t histCount = 30;
constexpr std::size_t histBars = 34;
constexpr std::size_t histMore = 1126;
// symbol details
constexpr std::size_t specRecordType = 26;
constexpr std::size_t specName = 28;
constexpr std::size_t specNameWidth = 80;
constexpr std::size_t specCusip = 108;
constexpr std::size_t specIndustry = 120;
constexpr std::size_t specStart = 126;
constexpr std::size_t specSecond = 132;
constexpr std::size_t specExchange = 139;
constexpr std::size_t specShares = 141;
constexpr std::size_t specFloat = 145;
constexpr std::size_t specAvgVolume = 149;
constexpr std::size_t specShortInterest = 153;
constexpr std::size_t specLotSize = 157;
constexpr std::size_t specSic = 177;
constexpr std::size_t specDataVersion = 181;
// lookup
constexpr std::size_t lookupCount = 26;
constexpr std::size_t lookupEntries = 30;
constexpr std::size_t lookupEntryBytes = 81;
constexpr std::size_t lookupMore = 840;
// quote
constexpr std::size_t quoteOpen = 26;
constexpr std::size_t quoteHigh = 34;
constexpr std::size_t quoteLow = 42;
constexpr std::size_t quoteLast = 50;
constexpr std::size_t quoteExtra1 = 90;
constexpr std::size_t quoteExtra2 = 98;
constexpr std::size_t quoteVolume = 114;
constexpr std::size_t quoteVolume2 = 118;
constexpr std::size_t quoteMultiplier = 170;
constexpr std::size_t quoteHour = 182;
constexpr std::size_t quoteMinute = 184;
constexpr std::size_t quoteFxDate = 198;
// market statistics records
constexpr std::size_t halvixTime = 31;
} // namespace rsp

// A record under construction or as received: bytes with little-endian
// stores and loads written out byte by byte.
class Packet {
public:
    explicit Packet(std::size_t size) : m_bytes(size, 0) {}

    void U8(std::size_t at, std::uint8_t v) { Store(at, v, 1); }
    void I16(std::size_t at, int v) { Store(at, static_cast<std::uint16_t>(v), 2); }
    void I32(std::size_t at, std::int64_t v) { Store(at, static_cast<std::uint32_t>(v), 4); }
    void F32(std::size_t at, float v)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        Store(at, bits, 4);
    }
    void F64(std::size_t at, double v)
    {
        std::uint64_t bits;
        std::memcpy(&bits, &v, 8);
        Store(at, bits, 8);
    }
    // Text cut to width - 1 bytes (terminated) or, when raw, to width (maybe not).
    void Text(std::size_t at, std::size_t width, const std::string& text, bool raw = false)
    {
        const std::size_t n = std::min(text.size(), raw ? width : width - 1);
        for (std::size_t i = 0; i < width && at + i < m_bytes.size(); ++i)
            m_bytes[at + i] = i < n ? static_cast<std::uint8_t>(text[i]) : 0;
    }
    // Fills a field with non-NUL bytes (a peer that forgot the terminator).
    void Unterminated(std::size_t at, std::size_t width, char c = 'Z')
    {
        for (std::size_t i = 0; i < width && at + i < m_bytes.size(); ++i)
            m_bytes[at + i] = static_cast<std::uint8_t>(c);
    }

    int I16At(std::size_t at) const { return static_cast<std::int16_t>(Load(at, 2)); }
    std::int32_t I32At(std::size_t at) const { return static_cast<std::int32_t>(Load(at, 4)); }
    std::string TextAt(std::size_t at, std::size_t width) const
    {
        std::string s;
        for (std::size_t i = 0; i < width && at + i < m_bytes.size() && m_bytes[at + i] != 0; ++i)
            s.push_back(static_cast<char>(m_bytes[at + i]));
        return s;
    }

    std::vector<std::uint8_t>& Bytes() { return m_bytes; }
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

private:
    void Store(std::size_t at, std::uint64_t v, int n)
    {
        for (int i = 0; i < n && at + i < m_bytes.size(); ++i)
            m_bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
    std::uint64_t Load(std::size_t at, int n) const
    {
        std::uint64_t v = 0;
        for (int i = 0; i < n && at + i < m_bytes.size(); ++i)
            v |= static_cast<std::uint64_t>(m_bytes[at + i]) << (8 * i);
        return v;
    }

    std::vector<std::uint8_t> m_bytes;
};

} // namespace standin::wire
