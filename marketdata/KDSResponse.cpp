/*
 * Turns the response's byte layout into bars, times and look-up texts, and back. Bars pass through
 * GetRecordAt and PutRecordAt, which copy whole 52-byte records at an offset; the indexed methods
 * work out that offset and check the index first. MakeHistoryAnswer uses SetHistory to split a bar
 * list over as many responses as it needs.
 */
#include "marketdata/KDSResponse.h"

#include <algorithm>

const char* KDSErrorText(std::int32_t code)
{
    switch (code) {
    case KDS_ERROR_OK: return "(Error: OK) ";
    case KDS_ERROR_TRY_LATER: return "(Error: Try Later) ";
    case KDS_ERROR_DISABLED: return "(Error: Disabled) ";
    case KDS_ERROR_NOT_LOGGED_IN: return "(Error: Not Logged In) ";
    case KDS_ERROR_NOT_AUTHORIZED: return "(Error: Not Authorized) ";
    case KDS_ERROR_RESET: return "(Error: Reset) ";
    // Empty, so a message built with this text shows no error label.
    case KDS_ERROR_RETRY_QUIETLY: return "";
    case KDS_ERROR_DUPLICATE_USER: return "(Error: Duplicate User) ";
    case KDS_ERROR_NOT_FOUND: return "(Error: Not Found) ";
    case KDS_ERROR_INTERNAL: return "(Error: Internal Server Error) ";
    default: return "(Error: Unknown) ";
    }
}

KDSDataRecord KDSResponse::GetRecordAt(std::size_t offset) const
{
    std::uint8_t bytes[KDSDataRecord::kSize] = {};
    m_wire.GetBytes(offset, bytes, sizeof bytes);
    return KDSDataRecord::FromBytes(bytes);
}

void KDSResponse::PutRecordAt(std::size_t offset, const KDSDataRecord& record)
{
    std::uint8_t bytes[KDSDataRecord::kSize];
    record.ToBytes(bytes);
    m_wire.PutBytes(offset, bytes, sizeof bytes);
}

KDSDataRecord KDSResponse::GetHistoryRecord(int index) const
{
    // A bad index gives a record of zeros, which looks the same as an unused slot; compare the
    // index with the history count to tell them apart.
    if (index < 0 || index >= kHistoryRecordCapacity)
        return KDSDataRecord();
    return GetRecordAt(kHistoryRecordsAt + static_cast<std::size_t>(index) * KDSDataRecord::kSize);
}

void KDSResponse::SetHistory(std::int32_t total, const KDSDataRecord* records, int count, bool more)
{
    // The stored count is the clamped one, so it never exceeds the slots filled below.
    count = std::clamp(count, 0, kHistoryRecordCapacity);
    Put(kHistoryTotalAt, total);
    Put(kHistoryCountAt, static_cast<std::int32_t>(count));
    // Slots past count are overwritten with zeros, so no bars of an earlier use stay behind; with
    // a count of 0, records is not read.
    for (int i = 0; i < kHistoryRecordCapacity; ++i)
        PutRecordAt(kHistoryRecordsAt + static_cast<std::size_t>(i) * KDSDataRecord::kSize,
                    i < count ? records[i] : KDSDataRecord());
    Put<std::uint8_t>(kHistoryMoreAt, more ? 1 : 0);
}

void KDSResponse::GetServerTime(int parts[6]) const
{
    // Six int16 values two bytes apart: part 5 is read 10 bytes after the first.
    for (int i = 0; i < 6; ++i)
        parts[i] = Get<std::int16_t>(kServerTimeAt + 2 * static_cast<std::size_t>(i));
}

void KDSResponse::SetServerTime(const int parts[6])
{
    for (int i = 0; i < 6; ++i)
        Put(kServerTimeAt + 2 * static_cast<std::size_t>(i), static_cast<std::int16_t>(parts[i]));
}

std::string KDSResponse::GetLookupEntry(int index) const
{
    if (index < 0 || index >= kLookupCapacity)
        return {};
    // The text starts one byte into its entry, hence the + 1; SetLookupEntry leaves that first
    // byte untouched.
    return GetText(kLookupEntriesAt + static_cast<std::size_t>(index) * kLookupEntrySize + 1, kLookupTextWidth);
}

void KDSResponse::SetLookupEntry(int index, const std::string& text)
{
    if (index < 0 || index >= kLookupCapacity)
        return;
    PutText(kLookupEntriesAt + static_cast<std::size_t>(index) * kLookupEntrySize + 1, kLookupTextWidth, text);
}

std::vector<KDSResponse> KDSResponse::MakeHistoryAnswer(std::int32_t type, const std::string& symbol,
                                                        const std::vector<KDSDataRecord>& bars)
{
    std::vector<KDSResponse> answer;
    const auto total = static_cast<std::int32_t>(bars.size());
    std::size_t at = 0;
    // The body runs once even for no bars, giving one response with total 0 and no more to follow,
    // which lets a waiting reader finish.
    do {
        const std::size_t count = std::min<std::size_t>(kHistoryRecordCapacity, bars.size() - at);
        KDSResponse& response = answer.emplace_back();
        response.SetType(type);
        response.SetSymbol(symbol);
        // Each response repeats the full total and carries its own count. One bar more than the
        // capacity gives two responses: a full one with the more flag set, then one holding a
        // single bar with it clear.
        response.SetHistory(total, bars.data() + at, static_cast<int>(count), at + count < bars.size());
        at += count;
    } while (at < bars.size());
    return answer;
}
