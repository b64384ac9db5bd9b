#include "marketdata/YQPoll.h"

#include "foundation/Log.h"
#include "marketdata/AnswerZone.h"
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

// The day (of the session's calendar) of the latest opening at or before
// `local`: the run the moment belongs to, or follows after its close.
long OpeningDayOf(const TradingSession& session, const COleDateTime& local)
{
    long day = static_cast<long>(std::floor(local.m_dt));
    if (local.GetHour() * 60 + local.GetMinute() < session.open.GetHour() * 60 + session.open.GetMinute())
        --day;
    return day;
}

// The quote of a symbol the service had no data for waits for the session's
// next opening (a poll forced by a history that came asks it).
bool WaitsForOpening(const QuoteSubscription& sub, long openingDay, const PollServices& s)
{
    return !sub.force && s.unlisted && s.unlisted->Waits(sub.symbol, openingDay);
}

// After a quote's fetch: a symbol the service answered it has no data for is
// noted (and named in the batch); one it answered is quoted again.
void NoteWhetherListed(const QuoteSubscription& sub, bool fetched, const std::string& answer, long openingDay,
                       QuoteBatch& batch, const PollServices& s)
{
    if (!s.unlisted)
        return;
    if (fetched) {
        s.unlisted->Forget(sub.symbol);
    } else if (IsNoDataAnswer(answer)) {
        QRN_LOG_DEBUG("Quote of %s: the web service has no data for it: asked again after its session's next "
                      "opening\n",
                      sub.symbol.c_str());
        s.unlisted->Note(sub.symbol, openingDay);
        batch.unlisted.push_back(sub.symbol);
    }
}

} // namespace

std::string BuildChartUrl(const std::string& chartHost, const std::string& symbol, long long endMs)
{
    return ChartAnswerUrl(chartHost, symbol, (endMs - kFiveDaysMs) / 1000, endMs);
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
            const long openingDay = OpeningDayOf(session, local);
            if (WaitsForOpening(sub, openingDay, s))
                continue;
            // The days up to the end of the exchange's today, dated by its
            // calendar; a day after its today is no quote.
            const AnswerDating dating =
                s.sessions ? s.sessions->DatingOf(sub.symbol, sub.exchange, nowSeconds) : DatingOf(sub.exchange, nowSeconds);
            const long long endMs = EndOfTheExchangesToday(dating.exchange, nowSeconds) * 1000LL;
            std::string answer;
            const bool fetched = s.fetch && s.fetch(BuildChartUrl(s.chartHost, sub.symbol, endMs), answer);
            NoteWhetherListed(sub, fetched, answer, openingDay, *batch, s);
            if (!fetched)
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
        if (batch->subscriptions.empty() && batch->unlisted.empty())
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
                // Said once a symbol (the answer's own fault, where it has
                // one, went to the log as it was read).
                TellOncePerSymbol(batch->subscriptions[i].symbol, "the web service's answer gives no quote: none is shown",
                                  "Quote");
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
