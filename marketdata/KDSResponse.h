// The data server's 1127-byte response record, little-endian and unpadded.
// A new record holds the marker 1 and zeros everywhere else.
//
//   0 int16 marker (not checked on receipt) | 2 int32 response type (the
//   request's type, or 2, 10, 11, 12 from the server) | 6 int32 error code
//   (KDSError) | 10 char[16] symbol | 26.. payload of the type (offsets below
//   are from the start of the record).
//
// Every text is read within its field, whether or not the peer terminated it.
#pragma once

#include "marketdata/KDSDataRecord.h"
#include "marketdata/KDSRequest.h"
#include "marketdata/KDSWire.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Error codes of a response.
enum KDSError : std::int32_t {
    KDS_ERROR_OK = 0,
    KDS_ERROR_TRY_LATER = 1,
    KDS_ERROR_DISABLED = 2,
    KDS_ERROR_NOT_LOGGED_IN = 3,
    KDS_ERROR_NOT_AUTHORIZED = 4,
    KDS_ERROR_RESET = 5,
    KDS_ERROR_RETRY_QUIETLY = 6,  // try later; nothing is logged
    KDS_ERROR_DUPLICATE_USER = 7,
    KDS_ERROR_NOT_FOUND = 404,
    KDS_ERROR_INTERNAL = 500,
    // The client's own: no answer came within the time limit (never on the wire).
    KDS_ERROR_NO_ANSWER = 504,
};

// The log text of an error code ("(Error: OK) " ...); empty for code 6 and
// "(Error: Unknown) " for codes not listed.
const char* KDSErrorText(std::int32_t code);

class KDSResponse {
public:
    static constexpr std::size_t kSize = 1127;

    static constexpr std::size_t kMarkerAt = 0;
    static constexpr std::size_t kTypeAt = 2;
    static constexpr std::size_t kErrorAt = 6;
    static constexpr std::size_t kSymbolAt = 10;
    static constexpr std::size_t kSymbolWidth = 16;
    static constexpr std::size_t kPayloadAt = 26;

    // Logon (0).
    static constexpr std::size_t kUpdateFlagAt = 26;        // int16, 1: an update is available
    static constexpr std::size_t kSessionBlockAt = 28;      // 40 opaque bytes
    static constexpr std::size_t kSessionBlockWidth = 40;
    static constexpr std::size_t kUpdateVersionAt = 68;     // uint32 packed version
    static constexpr std::size_t kUpdateSizeAt = 72;        // float, kilobytes
    static constexpr std::size_t kUpdateMandatoryAt = 76;   // byte
    static constexpr std::size_t kUpdateUrlAt = 77;         // char[128]
    static constexpr std::size_t kUpdateUrlWidth = 128;
    static constexpr std::size_t kUpdateTextAt = 205;       // char[815]
    static constexpr std::size_t kUpdateTextWidth = 815;
    static constexpr std::size_t kServerTimeAt = 1020;      // 6 x int16

    // Watch (2): a data record at 26 whose date fields are not used.
    static constexpr std::size_t kWatchRecordAt = 26;

    // History (3, 6, 13, 14).
    static constexpr std::size_t kHistoryTotalAt = 26;      // int32, bars of the whole answer
    static constexpr std::size_t kHistoryCountAt = 30;      // int32, bars in this record
    static constexpr std::size_t kHistoryRecordsAt = 34;    // 21 data records
    static constexpr int kHistoryRecordCapacity = 21;
    static constexpr std::size_t kHistoryMoreAt = 1126;     // byte, more records follow

    // Symbol details (7).
    static constexpr std::size_t kSpecRecordTypeAt = 26;    // byte
    static constexpr std::size_t kSpecNameAt = 28;          // char[80]
    static constexpr std::size_t kSpecNameWidth = 80;
    static constexpr std::size_t kSpecCusipAt = 108;        // char[12], no terminator
    static constexpr std::size_t kSpecCusipWidth = 12;
    static constexpr std::size_t kSpecIndustryGroupAt = 120;  // char[6], no terminator
    static constexpr std::size_t kSpecIndustryGroupWidth = 6;
    static constexpr std::size_t kSpecStartDateAt = 126;    // 3 x int16
    static constexpr std::size_t kSpecSecondDateAt = 132;   // 3 x int16
    static constexpr std::size_t kSpecMarketCodeAt = 139;   // byte, 255 none
    static constexpr std::size_t kSpecSharesOutstandingAt = 141;
    static constexpr std::size_t kSpecSharesInFloatAt = 145;
    static constexpr std::size_t kSpecAverageVolumeAt = 149;
    static constexpr std::size_t kSpecShortInterestAt = 153;
    static constexpr std::size_t kSpecLotSizeAt = 157;      // byte
    static constexpr std::size_t kSpecSicCodeAt = 177;
    static constexpr std::size_t kSpecDataVersionAt = 181;

    // Lookup (8).
    static constexpr std::size_t kLookupCountAt = 26;       // int32, 0 to 10
    static constexpr std::size_t kLookupEntriesAt = 30;     // 10 x (1 byte, char[80])
    static constexpr std::size_t kLookupEntrySize = 81;
    static constexpr std::size_t kLookupTextWidth = 80;
    static constexpr int kLookupCapacity = 10;
    static constexpr std::size_t kLookupMoreAt = 840;       // byte

    // Quote (9, 15).
    static constexpr std::size_t kQuoteOpenAt = 26;
    static constexpr std::size_t kQuoteHighAt = 34;
    static constexpr std::size_t kQuoteLowAt = 42;
    static constexpr std::size_t kQuoteLastAt = 50;
    static constexpr std::size_t kQuoteExtraPrice1At = 90;
    static constexpr std::size_t kQuoteExtraPrice2At = 98;
    static constexpr std::size_t kQuoteVolumeAt = 114;      // int32, units of the multiplier
    static constexpr std::size_t kQuoteVolume2At = 118;
    static constexpr std::size_t kQuoteMultiplierAt = 170;  // int16
    static constexpr std::size_t kQuoteHourAt = 182;        // int16
    static constexpr std::size_t kQuoteMinuteAt = 184;      // int16
    static constexpr std::size_t kQuoteExtraBytesAt = 196;  // 2 bytes
    static constexpr std::size_t kQuoteFxDateAt = 198;      // 3 x int8: year - 2000, month, day

    // Market statistics (10, 11, 12): uint16 year, month, day, hour, minute, second.
    static constexpr std::size_t kHalvixTimeAt = 31;

    KDSResponse() { m_wire.Put<std::int16_t>(kMarkerAt, 1); }

    std::uint8_t* Data() { return m_wire.Data(); }
    const std::uint8_t* Data() const { return m_wire.Data(); }
    bool operator==(const KDSResponse& other) const = default;
    std::string ToBytes() const { return std::string(reinterpret_cast<const char*>(Data()), kSize); }

    template <typename T>
    T Get(std::size_t offset) const { return m_wire.template Get<T>(offset); }
    template <typename T>
    void Put(std::size_t offset, T value) { m_wire.Put(offset, value); }
    std::string GetText(std::size_t offset, std::size_t width) const { return m_wire.GetText(offset, width); }
    void PutText(std::size_t offset, std::size_t width, const std::string& text) { m_wire.PutText(offset, width, text); }
    void PutRawText(std::size_t offset, std::size_t width, const std::string& text)
    {
        m_wire.PutRawText(offset, width, text);
    }

    std::int16_t GetMarker() const { return Get<std::int16_t>(kMarkerAt); }
    std::int32_t GetType() const { return Get<std::int32_t>(kTypeAt); }
    void SetType(std::int32_t type) { Put(kTypeAt, type); }
    std::int32_t GetError() const { return Get<std::int32_t>(kErrorAt); }
    void SetError(std::int32_t code) { Put(kErrorAt, code); }
    // At most 15 characters and the NUL.
    std::string GetSymbol() const { return GetText(kSymbolAt, kSymbolWidth); }
    void SetSymbol(const std::string& symbol) { PutText(kSymbolAt, kSymbolWidth, symbol); }

    // History answers. The count is as received (check it: 0 to 21).
    std::int32_t GetHistoryTotal() const { return Get<std::int32_t>(kHistoryTotalAt); }
    std::int32_t GetHistoryCount() const { return Get<std::int32_t>(kHistoryCountAt); }
    bool GetHistoryMore() const { return Get<std::uint8_t>(kHistoryMoreAt) != 0; }
    // Record `index` (0 to 20) of a history answer; zeros outside.
    KDSDataRecord GetHistoryRecord(int index) const;
    void SetHistory(std::int32_t total, const KDSDataRecord* records, int count, bool more);

    // The bar of a watch update.
    KDSDataRecord GetWatchRecord() const { return GetRecordAt(kWatchRecordAt); }
    void SetWatchRecord(const KDSDataRecord& record) { PutRecordAt(kWatchRecordAt, record); }

    // The server time of a logon answer: year, month, day, hour, minute, second.
    void GetServerTime(int parts[6]) const;
    void SetServerTime(const int parts[6]);

    // Lookup entry texts ("SYMBOL NAME (X)"); the count is as received.
    std::int32_t GetLookupCount() const { return Get<std::int32_t>(kLookupCountAt); }
    std::string GetLookupEntry(int index) const;
    void SetLookupEntry(int index, const std::string& text);

    // A history answer of any length as the server sends it: records of at
    // most 21 bars, each with the total, its own count and the "more" flag
    // set on all but the last; an empty answer is one record with count 0.
    static std::vector<KDSResponse> MakeHistoryAnswer(std::int32_t type, const std::string& symbol,
                                                      const std::vector<KDSDataRecord>& bars);

private:
    KDSDataRecord GetRecordAt(std::size_t offset) const;
    void PutRecordAt(std::size_t offset, const KDSDataRecord& record);

    kds::WireBytes<kSize> m_wire;
};

static_assert(sizeof(KDSResponse) == KDSResponse::kSize, "a response is 1127 bytes on the wire");
static_assert(KDSResponse::kHistoryRecordsAt + KDSResponse::kHistoryRecordCapacity * KDSDataRecord::kSize ==
                  KDSResponse::kHistoryMoreAt,
              "the 21 history records end where the more flag starts");
static_assert(KDSResponse::kLookupEntriesAt + KDSResponse::kLookupCapacity * KDSResponse::kLookupEntrySize ==
                  KDSResponse::kLookupMoreAt,
              "the 10 lookup entries end where the more flag starts");
static_assert(KDSResponse::kUpdateTextAt + KDSResponse::kUpdateTextWidth == 1020, "update text ends at 1019");
