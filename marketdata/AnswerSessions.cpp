#include "marketdata/AnswerSessions.h"

#include "foundation/Log.h"
#include "marketdata/AnswerZone.h"
#include "marketdata/ExchangeTable.h"

namespace {

std::string HoursText(const TradingSession& session)
{
    return session.open.Format("%H:%M") + " to " + session.close.Format("%H:%M") + " " +
           session.calendar.ZoneName();
}

void KeepNewestWeeks(std::set<long>& days)
{
    if (!days.empty())
        days.erase(days.begin(), days.lower_bound(*days.rbegin() - TradingWeek::kDaysRead + 1));
}

} // namespace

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
    if (!code.empty())
        record.exchangeCode = code;
    if (!told.currency.empty())
        record.currency = told.currency;
    record.tradedDays.insert(told.tradedDays.begin(), told.tradedDays.end());
    KeepNewestWeeks(record.tradedDays);
    if (!told.session)
        return;
    const TradingSession& session = *told.session;
    if (!record.session || record.session->SameHours(session)) {
        record.session = session;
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

std::optional<TradingSession> AnswerSessions::Find(const std::string& symbol) const
{
    std::lock_guard guard(m_lock);
    const Told* record = RecordOf(symbol);
    if (!record || !record->session)
        return std::nullopt;
    TradingSession session = *record->session;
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
    if (std::optional<TradingSession> row = SessionOfExchange(ExchangeOf(symbol, lookupCode)))
        return *row;
    return Find(symbol).value_or(AllDaySession());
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
        std::lock_guard guard(m_lock);
        if (!RecordOf(symbol))
            return std::nullopt;
    }
    const std::string code = ExchangeOf(symbol, lookupCode);
    const std::optional<TradingSession> told = Find(symbol);
    ExchangeDescription description = DescriptionOf(code, told ? &*told : nullptr, nowUtc);
    description.currency = CurrencyOf(symbol);
    return description;
}
