#include "marketdata/YQPoll.h"

#include "foundation/Log.h"
#include "foundation/TimeZoneConverter.h"
#include "marketdata/ExchangeTable.h"
#include "marketdata/YQText.h"

#include <cmath>

namespace api::YQ {

namespace {

constexpr long long kFiveDaysMs = 432000000LL;

COleDateTime LocalTime(const COleDateTime& nowUtc, const std::string& zone)
{
    TimeZoneConverter converter("UTC", zone.empty() ? "UTC" : zone);
    const COleDateTime local = converter.Convert(nowUtc);
    return local.GetStatus() == COleDateTime::valid ? local : nowUtc;
}

COleDateTime AtTimeOfDay(const COleDateTime& day, const COleDateTime& timeOfDay)
{
    return COleDateTime(day.GetYear(), day.GetMonth(), day.GetDay(), timeOfDay.GetHour(), timeOfDay.GetMinute(),
                        timeOfDay.GetSecond());
}

bool AtOpeningMinute(const COleDateTime& local, const ExchangeInfo& row)
{
    return local.GetHour() == row.open.GetHour() && local.GetMinute() == row.open.GetMinute();
}

// In the opening minute, the symbol's history is asked for once a session
// day: neither the next poll of a short period nor the poll after a history
// came (that history stands for the day's) asks again. A history that does
// not come is asked again by the client after its retry period.
void AskHistoryAtOpening(const QuoteSubscription& sub, const COleDateTime& local, const ExchangeInfo& row,
                         const PollServices& s)
{
    if (!AtOpeningMinute(local, row))
        return;
    const long day = static_cast<long>(std::floor(local.m_dt));
    if (s.firstAtOpening && !s.firstAtOpening(sub.symbol, day))
        return;
    if (!sub.historyJustCame && s.requestHistory)
        s.requestHistory(sub);
}

} // namespace

std::string BuildChartUrl(const std::string& chartHost, const std::string& symbol, long long nowMs)
{
    return "http://" + chartHost + "/v8/finance/chart/" + PercentEncode(symbol) + "?formatted=true&crumb=" + kCrumb +
           "&lang=en-IN&region=IN&period1=" + std::to_string((nowMs - kFiveDaysMs) / 1000) +
           "&period2=" + std::to_string(nowMs) + "&interval=1d&events=div|split&corsDomain=" + chartHost;
}

void PollQuotes(const std::vector<QuoteSubscription>& list, const PollServices& s)
{
    const COleDateTime now = s.nowUtc();
    const long long nowSeconds = UnixSecondsOf(now);
    const long long nowMs = nowSeconds * 1000LL;
    const ExchangeTable& table = ExchangeTable::Instance();
    std::size_t next = 0;
    while (next < list.size()) {
        auto batch = std::make_unique<QuoteBatch>();
        while (next < list.size() && batch->quotes.size() < kMaxQuotesPerBatch) {
            const QuoteSubscription& sub = list[next++];
            const ExchangeInfo row = table.Find(sub.exchange);
            const COleDateTime local = LocalTime(now, row.timeZone);
            AskHistoryAtOpening(sub, local, row, s);
            // The session end plus the grace may pass midnight: the sum keeps its day.
            const COleDateTime lateClose = row.close + COleDateTimeSpan(0, 0, kSessionGraceMinutes, 0);
            if (!sub.force && !IsMarketOpen(local, row.open, lateClose))
                continue;
            std::string answer;
            if (!s.fetch || !s.fetch(BuildChartUrl(s.chartHost, sub.symbol, nowMs), answer))
                continue;
            // Dated by the exchange's calendar; a day after its today is no quote.
            batch->quotes.push_back(ParseChartQuote(answer, AnswerDating{table.CalendarOf(sub.exchange), nowSeconds}));
            batch->subscriptions.push_back(sub);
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
            q.time = AtTimeOfDay(q.time, table.Find(batch->subscriptions[i].exchange).close);
        }
        QRN_LOG_DEBUG("Quotes request received %zu quotes\n", batch->quotes.size());
        if (!s.post || !s.post(std::move(batch)))
            return;
    }
}

} // namespace api::YQ
