#include "marketdata/YQPoll.h"

#include "foundation/Log.h"
#include "marketdata/ExchangeTable.h"
#include "marketdata/YQText.h"

#include <cmath>

namespace api::YQ {

namespace {

constexpr long long kFiveDaysMs = 432000000LL;

// In the opening minute of a trading day's session, the symbol's history
// is asked for once a session day: neither the next poll of a short period
// nor the poll after a history came (that history stands for the day's)
// asks again, nor the opening of a run on a day the exchange does not
// trade. A history that does not come is asked again by the client after
// its retry period.
void AskHistoryAtOpening(const QuoteSubscription& sub, const COleDateTime& local, const TradingSession& session,
                         const PollServices& s)
{
    if (!OpensATradingDay(session, local))
        return;
    const long day = static_cast<long>(std::floor(local.m_dt));
    if (s.firstAtOpening && !s.firstAtOpening(sub.symbol, day))
        return;
    if (!sub.historyJustCame && s.requestHistory)
        s.requestHistory(sub);
}

} // namespace

std::string BuildChartUrl(const std::string& chartHost, const std::string& symbol, long long endMs)
{
    return "http://" + chartHost + "/v8/finance/chart/" + PercentEncode(symbol) + "?formatted=true&crumb=" + kCrumb +
           "&lang=en-IN&region=IN&period1=" + std::to_string((endMs - kFiveDaysMs) / 1000) +
           "&period2=" + std::to_string(endMs) + "&interval=1d&events=div|split&corsDomain=" + chartHost;
}

TradingSession PollSession(const QuoteSubscription& sub, const AnswerSessions* told)
{
    if (told)
        return told->SessionOf(sub.symbol, sub.exchange);
    return SessionOfExchange(sub.exchange).value_or(AllDaySession());
}

void PollQuotes(const std::vector<QuoteSubscription>& list, const PollServices& s)
{
    const COleDateTime now = s.nowUtc();
    const long long nowSeconds = UnixSecondsOf(now);
    std::size_t next = 0;
    while (next < list.size()) {
        auto batch = std::make_unique<QuoteBatch>();
        while (next < list.size() && batch->quotes.size() < kMaxQuotesPerBatch) {
            const QuoteSubscription& sub = list[next++];
            const TradingSession session = PollSession(sub, s.sessions);
            const COleDateTime local = session.calendar.FromUtc(now);
            AskHistoryAtOpening(sub, local, session, s);
            // The grace after the close is kept whole, past midnight too, and
            // the exchange's weekend on its own clock is no session.
            if (!sub.force && !SessionHolds(session, local, kSessionGraceMinutes))
                continue;
            // The days up to the end of the exchange's today, dated by its
            // calendar; a day after its today is no quote.
            const AnswerDating dating =
                s.sessions ? s.sessions->DatingOf(sub.symbol, sub.exchange, nowSeconds) : DatingOf(sub.exchange, nowSeconds);
            const long long endMs = EndOfTheExchangesToday(dating.exchange, nowSeconds) * 1000LL;
            std::string answer;
            if (!s.fetch || !s.fetch(BuildChartUrl(s.chartHost, sub.symbol, endMs), answer))
                continue;
            ToldExchange told;
            batch->quotes.push_back(ParseChartQuote(answer, dating, s.sessions ? &told : nullptr));
            batch->subscriptions.push_back(sub);
            if (!s.sessions)
                continue;
            s.sessions->Tell(sub.symbol, sub.exchange, told);
            if (std::optional<ExchangeDescription> described = s.sessions->Describe(sub.symbol, sub.exchange, now))
                batch->described.insert_or_assign(sub.symbol, *described);
        }
        if (batch->subscriptions.empty())
            return;
        for (std::size_t i = 0; i < batch->subscriptions.size(); ++i) {
            if (batch->subscriptions[i].symbol == "^DJI" && s.scrapeDow) {
                batch->quotes[i] = s.scrapeDow();
                break;
            }
        }
        for (std::size_t i = batch->quotes.size(); i-- > 0;) {
            QuoteRecord& q = batch->quotes[i];
            if (q.valid == 0)
                q.valid = SanitizeBar(q.open, q.high, q.low, q.last) ? 1 : 0;
            if (q.valid == 0) {
                batch->quotes.erase(batch->quotes.begin() + static_cast<std::ptrdiff_t>(i));
                batch->subscriptions.erase(batch->subscriptions.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            // The close of the run its last trade belongs to (the next day's
            // for a session across midnight traded after its open).
            q.time = CloseOfTradeAt(PollSession(batch->subscriptions[i], s.sessions), q.time);
        }
        QRN_LOG_DEBUG("Quotes request received %zu quotes\n", batch->quotes.size());
        if (!s.post || !s.post(std::move(batch)))
            return;
    }
}

} // namespace api::YQ
