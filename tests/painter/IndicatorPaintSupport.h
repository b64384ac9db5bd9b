// Indicator windows for paint tests: a daily chart whose windows hold the
// given study kinds, with series that can be set by hand, and look-ups of
// what a paint drew inside a window.
#pragma once

#include "chart/Chart.h"
#include "chart/IndicatorWindow.h"
#include "painter/studies/HistogramBar.h"
#include "studies/IndSettings.h"
#include "tests/painter/support/PaintFixture.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace qrn::test {

class IndicatorPaint : public PaintFixture {
protected:
    // A daily chart of `bars` synthetic bars whose windows (lowest first) hold these kinds.
    std::shared_ptr<CChart> ChartWithWindows(const std::vector<std::vector<int>>& windows, int bars = 120,
                                             int tickWidth = 5)
    {
        auto chart = AddDailyChart(SyntheticDailyBars(bars), tickWidth);
        chart->RemoveAllIndicatorWindows();
        for (const auto& kinds : windows) {
            chart->AddIndicatorWindow(NewStudy(kinds.front()));
            IndicatorWindow* window = chart->GetIndicatorWindow(chart->GetIndicatorWindowCount() - 1);
            for (size_t k = 1; k < kinds.size(); ++k)
                window->AddIndicator(NewStudy(kinds[k]));
            window->SetSelectedSlot(0);
        }
        return chart;
    }
    static CP_IndSettings* NewStudy(int kind)
    {
        CP_IndSettings* study = CP_IndSettings::Create();
        study->m_studyId = kind;
        return study;
    }
    static CP_IndSettings& Study(CChart& chart, int window, int slot) { return *chart.GetIndicator(window, slot); }
    // Fills a series with one value per bar and marks it computed.
    static void SetSeries(CP_IndSettings& study, int series, const std::vector<double>& values)
    {
        study.Series(series) = values;
        study.SetComputed(series, true);
    }
    static void SetSeries(CP_IndSettings& study, int series, size_t count, double value)
    {
        SetSeries(study, series, std::vector<double>(count, value));
    }
    static CRect WindowRect(const CChart& chart, int window) { return chart.GetIndicatorWindow(window)->m_rect; }

    // Records of one operation lying inside a rectangle (every point inside).
    static std::vector<DcRecord> RecordsIn(const CRecordingDC& dc, const std::string& op, const CRect& area)
    {
        std::vector<DcRecord> found;
        for (const DcRecord& r : dc.RecordsOf(op)) {
            const bool inside = std::all_of(r.points.begin(), r.points.end(), [&](const CPoint& p) {
                return p.x >= area.left && p.x <= area.right && p.y >= area.top && p.y <= area.bottom;
            });
            if (inside && (!r.points.empty() || area.PtInRect(r.rect.TopLeft())))
                found.push_back(r);
        }
        return found;
    }
    // The histogram bars drawn inside a window, newest first: each is its
    // outline ring's fill, followed by the fill inside it when there is room.
    // Fills in the window's own background (under the legend's texts) are none.
    struct Bar {
        CRect rect;
        COLORREF outline = 0;
    };
    static std::vector<Bar> BarsIn(const CRecordingDC& dc, const CRect& window)
    {
        std::vector<Bar> bars;
        const auto fills = dc.RecordsOf("FillSolidRect");
        std::optional<COLORREF> background;
        for (size_t i = 0; i < fills.size(); ++i) {
            const CRect& r = fills[i].rect;
            if (r == window)
                background = fills[i].color;
            if (r == window || r.left < window.left || r.right > window.right || r.top < window.top ||
                r.bottom > window.bottom || fills[i].color == background)
                continue;
            bars.push_back({r, fills[i].color});
            const CRect inner(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
            if (i + 1 < fills.size() && fills[i + 1].rect == inner)
                ++i;
        }
        return bars;
    }
    static LOGPEN Pen(COLORREF color, int width = 1)
    {
        LOGPEN pen{};
        pen.lopnStyle = PS_SOLID;
        pen.lopnWidth.x = width;
        pen.lopnColor = color;
        return pen;
    }
};

} // namespace qrn::test
