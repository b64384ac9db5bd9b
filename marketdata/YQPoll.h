// One quote poll of the web quote client: for each subscription whose
// session is open (its end plus 70 minutes, on the exchange's trading days;
// see PollSession and SessionHolds), or that is forced, the last day of the
// chart endpoint becomes a quote; the quotes go to the main window in
// batches of at most 200, with the exchange each quoted stock goes by as its
// answers tell it. What the poll needs from outside (the clock, the fetch,
// the hand-over, the history request at the opening minute of a trading
// day's session, the index quote) is passed in, so the poll runs on either
// of the client's threads and in tests alike. A symbol the service said it
// has no data for (a stock it no longer lists) is named in the batch, and its
// quote is asked again at the first poll after its session's next opening.
#pragma once

#include "marketdata/AnswerSessions.h"
#include "marketdata/QuoteRecord.h"
#include "marketdata/TradingSession.h"
#include "marketdata/UnlistedQuotes.h"
#include "platform/core/OleDateTime.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace api::YQ {

struct QuoteSubscription {
    std::string symbol;
    std::string exchange;  // key of the exchange table
    int genSplitFactor = 10000;
    bool force = false;    // poll even outside the session
    // The poll made right after the symbol's history came: in the opening
    // minute that history stands for the opening's, which is not asked.
    bool historyJustCame = false;
};

struct QuoteBatch {
    std::vector<QuoteSubscription> subscriptions;
    std::vector<QuoteRecord> quotes;  // same length and order
    // The exchange each quoted stock goes by, by symbol, once its answers
    // told anything of it (see AnswerSessions::Describe).
    std::map<std::string, ExchangeDescription> described;
    // The symbols whose quotes the service answered with its word that it
    // has no data for them (IsNoDataAnswer), in this poll.
    std::vector<std::string> unlisted;
};

constexpr std::size_t kMaxQuotesPerBatch = 200;
constexpr int kSessionGraceMinutes = 70;

struct PollServices {
    std::string chartHost;  // "host" or "host:port"
    std::function<COleDateTime()> nowUtc;
    // GETs the address; false when the fetch failed.
    std::function<bool(const std::string& url, std::string& answer)> fetch;
    // Hands a batch to the main window; false stops the poll.
    std::function<bool(std::unique_ptr<QuoteBatch>)> post;
    // Asks for the last 10 days of history (the session's opening minute).
    std::function<void(const QuoteSubscription&)> requestHistory;
    // True the first time a symbol's opening is met on a session day (a day
    // number of the exchange's calendar), false after; shared by every poll
    // of the client, so that a poll period shorter than a minute, or the poll
    // after a history came, asks nothing more. Empty: every poll in the
    // opening minute asks.
    std::function<bool(const std::string& symbol, long day)> firstAtOpening;
    // The "^DJI" quote from the quote page.
    std::function<QuoteRecord()> scrapeDow;
    // What the chart answers told of each symbol's exchange; each quote's
    // answer tells its symbol's again. None: a symbol goes by the code it
    // was subscribed with, and one the table lacks polls in the "AllDay"
    // session.
    AnswerSessions* sessions = nullptr;
    // The symbols the service had no data for when their quotes were asked:
    // such a quote waits for its session's next opening. None: each quote is
    // asked at every poll.
    UnlistedQuotes* unlisted = nullptr;
};

// The session a subscription is polled in: the "AllDay" row's (any hour of
// any day) for that code; else the session the symbol goes by as its
// answers tell it (`told`, see AnswerSessions::SessionOf); without them its
// code's row, else the "AllDay" row's.
TradingSession PollSession(const QuoteSubscription& sub, const AnswerSessions* told);

// The day (of the session's calendar) of the latest opening at or before
// `local`: the run the moment belongs to, or follows after its close. A
// symbol the service had no data for waits while this day stays the same.
long OpeningDayOf(const TradingSession& session, const COleDateTime& local);

// The chart endpoint's address for a quote of the subscription: the five
// days up to `endMs` (milliseconds since 1970 UTC; the poll asks up to the
// end of the exchange's today); the symbol is percent-encoded.
std::string BuildChartUrl(const std::string& chartHost, const std::string& symbol, long long endMs);

void PollQuotes(const std::vector<QuoteSubscription>& list, const PollServices& services);

} // namespace api::YQ
