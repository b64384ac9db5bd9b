// A chart laid out at 800 x 600 with daily bars, an active book with an
// account, and the test doubles of the message box, the keyboard state and
// the sound, for the mouse and keyboard tests.
#pragma once

#include "platform/framework/KeyboardState.h"
#include "platform/framework/ScriptedMessageBox.h"
#include "platform/framework/Services.h"
#include "platform/framework/SoundService.h"
#include "chart/IndicatorWindow.h"
#include "platform/gdi/GdiDefs.h"
#include "tests/chart/ChartTestSupport.h"
#include "tools/DrawingTool.h"

#include <optional>

namespace qrn::test {

// A view that records each hint with the number it carries.
class HintView : public FakeView {
public:
    struct Hint {
        long hint;
        // Empty when the hint came without an argument, which keeps that case apart from an
        // argument of 0.
        std::optional<int> value;
    };
    // A non-null argument is read as a pointer to int, so a hint that carries anything else must
    // not reach this view. The number is copied at once, as the pointer may not outlive the call.
    void OnUpdate(FakeView*, long hint, void* arg) override
    {
        hints.push_back({hint, arg ? std::optional<int>(*static_cast<int*>(arg)) : std::nullopt});
    }
    void DrawChart(int chartId) override { drawn.push_back(chartId); }
    // A hint recorded without a number never matches here, since an empty optional is unequal to
    // every int.
    bool Has(long hint, int value) const
    {
        for (const Hint& h : hints)
            if (h.hint == hint && h.value == value)
                return true;
        return false;
    }
    bool Has(long hint) const
    {
        for (const Hint& h : hints)
            if (h.hint == hint)
                return true;
        return false;
    }
    // Grows over the whole test, set-up included. A test that cares about one step must clear it
    // before that step.
    std::vector<Hint> hints;
    std::vector<int> drawn;
};

// Swaps the global services for doubles, fills a daily chart and lays it out, so a test can turn
// prices and bars into mouse positions through the helpers. The price scale depends on the
// laid-out pane, so a test that changes the layout must set the scale again.
class InteractionFixture : public ChartFixture {
protected:
    static constexpr int kBars = 120;

    void SetUp() override
    {
        ChartFixture::SetUp();
        // A fixed DPI keeps pixel positions the same on every machine.
        gdi::SetScreenDpi(96);
        // Set hands back the service that was in place, which TearDown needs to restore it.
        m_prevBox = Services::Set(&box);
        m_prevKeys = Services::Set(&keys);
        m_prevSound = Services::Set(&sound);
        doc->AddView(&hints);
        doc->SetPlayToDate(COleDateTime(2100, 1, 1, 0, 0, 0));
        chart = NewChart("IBM");
        doc->SetActiveChart(chart->GetChartId(), 0);
        chart->MutablePrefs().VAL_CHART_TYPE = TIMEFRAME_DAILY;
        chart->MutablePrefs().VAL_CHART_TIC_WIDTHS[TIMEFRAME_DAILY] = 5;
        std::vector<double> closes(kBars);
        // The closes run from 50 to 59 and start over, so they stay well inside the price range 0
        // to 100.
        for (int i = 0; i < kBars; ++i)
            closes[static_cast<size_t>(i)] = 50.0 + i % 10;
        *chart->Bars() = DailyBars(2020, 1, 6, closes);
        *chart->Daily() = *chart->Bars();
        chart->SetDataLoaded(true);
        Layout();
    }
    void TearDown() override
    {
        // The view and the doubles are members of this fixture. They must be taken out of the
        // document and the services before they are destroyed, and the document is still needed
        // here, so the base goes last.
        doc->RemoveView(&hints);
        Services::Set(m_prevSound);
        Services::Set(m_prevKeys);
        Services::Set(m_prevBox);
        ChartFixture::TearDown();
    }
    // Lays the chart out and gives it the price range 0 to 100 over the
    // pane's inner height (margins 10 % each).
    void Layout()
    {
        // Must come first, because InnerHeight reads the pane that this call places.
        chart->LayoutPanes(true, CRect(0, 0, 800, 600), nullptr);
        chart->MutablePrefs().FLT_CHART_MARGINS[0] = 10.0f;
        chart->MutablePrefs().FLT_CHART_MARGINS[1] = 10.0f;
        chart->SetPriceScale(100.0, 0.0, InnerHeight() / 100.0);
    }
    int InnerHeight() const
    {
        const CRect& p = chart->GetArea(5);
        // Each margin is truncated by itself: a pane of 405 rows loses 40 at both ends and keeps
        // 325, which gives 3.25 pixels per price unit.
        return p.Height() - 2 * static_cast<int>(p.Height() * 10.0 / 100.0);
    }
    // The row of price 100 while the chart is not scrolled vertically. The integer division cuts
    // the margin just as InnerHeight does.
    int PaneTop() const { return chart->GetArea(5).top + static_cast<int>(chart->GetArea(5).Height() / 10); }
    CPoint Centre(int area) const { return chart->GetArea(area).CenterPoint(); }
    int Spacing() const { return chart->Prefs().VAL_CHART_TIC_WIDTHS[chart->GetTimeFrame()]; }
    double Top() const
    {
        double v = 0;
        chart->GetTopPrice(v);
        return v;
    }
    // Press and release at the same point with no move between them, so it cannot turn into a
    // drag.
    void Click(int x, int y)
    {
        chart->OnLButtonDown(0, x, y);
        chart->OnLButtonUp(0, x, y);
    }
    COleDateTime FirstBarTime() const { return chart->Bars()->front().GetDate(); }
    COleDateTime LastBarTime() const { return chart->Bars()->back().GetDate(); }

    ScriptedMessageBox box;
    ManualKeyboardState keys;
    RecordingSound sound;
    HintView hints;
    std::shared_ptr<CChart> chart;

private:
    // Borrowed pointers, kept just to be put back.
    IMessageBox* m_prevBox = nullptr;
    IKeyboardState* m_prevKeys = nullptr;
    ISound* m_prevSound = nullptr;
};

} // namespace qrn::test
