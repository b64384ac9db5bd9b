// What the chart answers told of each stock's exchange, by symbol, and the
// one exchange, zone and session each stock goes by, which the dating of its
// days, its chart's clock and details (DescriptionOf) and the quote poll all
// take from here:
//  - the exchange: the code its answers name ("exchangeName"), else the
//    code it was looked up under; an answer naming another than the
//    look-up's is told once in the error log;
//  - its zone and session: that code's exchange table row; for a code the
//    table lacks, the session its answers told (in the week their days
//    show), else the "AllDay" row's (any hour of any day);
//  - the days of a table row's session that its answers told apart from
//    the row's hours: a day whose told period is shorter than the row's (a
//    half day) follows that period; a trading day before the day of a told
//    coming session, on which the answers show no trade, holds no session
//    (a holiday). Every other day keeps the row's hours.
//  - the currency of its prices: the last one its answers named (none
//    named: dollars).
// A history's answer tells it before the symbol's first poll, and each
// quote's answer tells it again. Both of the web client's threads share it.
//
//   sessions.Tell("7203.T", "NYQ", history.told);
//   const TradingSession session = sessions.SessionOf("7203.T", "NYQ");
#pragma once

#include "marketdata/ExchangeDescription.h"
#include "marketdata/ToldExchange.h"
#include "marketdata/TradingSession.h"
#include "marketdata/YQText.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

class AnswerSessions {
public:
    // Takes what an answer of the symbol told (`lookupCode`: the code it
    // was looked up under). A told session with other hours than the one
    // held is taken once the next answer tells it again; one that changes
    // with every answer is told once in the error log, and the session held
    // stays.
    void Tell(const std::string& symbol, const std::string& lookupCode, const ToldExchange& told);
    // The told session held, in the week the answers' days show; none when
    // none was told.
    std::optional<TradingSession> Find(const std::string& symbol) const;

    // The currency the symbol's answers named last; empty when none named one.
    std::string CurrencyOf(const std::string& symbol) const;
    // The exchange code the symbol goes by.
    std::string ExchangeOf(const std::string& symbol, const std::string& lookupCode) const;
    // The session the symbol goes by, with the days its answers told apart.
    TradingSession SessionOf(const std::string& symbol, const std::string& lookupCode) const;
    // The days of the symbol's table session its answers told apart (see
    // above); none when they told none.
    std::shared_ptr<const ToldDays> DaysOf(const std::string& symbol) const;
    // How the symbol's answers are dated: by the table row of the code it
    // goes by, else by the zone an answer names, with the zone of the
    // session told as the fallback (New York's when none was told).
    api::YQ::AnswerDating DatingOf(const std::string& symbol, const std::string& lookupCode,
                                   std::optional<long long> now) const;
    // The symbol's exchange as its details are to describe it, once its
    // answers told anything of it; none before.
    std::optional<ExchangeDescription> Describe(const std::string& symbol, const std::string& lookupCode,
                                                const COleDateTime& nowUtc) const;

private:
    struct Told {
        std::string exchangeCode;               // the code the answers name; empty: none yet
        std::string currency;                   // the currency the answers name; empty: none yet
        std::optional<TradingSession> session;  // the session held
        std::optional<TradingSession> pending;  // other hours told once, taken when told again
        std::set<long> tradedDays;              // the days traded, of the newest weeks
        std::shared_ptr<const ToldDays> days;   // the row's days told apart (see above)
    };
    // Takes what an answer told of the days of the session of a table row.
    static void TellDays(Told& record, const TradingSession& row, const ToldExchange& told);
    // The record of the symbol, or null (under m_lock).
    const Told* RecordOf(const std::string& symbol) const;

    mutable std::mutex m_lock;
    std::map<std::string, Told> m_told;
};
