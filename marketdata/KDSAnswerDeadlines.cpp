/*
 * Keeps a map of unanswered requests keyed by type and symbol, each with the moment its limit
 * counts from. Asked and AskedAgain fill it through Note, Answered moves that moment on or erases
 * the entry, and TakeOverdue removes what has run out. NextDue and TakeOverdue both measure since
 * + m_limit, so a caller can sleep until the first and then call the second.
 */
#include "marketdata/KDSAnswerDeadlines.h"

#include "foundation/PreferenceStore.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr char kLimitKey[] = "KDS_ANSWER_MS";
constexpr char kLimitVariable[] = "QRN_KDS_ANSWER_MS";

} // namespace

bool KDSAnswerDeadlines::Owed(std::int32_t requestType)
{
    switch (requestType) {
    case KDSRequest::SYMBOLSPEC:
    case KDSRequest::DAILYHISTORY:
    case KDSRequest::DAILYHISTORY_FX:
    case KDSRequest::INTRAHISTORY:
    case KDSRequest::INTRAHISTORY_FX: return true;
    default: return false;
    }
}

void KDSAnswerDeadlines::Note(int kind, const KDSRequest& request, TimePoint now, bool again)
{
    if (!Owed(request.GetRequestType()))
        return;
    // Replacing the entry also sets its bar count back to zero, so bars of an earlier answer don't
    // count toward the new one.
    m_owed[{request.GetRequestType(), request.GetSymbol()}] = Entry{kind, request, now, again};
}

void KDSAnswerDeadlines::Asked(int kind, const KDSRequest& request, TimePoint now)
{
    Note(kind, request, now, false);
}

void KDSAnswerDeadlines::AskedAgain(int kind, const KDSRequest& request, TimePoint now)
{
    Note(kind, request, now, true);
}

namespace {

bool IsHistoryAnswer(std::int32_t type)
{
    return type == KDSRequest::DAILYHISTORY || type == KDSRequest::DAILYHISTORY_FX ||
           type == KDSRequest::INTRAHISTORY || type == KDSRequest::INTRAHISTORY_FX;
}

} // namespace

void KDSAnswerDeadlines::Answered(const KDSResponse& record, TimePoint now)
{
    m_lastReceived = now;
    const auto it = m_owed.find({RequestTypeOf(record.GetType()), record.GetSymbol()});
    if (it == m_owed.end())
        return;
    // Details and errors come in one record, so they settle the entry at once; history can span
    // several.
    if (!IsHistoryAnswer(record.GetType()) || record.GetError() != KDS_ERROR_OK) {
        m_owed.erase(it);
        return;
    }
    Entry& entry = it->second;
    entry.bars += std::max(record.GetHistoryCount(), 0);
    entry.since = now;
    // With a total of 250 and 200 bars counted, a last record leaves the entry owed until its
    // limit passes.
    if (!record.GetHistoryMore() && entry.bars >= record.GetHistoryTotal())
        m_owed.erase(it);
}

void KDSAnswerDeadlines::Run(TimePoint now)
{
    if (m_running)
        return;
    m_running = true;
    // Time spent on hold doesn't count against a limit: an older start moves up to now.
    for (auto& [key, entry] : m_owed)
        entry.since = std::max(entry.since, now);
}

std::vector<KDSAnswerDeadlines::Overdue> KDSAnswerDeadlines::TakeOverdue(TimePoint now)
{
    std::vector<Overdue> overdue;
    if (!m_running)
        return overdue;
    for (auto it = m_owed.begin(); it != m_owed.end();) {
        const Entry& entry = it->second;
        // An entry is due at exactly since + m_limit, the moment NextDue gives.
        if (now < entry.since + m_limit) {
            ++it;
            continue;
        }
        overdue.push_back(Overdue{entry.kind, entry.request, entry.askedAgain,
                                  entry.askedAgain && m_lastReceived < entry.since});
        it = m_owed.erase(it);
    }
    return overdue;
}

KDSAnswerDeadlines::TimePoint KDSAnswerDeadlines::NextDue() const
{
    TimePoint next = TimePoint::max();
    if (!m_running)
        return next;
    for (const auto& [key, entry] : m_owed)
        next = std::min(next, entry.since + m_limit);
    return next;
}

KDSAnswerDeadlines::Duration KDSAnswerLimitFromSettings()
{
    std::string text;
    if (!GetPrefString(kLimitKey, text) || text.empty()) {
        const char* env = std::getenv(kLimitVariable);
        text = env ? env : "";
    }
    char* end = nullptr;
    const long long ms = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || end == text.c_str() || *end != '\0')
        return KDSAnswerDeadlines::kDefaultLimit;
    // Out-of-range numbers are clamped, not refused: "50" gives 100 ms, while "50x" gives the
    // default.
    return std::chrono::milliseconds(std::clamp(ms, 100LL, 3600000LL));
}
