#include "marketdata/YQPoll.h"

#include "foundation/Log.h"
#include "foundation/TimeZoneConverter.h"
#include "marketdata/ExchangeTable.h"
#include "marketdata/YQText.h"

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
    const long long nowMs = static_cast<long long>((now.m_dt - 25569.0) * 86400.0 + 0.5) * 1000LL;
    const ExchangeTable& table = ExchangeTable::Instance();
    std::size_t next = 0;
    while (next < list.size()) {
        auto batch = std::make_unique<QuoteBatch>();
        while (next < list.size() && batch->quotes.size() < kMaxQuotesPerBatch) {
            const QuoteSubscription& sub = list[next++];
            const ExchangeInfo row = table.Find(sub.exchange);
            const COleDateTime local = LocalTime(now, row.timeZone);
            if (local.GetHour() == row.open.GetHour() && local.GetMinute() == row.open.GetMinute() &&
                s.requestHistory)
                s.requestHistory(sub);
            // The session end plus the grace may pass midnight: the sum keeps its day.
            const COleDateTime lateClose = row.close + COleDateTimeSpan(0, 0, kSessionGraceMinutes, 0);
            if (!sub.force && !IsMarketOpen(local, row.open, lateClose))
                continue;
            std::string answer;
            if (!s.fetch || !s.fetch(BuildChartUrl(s.chartHost, sub.symbol, nowMs), answer))
                continue;
            batch->quotes.push_back(ParseChartQuote(answer));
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
