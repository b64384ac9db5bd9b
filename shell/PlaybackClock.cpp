/*
 * Keeps the book's play-to date and moves it by command, timer tick or market clock. These moves
 * end in MoveTo, which lets AdjustedPlayToDate settle the date against the active chart, stores
 * it, and then has the host rebuild the charts, update the account and tell the views. The date is
 * held twice, as New York wall clock and as UTC moment, and the two must change together under the
 * lock. Bar times are on their chart's exchange clock, so they are converted to New York before
 * they are compared or stored.
 */
#include "shell/PlaybackClock.h"

#include "chart/Chart.h"
#include "platform/core/CriticalSection.h"
#include "platform/framework/KeyboardState.h"
#include "platform/framework/Services.h"
#include "platform/framework/SoundService.h"
#include "chart/ChartAreas.h"
#include "foundation/TimeZoneConverter.h"

#include <cmath>

namespace {

constexpr long kLastIntradayFrame = TIMEFRAME_INTRADAY_LAST;
const COleDateTime kBeginningSearchStart(3000, 1, 1, 0, 0, 0);

// Lowers the chart's horizontal scroll offset by the pixels (raises it for a
// negative count).
void LowerScrollOffset(CChart& chart, int pixels)
{
    if (pixels > 0)
        chart.ScrollLeft(pixels);
    else if (pixels < 0)
        chart.ScrollRight(-pixels);
}

// Drops the fraction of a second that arithmetic on a date kept as a floating-point day count can
// leave.
COleDateTime WholeSeconds(const COleDateTime& t)
{
    return COleDateTime(t.GetYear(), t.GetMonth(), t.GetDay(), t.GetHour(), t.GetMinute(), t.GetSecond());
}

// On a tie the first one stands. The result refers to one of the arguments, so copy it before a
// temporary argument ends.
const PlayToTime& Later(const PlayToTime& a, const PlayToTime& b)
{
    return b.IsLaterThan(a) ? b : a;
}

} // namespace

PlayToTime PlayToTime::AtNewYork(const COleDateTime& newYork)
{
    // An invalid time is not converted; it fills both fields and so stays recognisable as invalid.
    if (newYork.GetStatus() != COleDateTime::valid)
        return {newYork, newYork};
    return {newYork, ConvertNewYorkToUtc(newYork)};
}

PlaybackClock::PlaybackClock(PlaybackHost& host)
    : m_host(host),
      m_timers([this](UINT_PTR id) {
          if (id == kPlaybackTimerId)
              OnPlaybackTimer();
      })
{
    // The host is asked while the clock is still being built, so it must already be able to
    // answer.
    const PlayToTime start = host.GetServerClock();
    m_playToDate = start.newYork;
    m_playToUtc = start.utc;
    m_previousPlayToDate = start.newYork;
}

// The dates are left alone; only the command and the step go back to their start.
void PlaybackClock::Reset()
{
    std::lock_guard lock(m_lock);
    m_command = ID_PLAYBACK_AUTOFOLLOW_CMD;
    m_step = 0;
}

// ---- State ---------------------------------------------------------------------

COleDateTime PlaybackClock::GetPlayToDate() const
{
    std::lock_guard lock(m_lock);
    return m_playToDate;
}

COleDateTime PlaybackClock::GetPreviousPlayToDate() const
{
    std::lock_guard lock(m_lock);
    return m_previousPlayToDate;
}

void PlaybackClock::SetPreviousPlayToDate(const COleDateTime& t)
{
    std::lock_guard lock(m_lock);
    m_previousPlayToDate = t;
}

void PlaybackClock::AssignPlayToDate(const COleDateTime& t)
{
    // Converted before the lock is taken, so the lock covers just the two assignments. The
    // previous date does not change here.
    const PlayToTime at = PlayToTime::AtNewYork(t);
    std::lock_guard lock(m_lock);
    m_playToDate = at.newYork;
    m_playToUtc = at.utc;
}

PlayToTime PlaybackClock::CurrentClockTime() const
{
    // One hold of the lock for both fields, so a reader on another thread cannot get the wall
    // clock of one move with the moment of another.
    std::lock_guard lock(m_lock);
    return {m_playToDate, m_playToUtc};
}

int PlaybackClock::GetPlaybackCommand() const
{
    std::lock_guard lock(m_lock);
    return m_command;
}

int PlaybackClock::GetPlaybackStep() const
{
    std::lock_guard lock(m_lock);
    return m_step;
}

void PlaybackClock::SetPlaybackCommand(int command)
{
    SetCommand(command);
}

void PlaybackClock::SetCommand(int command)
{
    std::lock_guard lock(m_lock);
    m_command = command;
}

COleDateTime PlaybackClock::GetSimulationTime() const
{
    // A server clock of 14:37:42 gives 14:37:00 here, whatever play-to date is stored.
    if (GetPlaybackCommand() == ID_PLAYBACK_AUTOFOLLOW_CMD && m_host.GetAppMode() == 1) {
        const COleDateTime server = m_host.GetServerTime();
        return COleDateTime(server.GetYear(), server.GetMonth(), server.GetDay(), server.GetHour(),
                            server.GetMinute(), 0);
    }
    return GetPlayToDate();
}

// ---- Commands ------------------------------------------------------------------

void PlaybackClock::PlaybackCommand(int command)
{
    // Cases that break end in a redraw of the shown charts; a cancelled date and an unknown
    // command return without one.
    switch (command) {
    case ID_PLAYBACK_PLAY_TO_DATE: {
        const std::optional<COleDateTime> picked = m_host.PickPlayToDate(GetPlayToDate());
        if (!picked)
            return;  // cancelled: nothing changes, nothing is redrawn
        SetPlayToDate(*picked, 0);
        InvalidateCharts();
        break;
    }
    case ID_PLAYBACK_BEGINNING: GoToBeginning(); break;
    case ID_PLAYBACK_JUMP_BACK:
    case ID_PLAYBACK_STEP_BACK:
        // The timer goes first, so that no tick adds to this step. The stop comes last, so the
        // book ends stopped whatever command StepPlayback set on its way.
        KillTimer();
        StepPlayback(command == ID_PLAYBACK_JUMP_BACK ? -kPlaybackJumpBars : -1);
        PlaybackCommand(ID_PLAYBACK_STOP);
        break;
    case ID_PLAYBACK_REWIND: StartTimer(-1, kPlaybackFastPeriodMs, command); break;
    case ID_PLAYBACK_REVERSE_PLAY: StartTimer(-1, kPlaybackPeriodMs, command); break;
    case ID_PLAYBACK_AUTOFOLLOW_CMD: Autofollow(); break;
    case ID_PLAYBACK_STOP:
        {
            std::lock_guard lock(m_lock);
            m_step = 0;
        }
        KillTimer();
        SetCommand(ID_PLAYBACK_STOP);
        m_host.ShowPlaybackCommand(ID_PLAYBACK_STOP);
        break;
    case ID_PLAYBACK_PLAY: StartTimer(+1, kPlaybackPeriodMs, command); break;
    case ID_PLAYBACK_FAST_FORWARD: StartTimer(+1, kPlaybackFastPeriodMs, command); break;
    case ID_PLAYBACK_STEP_FORWARD: StepForwardCommand(1); break;
    case ID_PLAYBACK_JUMP_FORWARD: StepForwardCommand(kPlaybackJumpBars); break;
    case ID_PLAYBACK_PLAY_TO_END: PlayToEnd(); break;
    case ID_PLAYBACK_CENTER: CenterCharts(false); break;
    default: return;
    }
    RedrawShownCharts();
}

// Step and command are stored before the timer is set, so the first tick finds them. The normal
// period of 500 ms plays two bars a second, the fast one of 142 ms about seven.
void PlaybackClock::StartTimer(int step, UINT periodMs, int command)
{
    {
        std::lock_guard lock(m_lock);
        m_step = step;
        m_command = command;
    }
    m_timers.Set(kPlaybackTimerId, periodMs);
}

void PlaybackClock::KillTimer()
{
    m_timers.Kill(kPlaybackTimerId);
}

void PlaybackClock::Autofollow()
{
    // This command is a toggle: sent to a book already in Autofollow, it stops the following.
    if (GetPlaybackCommand() == ID_PLAYBACK_AUTOFOLLOW_CMD) {
        SetCommand(ID_PLAYBACK_STOP);  // the timer is not touched
    } else {
        // Date zero lies before real bars, so the newest bar of the charts wins. PlayToEnd below
        // then moves on to the last bar of the active chart.
        PlayToLatestBar(COleDateTime(0.0), 0);
        // PlayToEnd sets this command only when the active chart has bars; set here, it also holds
        // for a book without one.
        SetCommand(ID_PLAYBACK_AUTOFOLLOW_CMD);
        PlaybackCommand(ID_PLAYBACK_PLAY_TO_END);
    }
    m_host.ShowPlaybackCommand(GetPlaybackCommand());
}

void PlaybackClock::StepForwardCommand(int bars)
{
    KillTimer();
    StepPlayback(bars);
    // Read after the step, since StepPlayback turns Autofollow on when it reaches the last bar,
    // and that must stay. A play or rewind command becomes a stop, because its timer is gone.
    const int command = GetPlaybackCommand();
    if (command != ID_PLAYBACK_STOP && command != ID_PLAYBACK_AUTOFOLLOW_CMD)
        SetCommand(ID_PLAYBACK_STOP);
}

void PlaybackClock::GoToBeginning()
{
    KillTimer();
    // Later than real bars, so the first chart that has bars replaces it.
    COleDateTime first = kBeginningSearchStart;
    for (const std::shared_ptr<CChart>& chart : m_host.GetChartsSnapshot()) {
        const ExchangeCalendar clock = chart->ExchangeClock();
        const auto heldBars = chart->Bars();
        if (heldBars->empty())
            continue;
        const COleDateTime front = clock.ToNewYork(heldBars->front().GetDate());
        if (front < first)
            first = front;
    }
    SetPlayToDate(first, 0);
    InvalidateCharts();
}

void PlaybackClock::PlayToEnd()
{
    KillTimer();
    const std::shared_ptr<CChart> active = m_host.GetActiveChart();
    if (!active)
        return;
    // The block lets go of the bars before SetPlayToDate has the charts rebuilt.
    COleDateTime last;
    {
        const auto heldBars = active->Bars();
        if (heldBars->empty())
            return;
        last = heldBars->back().GetDate();
    }
    last = active->ExchangeClock().ToNewYork(last);
    active->SetScrollToEnd(true);
    // Must be set before the date moves: AdjustedPlayToDate and GetSimulationTime both read the
    // command, and in Autofollow a stock book's daily clock may not fall behind the market's.
    SetCommand(ID_PLAYBACK_AUTOFOLLOW_CMD);
    SetPlayToDate(last, 1);
    InvalidateCharts();
    m_host.ShowPlaybackCommand(ID_PLAYBACK_AUTOFOLLOW_CMD);
}

void PlaybackClock::OnPlaybackTimer()
{
    StepPlayback(GetPlaybackStep());
    RedrawShownCharts();
}

void PlaybackClock::RedrawShownCharts()
{
    const int solo = m_host.GetSoloChartId();
    m_host.RedrawChart(solo >= 0 ? solo : -1);
}

// ---- Moving the clock --------------------------------------------------------------

void PlaybackClock::StepPlayback(int bars)
{
    const std::shared_ptr<CChart> active = m_host.GetActiveChart();
    if (!active)
        return;
    const ExchangeCalendar clock = active->ExchangeClock();
    long target = 0;
    long last = 0;
    {
        const auto heldBars = active->Bars();
        if (heldBars->empty())
            return;
        last = static_cast<long>(heldBars->size()) - 1;
        // Counted in a signed type, so a step back past the first bar gives a negative target and
        // does not wrap around.
        target = static_cast<long>(
                     active->FindBarAtTime(SERIES_DISPLAYED, clock.FromNewYork(GetPlayToDate()))) +
                 bars;
    }
    // Reaching the last bar is enough: with 100 bars, a step of 1 from bar 98 gives 99 and starts
    // Autofollow, which also ends the playback timer.
    if (target >= last) {
        target = last;
        // Without this check the command would toggle a book that already follows back to a stop.
        if (GetPlaybackCommand() != ID_PLAYBACK_AUTOFOLLOW_CMD)
            PlaybackCommand(ID_PLAYBACK_AUTOFOLLOW_CMD);
    } else if (target < 0) {
        // Only a step past the first bar stops the playback: arriving at bar 0 does not, the next
        // step back does.
        target = 0;
        PlaybackCommand(ID_PLAYBACK_STOP);
    }

    COleDateTime t;
    {
        // The commands above may have moved the clock and rebuilt the series, so the bars are
        // taken again and the target is fitted to their present count.
        const auto heldBars = active->Bars();
        if (heldBars->empty())
            return;
        target = std::min(target, static_cast<long>(heldBars->size()) - 1);
        t = heldBars[static_cast<std::size_t>(target)].GetDate();
    }
    t = clock.ToNewYork(t);
    SetPlayToDate(t, 0);

    // The charts are scrolled to the bar's own time, not to the adjusted date that SetPlayToDate
    // stored.
    for (const std::shared_ptr<CChart>& chart : m_host.GetChartsSnapshot())
        KeepBarInView(*chart, t, chart == active);
}

// Scrolls the chart so that its bar at t lies inside the visible range, and on
// the active chart sounds the bar's buy or sell signal.
void PlaybackClock::KeepBarInView(CChart& chart, const COleDateTime& t, bool active)
{
    bool buy = false;
    bool sell = false;
    const COleDateTime onChartClock = chart.ExchangeClock().FromNewYork(t);
    {
        const auto heldBars = chart.Bars();
        const std::size_t count = heldBars->size();
        const std::size_t j = chart.FindBarAtTime(SERIES_DISPLAYED, onChartClock);
        const CRect& pane = chart.GetArea(AREA_PRICE_PANE);
        const int width = pane.Width();
        const double margin = chart.Prefs().FLT_CHART_MARGINS[kRightMarginIndex];
        // With a pane 800 wide, a margin of 10 and a time axis starting at 0, the limit is 720.
        const int limit =
            width - static_cast<int>(std::trunc(width * margin / 100.0)) + chart.GetArea(AREA_TIME_AXIS).left;
        const long behind = static_cast<long>(count) - 1 - static_cast<long>(j);
        // The bar's place counted back from the right edge: with that edge at 800, no scroll, 5
        // bars behind and 8 pixels a bar, x is 760, so the offset is lowered by 40 to meet a limit
        // of 720.
        const int x = pane.right + chart.GetScroll().x - static_cast<int>(behind * chart.GetTickWidth());
        if (x > limit)
            LowerScrollOffset(chart, x - limit);
        else if (x < width - limit)
            LowerScrollOffset(chart, x - (width - limit));
        // The chart's bar records are counted apart from the series, so the index has to lie
        // within both.
        if (active && j < count && j < chart.GetChartBarCount()) {
            const ChartBar& record = chart.GetChartBar(j);
            buy = record.HasAnyUp();
            sell = record.HasAnyDown();
        }
    }
    // Played after the block, when the bars are no longer held. A bar with both signals plays both
    // sounds.
    if (buy)
        Services::Sound().PlayEvent(kBuySignalSound);
    if (sell)
        Services::Sound().PlayEvent(kSellSignalSound);
}

void PlaybackClock::SetPlayToDate(const COleDateTime& requested, int accountMode)
{
    MoveTo(PlayToTime::AtNewYork(requested), accountMode, false);
}

void PlaybackClock::MoveTo(const PlayToTime& requested, int accountMode, bool letGoOfCurrent)
{
    if (!m_host.HasApplication())
        return;
    // Worked out before the lock is taken, because it calls methods that take the same lock, and a
    // std::mutex cannot be locked twice by one thread.
    const PlayToTime adjusted = AdjustedPlayToDate(requested, letGoOfCurrent);
    {
        std::lock_guard lock(m_lock);
        m_previousPlayToDate = m_playToDate;
        m_playToDate = WholeSeconds(adjusted.newYork);
        m_playToUtc = WholeSeconds(adjusted.utc);
    }
    // The new date has to be stored by now, since the charts are rebuilt up to it. The account
    // follows the charts, and the views are told last, when both are up to date.
    for (const std::shared_ptr<CChart>& chart : m_host.GetChartsSnapshot())
        m_host.RefreshChartData(*chart);
    // The account gets the simulation time, which for a forex book in Autofollow is the server's
    // clock and not the date just stored.
    m_host.UpdateAccount(GetSimulationTime(), accountMode);
    m_host.UpdateAllViews(kHintClockAccount, nullptr);
    m_host.UpdateAllViews(kHintClockChartList, nullptr);
}

// The date the active chart makes of a requested one: inside its bars, forex
// clocks stand at the end of the bar's session minute; at or past its last bar
// the clock stands at the bar's last minute (intraday), at the market's clock
// (forex daily) or never earlier than it stands (stocks daily), and a book in
// Autofollow never earlier than the market's clock either: after the close
// it reads the market's time, whether the market's clock or a bar moved it
// last. Later means the later moment, so the clock moves on through the hour
// New York's clock repeats. Without an active chart with bars the date
// stands as asked.
PlayToTime PlaybackClock::AdjustedPlayToDate(const PlayToTime& requested, bool letGoOfCurrent) const
{
    const std::shared_ptr<CChart> active = m_host.GetActiveChart();
    if (!active)
        return requested;
    const bool forex = m_host.GetAppMode() == 1;
    const ExchangeCalendar clock = active->ExchangeClock();
    long index = 0;
    long count = 0;
    COleDateTime barTime;
    {
        const auto bars = active->Bars();
        count = static_cast<long>(bars->size());
        if (count == 0)
            return requested;
        index = static_cast<long>(active->FindBarAtTime(SERIES_DISPLAYED, clock.FromNewYork(requested.newYork)));
        barTime = clock.ToNewYork(active->BarIndexToTime(index));
    }
    if (index < count - 1) {
        if (!forex)
            return requested;
        // The absolute value counts here: an open of 16:00 and a close of 15:59 on the same date
        // differ by minus one minute and give a span of one minute.
        const COleDateTimeSpan session(
            std::fabs(active->GetMarketCloseTime().m_dt - active->GetMarketOpenTime().m_dt));
        return PlayToTime::AtNewYork(requested.newYork + session);
    }
    const int frame = active->GetTimeFrame();
    if (frame >= 0 && frame <= kLastIntradayFrame) {
        const int minutes = active->GetBarMinutes();
        // A 30-minute bar that starts at 15:30 puts the clock at 15:59. Bars of one minute have no
        // later minute to move to, so the request stands.
        return minutes > 1 ? PlayToTime::AtNewYork(barTime + COleDateTimeSpan(0, 0, minutes - 1, 0)) : requested;
    }
    if (forex)
        return m_host.GetServerClock();
    PlayToTime latest = requested;
    // A clock at 16:05 that is asked for 09:30 of the same last bar stays at 16:05, unless the
    // caller lets the current date go.
    if (!letGoOfCurrent)
        latest = Later(latest, CurrentClockTime());
    if (GetPlaybackCommand() == ID_PLAYBACK_AUTOFOLLOW_CMD)
        latest = Later(latest, m_host.GetServerClock());
    return latest;
}

// The requested date is a lower bound: the clock is sent to it or to the newest bar of the charts,
// whichever is later.
void PlaybackClock::PlayToLatestBar(const COleDateTime& requested, int accountMode)
{
    COleDateTime latest = requested;
    for (const std::shared_ptr<CChart>& chart : m_host.GetChartsSnapshot()) {
        const ExchangeCalendar clock = chart->ExchangeClock();
        const auto bars = chart->Bars();
        if (bars->empty())
            continue;
        const COleDateTime newest = clock.ToNewYork(bars->back().GetDate());
        if (newest > latest)
            latest = newest;
    }
    SetPlayToDate(latest, accountMode);
}

void PlaybackClock::OnMinuteTimer()
{
    // The playback command is not looked at here, and a later date the clock stands at is not let
    // go.
    MoveTo(m_host.GetServerClock(), 0, false);
}

void PlaybackClock::FollowMarketClock()
{
    if (GetPlaybackCommand() != ID_PLAYBACK_AUTOFOLLOW_CMD)
        return;
    // A stock book's daily clock never goes back by itself (the later of the
    // two dates stands): the date it started at is let go.
    MoveTo(m_host.GetServerClock(), 0, true);
}

void PlaybackClock::InvalidateCharts()
{
    // Charts hidden by solo mode get the flag too, though only the shown ones are redrawn now.
    for (const std::shared_ptr<CChart>& chart : m_host.GetChartsSnapshot())
        chart->SetScrollToEnd(true);
    RedrawShownCharts();
}

void PlaybackClock::CenterCharts(bool activeOnly)
{
    const bool soloMode = m_host.GetSoloChartId() >= 0;
    // Solo mode, the caller's wish or a held Ctrl key each limit the centring to the active chart;
    // without an active chart nothing happens.
    if (soloMode || activeOnly || Services::Keyboard().IsDown(VK_CONTROL)) {
        if (const std::shared_ptr<CChart> active = m_host.GetActiveChart()) {
            active->SetScrollToEnd(true);
            active->MutablePrefs().BOOL_CHART_SCALE_AUTO = true;
            m_host.RedrawChart(active->GetChartId());
        }
        return;
    }
    for (const std::shared_ptr<CChart>& chart : m_host.GetChartsSnapshot()) {
        chart->SetScrollToEnd(true);
        chart->MutablePrefs().BOOL_CHART_SCALE_AUTO = true;
    }
    // The layout hint goes out once the charts have their new settings, and before the redraw that
    // shows them.
    m_host.UpdateAllViews(kHintClockRedrawLayout, nullptr);
    m_host.RedrawChart(-1);
}
