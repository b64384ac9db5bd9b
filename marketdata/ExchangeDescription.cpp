/*
 * Builds the description of an exchange code and compares it with, or copies it into, a stock's
 * details. DescriptionOf leaves the told days and the currency unset for its caller to add.
 * Describes and WriteInto cover the same fields apart from the names, so a field added to one
 * belongs in the other too.
 */
#include "marketdata/ExchangeDescription.h"

#include "marketdata/ExchangeTable.h"
#include "marketdata/YQText.h"

namespace {

bool SameDays(const std::shared_ptr<const ToldDays>& a, const std::shared_ptr<const ToldDays>& b)
{
    // Two missing lists are equal, but a missing list and an empty one are not.
    if (!a || !b)
        return !a == !b;
    return a == b || *a == *b;
}

} // namespace

bool ExchangeDescription::Describes(const SecurityInfo& info) const
{
    return info.m_exchangeCode == exchangeCode && info.m_timeZone == timeZone && info.m_marketOpen == open &&
           info.m_marketClose == close && info.m_tradingWeek == week && SameDays(info.m_toldDays, days) &&
           (currency.empty() || info.m_currency == currency);
}

void ExchangeDescription::WriteInto(SecurityInfo& info) const
{
    if (info.m_exchangeCode != exchangeCode) {
        info.m_exchangeCode = exchangeCode;
        info.m_exchange = exchange;
        info.m_exchangeName = exchangeName;
    }
    info.m_timeZone = timeZone;
    info.m_marketOpen = open;
    info.m_marketClose = close;
    info.m_tradingWeek = week;
    info.m_toldDays = days;
    if (!currency.empty())
        info.m_currency = currency;
}

ExchangeDescription DescriptionOf(const std::string& code, const TradingSession* told, const COleDateTime& nowUtc)
{
    const ExchangeTable& table = ExchangeTable::Instance();
    // A scratch object: the Describe calls fill in a SecurityInfo, and only its zone, hours and
    // week are taken over.
    SecurityInfo info;
    ExchangeDescription description;
    description.exchangeCode = code;
    // The table wins over `told`, which counts only for a code without a row.
    if (table.Contains(code)) {
        const ExchangeInfo row = table.Find(code);
        description.exchange = row.shortName;
        description.exchangeName = row.name;
        api::YQ::DescribeExchange(info, code, nowUtc);
    } else {
        description.exchange = code;
        description.exchangeName = code;
        if (told)
            api::YQ::DescribeSession(info, *told, nowUtc);
        else
            api::YQ::DescribeExchange(info, code, nowUtc);
    }
    description.timeZone = info.m_timeZone;
    description.open = info.m_marketOpen;
    description.close = info.m_marketClose;
    description.week = info.m_tradingWeek;
    return description;
}
