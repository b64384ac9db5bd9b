// The rates of the book's stocks priced in other currencies: the currency
// pairs' charts kept for the account, and the closes it reads of them.
#include "shell/QRNDoc.h"

#include "account/Account.h"
#include "chart/Chart.h"
#include "chart/DayClose.h"
#include "shell/RateCharts.h"

std::shared_ptr<CChart> QRNDoc::FindDataChart(const std::string& symbol) const
{
    if (std::shared_ptr<CChart> chart = FindChartOfSymbol(symbol))
        return chart;
    return m_rateCharts->Find(symbol);
}

bool QRNDoc::IsRateChart(int chartId) const
{
    return m_rateCharts->Holds(chartId);
}

// A close not held is waited for while the pair's data are on their way,
// and while its quotes follow and the day comes after the ones it holds (the
// day in progress before its first quote); else it is missing: the pair not
// answered, or offline without that day.
PairClose QRNDoc::GetPairClose(const std::string& pair, const COleDateTime& day)
{
    PairClose result;
    std::shared_ptr<CChart> chart = FindChartOfSymbol(pair);
    const bool kept = !chart;
    if (kept)
        chart = m_rateCharts->Need(pair);
    if (!chart)
        return result;
    result.close = CloseOfDay(*chart, day);
    if (result.close)
        return result;
    const bool answered = kept ? m_rateCharts->IsAnswered(pair) : chart->HasQuote();
    result.waiting = !chart->IsDataLoaded() || (answered && IsAfterNewestDay(*chart, day));
    return result;
}

void QRNDoc::NoteRateAnswered(const CChart& chart)
{
    m_rateCharts->MarkAnswered(chart.GetChartId());
}

void QRNDoc::NeedRateOf(const CChart& chart)
{
    const PriceCurrency currency = chart.GetPriceCurrency();
    if (!currency.IsDollar() && !FindChartOfSymbol(currency.RatePair()))
        m_rateCharts->Need(currency.RatePair());
}

void QRNDoc::OnRateDataChanged()
{
    if (m_account)
        m_account->Update(GetPlayToDate().NewYork(), 1);
    UpdateAllViews(nullptr, HINT_ACCOUNT_CHANGED);
}
