/*
 * Folds each answer about a symbol into one record per symbol and works out from that record which
 * exchange, session and dating the symbol goes by. Tell is the writer: it merges codes, currency
 * and traded days, has TellDays update the days that differ from the table row, then settles the
 * told session. The readers look the record up and return copies or shared read-only tables, so a
 * result stays usable after the lock is released. The lock is not recursive, so a public method
 * must not be called while it is held.
 */
#include "marketdata/AnswerSessions.h"

#include "foundation/Log.h"
#include "marketdata/AnswerZone.h"
#include "marketdata/ExchangeTable.h"

#include <algorithm>
#include <cmath>

namespace {

std::string HoursText(const TradingSession& session)
{
    return session.open.Format("%H:%M") + " to " + session.close.Format("%H:%M") + " " +
           session.calendar.ZoneName();
}

// Keeps a window of kDaysRead calendar days ending at the newest day in the set, not at today.
void KeepNewestWeeks(std::set<long>& days)
{
    if (!days.empty())
        days.erase(days.begin(), days.lower_bound(*days.rbegin() - TradingWeek::kDaysRead + 1));
}

// The told days kept: those of the last two weeks and after.
constexpr long kToldDaysKept = 14;

// Whole seconds since day 0 of a moment (comparable across the ways it was made).
long long SecondsOf(const COleDateTime& t)
{
    // Day fractions computed in different ways can differ in their last bits, so comparing rounded
    // seconds keeps equal times equal: a fraction of 0.5 gives 43200.
    return std::llround(t.m_dt * 86400.0);
}

} // namespace

// Looks up without creating a record, so a symbol nobody told of stays unknown. The pointer leads
// into the shared map and may be used only while the lock is held.
const AnswerSessions::Told* AnswerSessions::RecordOf(const std::string& symbol) const
{
    const auto it = m_told.find(symbol);
    return it == m_told.end() ? nullptr : &it->second;
}

void AnswerSessions::Tell(const std::string& symbol, const std::string& lookupCode, const ToldExchange& told)
{
    const std::string& code = told.exchangeCode;
    if (!code.empty() && !lookupCode.empty() && lookupCode != ExchangeTable::kAllDay && code != lookupCode)
        api::YQ::TellOncePerSymbol(symbol,
                                   "the answers name the exchange " + code + ", not " + lookupCode +
                                       " as its look-up: it goes by " + code + "'s clock and session",
                                   "Exchange");
    std::lock_guard guard(m_lock);
    Told& record = m_told[symbol];
    // An answer that names no code or currency leaves the one held before.
    if (!code.empty())
        record.exchangeCode = code;
    if (!told.currency.empty())
        record.currency = told.currency;
    record.tradedDays.insert(told.tradedDays.begin(), told.tradedDays.end());
    KeepNewestWeeks(record.tradedDays);
    // The days of the table row the symbol goes by.
    const std::string goesBy = lookupCode == ExchangeTable::kAllDay || record.exchangeCode.empty()
                                   ? lookupCode
                                   : record.exchangeCode;
    // The all-day code has no row hours to compare a told period with.
    if (goesBy != ExchangeTable::kAllDay)
        if (const std::optional<TradingSession> row = SessionOfExchange(goesBy))
            TellDays(record, *row, told);
    if (!told.session)
        return;
    const TradingSession& session = *told.session;
    if (!record.session || record.session->SameHours(session)) {
        record.session = session;
        // Hearing the held hours again drops the waiting ones, so a change needs two answers in a
        // row. With A held, B, A, B keeps A, while B, C, C ends with C.
        record.pending.reset();
    } else if (record.pending && record.pending->SameHours(session)) {
        QRN_LOG_DEBUG("Session of %s: %s taken\n", symbol.c_str(), HoursText(session).c_str());
        record.session = session;
        record.pending.reset();
    } else {
        // Two answers in a row told hours of their own: the session held stays.
        if (record.pending)
            api::YQ::TellOncePerSymbol(symbol,
                                       "the answers' regular trading period changes with every answer: the "
                                       "session told before, " +
                                           HoursText(*record.session) + ", is kept",
                                       "Session");
        record.pending = session;
    }
}

void AnswerSessions::TellDays(Told& record, const TradingSession& row, const ToldExchange& told)
{
    if (!told.periodStart || !told.periodEnd)
        return;
    const ExchangeCalendar& calendar = row.calendar;
    const COleDateTime open = calendar.TimeOf(*told.periodStart);
    const COleDateTime close = calendar.TimeOf(*told.periodEnd);
    if (open.GetStatus() != COleDateTime::valid || close.GetStatus() != COleDateTime::valid)
        return;
    // Works on a copy, because readers may still hold the table DaysOf gave them; the published
    // one is never changed.
    auto days = std::make_shared<ToldDays>(record.days ? *record.days : ToldDays());
    // The period's day: a half day when it lies within the row's day and is
    // shorter; else that day keeps the row's hours.
    const long day = DayNumberOf(close);
    const SessionHours hours(row.open, row.close, false, row.week);
    const COleDateTime dayDate(static_cast<DATE>(day));
    const long long rowOpen = SecondsOf(hours.OpenOf(dayDate));
    const long long rowClose = SecondsOf(hours.CloseOf(dayDate));
    const long long toldOpen = SecondsOf(open);
    const long long toldClose = SecondsOf(close);
    // With a row of 9:30 to 16:00, a told 9:30 to 13:00 is stored as a half day. The same hours,
    // or a period reaching outside the row's such as 9:00 to 13:00, remove any entry for that day.
    if (toldOpen >= rowOpen && toldClose <= rowClose && (toldOpen > rowOpen || toldClose < rowClose))
        (*days)[day] = ToldDay{true, open, close};
    else
        days->erase(day);
    // The coming session's day told: the trading days before it from the
    // market's today on hold no session, but where the answer shows a trade.
    const std::set<long> traded(told.tradedDays.begin(), told.tradedDays.end());
    // Without a usable current time this equals the period's day, and the loop below marks
    // nothing.
    long today = day;
    if (told.now) {
        const COleDateTime now = calendar.TimeOf(*told.now);
        if (now.GetStatus() == COleDateTime::valid)
            today = DayNumberOf(now);
    }
    // With today 103 and a told day 105, days 103 and 104 are marked as without session if the
    // row's week trades on them and no trade was shown. The lower bound limits the loop when the
    // current time lies far back.
    for (long d = std::max(today, day - kToldDaysKept); d < day; ++d) {
        if (traded.count(d) != 0)
            days->erase(d);
        else if (row.week.TradesOnDay(d))
            (*days)[d] = ToldDay{false, {}, {}};
    }
    // A day the answer shows traded held a session.
    for (long d : told.tradedDays)
        if (const auto found = days->find(d); found != days->end() && !found->second.trades)
            days->erase(found);
    // Counting from the earlier of the two days keeps every mark the loop above has just made.
    days->erase(days->begin(), days->lower_bound(std::min(today, day) - kToldDaysKept));
    // An unchanged table keeps its shared object; an empty one is stored as null.
    if (record.days && *record.days == *days)
        return;
    record.days = days->empty() ? nullptr : std::shared_ptr<const ToldDays>(std::move(days));
}

std::optional<TradingSession> AnswerSessions::Find(const std::string& symbol) const
{
    std::lock_guard guard(m_lock);
    const Told* record = RecordOf(symbol);
    if (!record || !record->session)
        return std::nullopt;
    TradingSession session = *record->session;
    // The week is worked out at each read from the days gathered so far, and set on the copy only.
    session.week = TradingWeek::ShownBy(record->tradedDays);
    return session;
}

std::string AnswerSessions::CurrencyOf(const std::string& symbol) const
{
    std::lock_guard guard(m_lock);
    const Told* record = RecordOf(symbol);
    return record ? record->currency : std::string();
}

std::string AnswerSessions::ExchangeOf(const std::string& symbol, const std::string& lookupCode) const
{
    if (lookupCode == ExchangeTable::kAllDay)
        return lookupCode;  // asked at any hour, whatever the exchange
    std::lock_guard guard(m_lock);
    const Told* record = RecordOf(symbol);
    return record && !record->exchangeCode.empty() ? record->exchangeCode : lookupCode;
}

TradingSession AnswerSessions::SessionOf(const std::string& symbol, const std::string& lookupCode) const
{
    const std::string code = ExchangeOf(symbol, lookupCode);
    // A table row wins over a told session, which serves only for codes the table lacks.
    if (std::optional<TradingSession> row = SessionOfExchange(code)) {
        if (code != ExchangeTable::kAllDay)
            row->days = DaysOf(symbol);
        return *row;
    }
    return Find(symbol).value_or(AllDaySession());
}

std::shared_ptr<const ToldDays> AnswerSessions::DaysOf(const std::string& symbol) const
{
    std::lock_guard guard(m_lock);
    const Told* record = RecordOf(symbol);
    return record ? record->days : nullptr;
}

api::YQ::AnswerDating AnswerSessions::DatingOf(const std::string& symbol, const std::string& lookupCode,
                                               std::optional<long long> now) const
{
    api::YQ::AnswerDating dating = api::YQ::DatingOf(ExchangeOf(symbol, lookupCode), now);
    if (!dating.tableHasExchange)
        if (const std::optional<TradingSession> told = Find(symbol))
            dating.exchange = told->calendar;
    return dating;
}

std::optional<ExchangeDescription> AnswerSessions::Describe(const std::string& symbol, const std::string& lookupCode,
                                                            const COleDateTime& nowUtc) const
{
    {
        // The lock is released before the calls below, since each of them takes it again.
        std::lock_guard guard(m_lock);
        if (!RecordOf(symbol))
            return std::nullopt;
    }
    const std::string code = ExchangeOf(symbol, lookupCode);
    const std::optional<TradingSession> told = Find(symbol);
    ExchangeDescription description = DescriptionOf(code, told ? &*told : nullptr, nowUtc);
    if (code != ExchangeTable::kAllDay && ExchangeTable::Instance().Contains(code))
        description.days = DaysOf(symbol);
    description.currency = CurrencyOf(symbol);
    return description;
}
