// The control panel tests' world: the chart view fixture's book, plus charts
// of any symbol with bars scaled from the shipped history.
#pragma once

#include "tests/shell_ui/ViewFixture.h"

#include "studies/IndSettings.h"

#include <string>

namespace qrn::test {

class PanelFixture : public ViewFixture {
protected:
    // A loaded daily chart of the symbol whose prices are the shipped
    // history's times `scale`.
    std::shared_ptr<CChart> AddSymbolChart(const std::string& symbol, int bars, double scale)
    {
        std::vector<PriceBar> history = History(bars);
        for (PriceBar& bar : history) {
            bar.SetOpen(bar.GetOpenValue() * scale).SetHigh(bar.GetHighValue() * scale);
            bar.SetLow(bar.GetLowValue() * scale).SetClose(bar.GetCloseValue() * scale);
        }
        return AddBarsChart(symbol, history);
    }

    // A loaded daily chart of the symbol with these bars; the book's clock
    // at its last bar.
    std::shared_ptr<CChart> AddBarsChart(const std::string& symbol, const std::vector<PriceBar>& history)
    {
        auto chart = std::make_shared<CChart>();
        chart->SetSymbol(symbol);
        chart->RemoveAllIndicatorWindows();
        chart->MutablePrefs().VAL_CHART_TYPE = TIMEFRAME_DAILY;
        {
            const auto daily = chart->Daily();
            *daily = history;
        }
        chart->SetDataLoaded(true);
        chart->RebuildBars(history.front().GetDate());
        doc->AddChart(chart);
        doc->AddChartToGrid(chart->GetChartId());
        doc->SetPlayToDate(history.back().GetDate());
        return chart;
    }

    static CP_IndSettings* Study(int kind)
    {
        CP_IndSettings* study = CP_IndSettings::Create();
        study->m_studyId = kind;
        return study;
    }

    // Every overlay off.
    static void HideOverlays(CChart& chart)
    {
        ChartPrefsData& p = chart.MutablePrefs();
        p.BOOL_OVERLAY_SHOW_ALLIGATOR = p.BOOL_OVERLAY_SHOW_BB = p.BOOL_OVERLAY_SHOW_DON = false;
        p.BOOL_OVERLAY_SHOW_KLT = p.BOOL_OVERLAY_SHOW_MAC = p.BOOL_OVERLAY_SHOW_MA = false;
        p.BOOL_OVERLAY_SHOW_PVT_DAILY = p.BOOL_OVERLAY_SHOW_PSAR = false;
    }
};

} // namespace qrn::test
