/*
 * Sums the momentum of related currency charts into rising and falling totals per slot of the day.
 * Each other chart of equal bar length is first given a sign by the currency it shares, and its
 * momentum is turned by that sign before it is added. The sums are added to what the spans already
 * hold, so a caller wanting fresh totals clears them first.
 */
#include "shell/CurrencyStrength.h"

#include "chart/Chart.h"
#include "platform/core/CriticalSection.h"
#include "studies/IndSettings.h"

namespace {

constexpr std::size_t kCurrencyLength = 3;

bool SameDate(const COleDateTime& a, const COleDateTime& b)
{
    return a.GetYear() == b.GetYear() && a.GetMonth() == b.GetMonth() && a.GetDay() == b.GetDay();
}

} // namespace

int CurrencyStrengthSign(const std::string& pair, const std::string& other)
{
    if (pair.size() < 2 * kCurrencyLength)
        return 0;
    const std::string base = pair.substr(0, kCurrencyLength);
    // Taking the quote from the end lets a separator stand between the two codes: "EUR/USD" still
    // gives EUR and USD.
    const std::string quote = pair.substr(pair.size() - kCurrencyLength);
    // The base is looked for first and settles the sign when found; the quote counts only when the
    // base is absent.
    if (const std::size_t at = other.find(base); at != std::string::npos)
        return at <= 1 ? 1 : -1;
    if (const std::size_t at = other.find(quote); at != std::string::npos)
        return at >= 2 ? 1 : -1;
    return 0;
}

void AccumulateCurrencyStrength(const CChart& chart, const std::vector<std::shared_ptr<CChart>>& charts, int period,
                                std::span<double> positive, std::span<double> negative,
                                const COleDateTime& serverTime)
{
    const std::string pair = chart.GetSymbolCopy();
    const int minutes = chart.GetBarMinutes();
    // The shorter span sets the limit, since one slot number indexes both.
    const std::size_t slots = std::min(positive.size(), negative.size());
    for (const std::shared_ptr<CChart>& other : charts) {
        if (!other || other.get() == &chart || !other->IsIntradayLoaded() || other->GetBarMinutes() != minutes)
            continue;
        const int sign = CurrencyStrengthSign(pair, other->GetSymbolCopy());
        if (sign == 0)
            continue;
        std::unique_ptr<CP_IndSettings> study(CP_IndSettings::Create());
        const auto bars = other->Bars();
        if (bars->empty())
            continue;
        std::vector<double> momentum;
        study->CalcMomentum(*other, 0, period, &momentum);
        const std::vector<double>& values = period > 0 ? momentum : study->Series(10);
        COleDateTime day = bars->front().GetDate();
        double dayCount = 0.0;
        std::size_t slot = 0;
        for (std::size_t i = 0; i < bars->size() && i < values.size(); ++i) {
            const COleDateTime t = bars[i].GetDate();
            // For a EURUSD chart, USDCHF has sign -1, so its momentum of 0.4 becomes -0.4 and goes
            // to the negative sums.
            const double v = values[i] * sign;
            if (t < serverTime && !SameDate(t, serverTime)) {
                if (slot < slots) {
                    // Zero counts as a rise. The day count widens both sums: at day count 2, 0.4
                    // adds 2.4 to the positive sum and -0.4 adds -2.4 to the negative one.
                    if (v >= 0)
                        positive[slot] += v + dayCount;
                    else
                        negative[slot] += v - dayCount;
                }
                ++slot;
            }
            if (!SameDate(t, day)) {
                day = t;
                dayCount += 1.0;
                slot = 0;
            }
        }
    }
}
