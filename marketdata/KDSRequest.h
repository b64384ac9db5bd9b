// The data server's 512-byte request record, little-endian and unpadded. A new
// record holds the marker 1 and zeros everywhere else; the sender fills only
// the fields of its type and hands it to the application, which passes it to
// the writer thread; the writer frees it.
//
//   0 int16 marker 1 | 2 int32 request type | 6 char[14] client id, symbol or
//   keyword (at most 13 characters and the NUL) | 20 char[2] exchange code,
//   zero | 22.. fields of the type:
//   LOGON     22 char[128] user name, 150 char[32] password digest (32 hex
//             digits, no NUL), 182 int32 program version, 186 104 opaque bytes
//   LOGOFF    22 char[128] the client id again
//   QUOTE     22 int32 action (1 start, 2 stop), 26 int16 record type
//   DAILY     stocks: 22/24/26 int16 year, month, day, 28 int32 days (-1 all)
//             forex:  22..30 int16 year, month, day, hour, minute
//   INTRADAY  stocks: 22/24/26 int16 hour, minute, second, 28 int32 days 1-6
//             forex:  22..30 int16 year, month, day, hour, minute
#pragma once

#include "marketdata/KDSWire.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Request kinds passed with a request (the thread message's wParam).
enum KDSRequestKind : int {
    KDS_REQUEST_LOGON = 0,
    KDS_REQUEST_LOGOFF = 1,
    KDS_REQUEST_WATCH = 2,
    KDS_REQUEST_DAILY = 3,
    KDS_REQUEST_INTRADAY = 4,
    KDS_REQUEST_SPEC = 5,
    KDS_REQUEST_LOOKUP = 6,
};

class KDSRequest {
public:
    static constexpr std::size_t kSize = 512;

    // Request and response types.
    enum Type : std::int32_t {
        LOGON = 0,
        LOGOFF = 1,
        WATCH = 2,  // responses only: a streaming price update
        DAILYHISTORY = 3,
        INTRAHISTORY = 6,
        SYMBOLSPEC = 7,
        LOOKUP = 8,
        QUOTE = 9,
        HALVIX_STOCK = 10,  // responses only
        HALVIX_AVERAGES = 11,
        HALVIX_STATISTICS = 12,
        DAILYHISTORY_FX = 13,
        INTRAHISTORY_FX = 14,
        QUOTE_FX = 15,
        USERINFO = 17,
    };

    // Field offsets.
    static constexpr std::size_t kMarkerAt = 0;
    static constexpr std::size_t kTypeAt = 2;
    static constexpr std::size_t kSymbolAt = 6;
    static constexpr std::size_t kSymbolWidth = 14;
    static constexpr std::size_t kMaxSymbolLength = kSymbolWidth - 1;
    static constexpr std::size_t kExchangeAt = 20;
    static constexpr std::size_t kFieldsAt = 22;
    // Logon and logoff.
    static constexpr std::size_t kUserNameAt = 22;
    static constexpr std::size_t kUserNameWidth = 128;
    static constexpr std::size_t kPasswordDigestAt = 150;
    static constexpr std::size_t kPasswordDigestWidth = 32;
    static constexpr std::size_t kProgramVersionAt = 182;
    static constexpr std::size_t kOpaqueAt = 186;
    static constexpr std::size_t kOpaqueWidth = 104;
    static constexpr std::size_t kLogoffClientIdAt = 22;
    // Quote.
    static constexpr std::size_t kActionAt = 22;
    static constexpr std::size_t kRecordTypeAt = 26;
    // History: year/month/day (or hour/minute/second) at 22, 24, 26; the count
    // (stocks, int32) or hour and minute (forex, int16 each) at 28 and 30.
    static constexpr std::size_t kDateAt = 22;
    static constexpr std::size_t kDaysAt = 28;
    static constexpr std::size_t kHourAt = 28;
    static constexpr std::size_t kMinuteAt = 30;

    KDSRequest() { m_wire.Put<std::int16_t>(kMarkerAt, 1); }

    std::uint8_t* Data() { return m_wire.Data(); }
    const std::uint8_t* Data() const { return m_wire.Data(); }
    bool operator==(const KDSRequest& other) const = default;

    void PutInt16(std::size_t offset, std::int16_t v) { m_wire.Put(offset, v); }
    void PutInt32(std::size_t offset, std::int32_t v) { m_wire.Put(offset, v); }
    std::int16_t GetInt16(std::size_t offset) const { return m_wire.Get<std::int16_t>(offset); }
    std::int32_t GetInt32(std::size_t offset) const { return m_wire.Get<std::int32_t>(offset); }

    std::int16_t GetMarker() const { return GetInt16(kMarkerAt); }
    void SetRequestType(std::int32_t type) { PutInt32(kTypeAt, type); }
    std::int32_t GetRequestType() const { return GetInt32(kTypeAt); }

    // The symbol, client id or keyword: cut to its first 13 characters and
    // NUL-padded to 14 bytes.
    void SetSymbol(const std::string& symbol) { m_wire.PutText(kSymbolAt, kSymbolWidth, symbol); }
    std::string GetSymbol() const { return m_wire.GetText(kSymbolAt, kSymbolWidth); }

    // Logon: user name (at most 127 characters), the password digest (32
    // characters, no terminator) and the packed program version.
    void SetUserName(const std::string& name) { m_wire.PutText(kUserNameAt, kUserNameWidth, name); }
    std::string GetUserName() const { return m_wire.GetText(kUserNameAt, kUserNameWidth); }
    void SetPasswordDigest(const std::string& digest)
    {
        m_wire.PutRawText(kPasswordDigestAt, kPasswordDigestWidth, digest);
    }
    std::string GetPasswordDigest() const;
    void SetProgramVersion(std::uint32_t packed) { m_wire.Put(kProgramVersionAt, packed); }
    std::uint32_t GetProgramVersion() const { return m_wire.Get<std::uint32_t>(kProgramVersionAt); }

    // Fields of the history requests.
    void SetDate(int year, int month, int day);
    void SetTimeOfDay(int hour, int minute, int second);  // stocks intraday
    void SetDays(std::int32_t days) { PutInt32(kDaysAt, days); }  // stocks
    void SetHourMinute(int hour, int minute);              // forex

    // The whole record as it goes on the wire.
    std::string ToBytes() const { return std::string(reinterpret_cast<const char*>(Data()), kSize); }

private:
    kds::WireBytes<kSize> m_wire;
};

static_assert(sizeof(KDSRequest) == KDSRequest::kSize, "a request is 512 bytes on the wire");
