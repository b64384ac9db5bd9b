// Forex pairs, the forex trading sessions and the auto-repeat of the scroll
// and zoom buttons.
#include "chart/Chart.h"
#include "foundation/ForexPairs.h"
#include "chart/ChartHost.h"

// Tells whether the chart holds a forex pair and which trading sessions an hour falls in, and
// repeats scroll and zoom steps for held buttons. SetAutoScrollButton marks a button and
// StartAutoScroll arms a main-window timer. Each tick runs AutoScrollStep on the active chart,
// re-arms the timer and redraws, until StopAutoScroll clears the buttons and kills the timer.
bool CChart::IsForexSymbol() const
{
    CSingleLock lock(&m_securityLock, TRUE);
    return m_isForex;
}

bool CChart::IsInLondonSession(const COleDateTime& t)
{
    const int h = t.GetHour();
    // Whole hours with both ends included, so 15:59 still counts; the time is taken as given, with
    // no zone conversion.
    return h >= 7 && h <= 15;
}

bool CChart::IsInNewYorkSession(const COleDateTime& t)
{
    const int h = t.GetHour();
    return h >= 12 && h <= 20;
}

bool CChart::IsInSydneySession(const COleDateTime& t)
{
    const int h = t.GetHour();
    // The session runs over midnight, hence two ranges; h >= 0 keeps a negative hour out of the
    // early one.
    return h >= 21 || (h >= 0 && h <= 5);
}

bool CChart::IsInTokyoSession(const COleDateTime& t)
{
    const int h = t.GetHour();
    return h == 23 || (h >= 0 && h <= 7);
}

void CChart::SetAutoScrollButton(int index, bool on)
{
    if (index >= 0 && index < 8)
        m_autoScrollButton[index] = on;
}

bool CChart::GetAutoScrollButton(int index) const
{
    return index >= 0 && index < 8 && m_autoScrollButton[index];
}

void CChart::StartAutoScroll()
{
    m_autoScrollStart = std::chrono::steady_clock::now();
    m_autoScrollTicks = 1;
    if (ChartHost* app = ChartHost::Active())
        app->SetMainWndTimer(kAutoScrollTimerId, kAutoScrollPeriodMs, &CChart::AutoScrollTimerProc);
}

void CChart::StopAutoScroll()
{
    for (bool& b : m_autoScrollButton)
        b = false;
    m_autoScrollStart = {};
    m_autoScrollTicks = 0;
    if (ChartHost* app = ChartHost::Active())
        app->KillMainWndTimer(kAutoScrollTimerId);
}

void CChart::AutoScrollStep()
{
    ++m_autoScrollTicks;
    // The first held button in this order performs its step.
    static const int kOrder[8] = {0, 1, 2, 3, 5, 4, 7, 6};
    for (int index : kOrder) {
        if (!m_autoScrollButton[index])
            continue;
        switch (index) {
        case 0: ScrollLeft(kAutoScrollStep); break;
        case 1: ScrollRight(kAutoScrollStep); break;
        case 2: ZoomOutStep(m_interaction.Mouse().lastMouse.x, m_interaction.Mouse().lastMouse.y, true); break;
        case 3: ZoomInStep(m_interaction.Mouse().lastMouse.x, m_interaction.Mouse().lastMouse.y, true); break;
        case 4: ScrollPriceUp(kAutoScrollStep); break;
        case 5: ScrollPriceDown(kAutoScrollStep); break;
        case 6: StretchPriceScale(kAutoScrollStep); break;
        case 7: ShrinkPriceScale(kAutoScrollStep); break;
        }
        // Leaves the loop, not the switch, so a tick performs one step even with several buttons
        // held.
        break;
    }
}

void CChart::AutoScrollTimerProc()
{
    ChartHost* app = ChartHost::Active();
    if (!app || !app->GetMainWnd())
        return;
    // The callback receives no chart, so it looks up the active one on each tick; the shared_ptr
    // keeps it alive through the step and the redraw.
    std::shared_ptr<CChart> chart = app->GetChart(app->GetActiveChartIndex());
    if (!chart)
        return;
    chart->AutoScrollStep();
    app->KillMainWndTimer(kAutoScrollTimerId);
    app->SetMainWndTimer(kAutoScrollTimerId, kAutoScrollPeriodMs, &CChart::AutoScrollTimerProc);
    chart->RedrawViews();
}
