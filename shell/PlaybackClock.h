// The book's simulation clock and its playback: the play-to date every chart
// shows its bars up to, the fourteen playback commands that move it, and the
// timer that plays the book forwards or backwards one bar of the active chart
// per tick.
//
// Everything runs on the user-interface thread; the date itself may be read
// from any thread. A chart's displayed series is read only under its lock,
// and no lock is held while the clock calls out to its host.
#pragma once

#include "platform/core/OleDateTime.h"
#include "platform/framework/TimerTable.h"

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class CChart;

// A time of the book's clock: New York's wall clock, as the bars and the
// book show it, and the moment in UTC it stands for, by which the clock
// judges what is later (New York's clock repeats an hour each autumn).
struct PlayToTime {
    COleDateTime newYork;
    COleDateTime utc;

    // The moment of a New York wall-clock time (a time met twice reads as
    // its first occurrence).
    static PlayToTime AtNewYork(const COleDateTime& newYork);
    bool IsLaterThan(const PlayToTime& other) const { return utc > other.utc; }
};

// Playback commands (their command ids).
enum PlaybackCommandId : int {
    ID_PLAYBACK_PLAY_TO_DATE = 32875,
    ID_PLAYBACK_BEGINNING = 32876,
    ID_PLAYBACK_JUMP_BACK = 32877,
    ID_PLAYBACK_STEP_BACK = 32878,
    ID_PLAYBACK_REWIND = 32879,
    ID_PLAYBACK_REVERSE_PLAY = 32880,
    ID_PLAYBACK_AUTOFOLLOW_CMD = 32881,
    ID_PLAYBACK_STOP = 32882,
    ID_PLAYBACK_PLAY = 32883,
    ID_PLAYBACK_FAST_FORWARD = 32884,
    ID_PLAYBACK_STEP_FORWARD = 32885,
    ID_PLAYBACK_JUMP_FORWARD = 32886,
    ID_PLAYBACK_PLAY_TO_END = 32887,
    ID_PLAYBACK_CENTER = 32888,
};

constexpr UINT_PTR kPlaybackTimerId = 2300;
constexpr UINT kPlaybackPeriodMs = 500;
constexpr UINT kPlaybackFastPeriodMs = 142;
constexpr int kPlaybackJumpBars = 20;

constexpr char kBuySignalSound[] = "QRNKV_MarketBuySignal";
constexpr char kSellSignalSound[] = "QRNKV_MarketSellSignal";

// Update hints the clock sends.
constexpr long kHintClockAccount = 0x400;
constexpr long kHintClockChartList = 0x800;
constexpr long kHintClockRedrawLayout = 0x20;

// What the clock needs of the book around it.
class PlaybackHost {
public:
    virtual ~PlaybackHost() = default;
    // Whether the application object exists (without it the date stays).
    virtual bool HasApplication() const = 0;
    virtual int GetAppMode() const = 0;  // 0 stocks, 1 forex
    virtual std::shared_ptr<CChart> GetActiveChart() const = 0;
    virtual std::vector<std::shared_ptr<CChart>> GetChartsSnapshot() const = 0;
    virtual int GetSoloChartId() const = 0;  // -1 in grid mode
    // The market's clock in New York time, as the bars are (the data
    // server's once a logon has set it).
    virtual COleDateTime GetServerTime() const = 0;
    // The same clock read once as wall clock and moment; by default the
    // moment New York's wall clock names.
    virtual PlayToTime GetServerClock() const { return PlayToTime::AtNewYork(GetServerTime()); }
    // Rebuilds the chart's displayed bars up to the clock.
    virtual void RefreshChartData(CChart& chart) = 0;
    // Brings the account to the simulation time; mode 0 lets it skip a time
    // it already reached.
    virtual void UpdateAccount(const COleDateTime& time, int mode) = 0;
    virtual void UpdateAllViews(long hint, int* arg) = 0;
    // Redraws one chart, or every chart for -1.
    virtual void RedrawChart(int chartId) = 0;
    // The main frame shows the playback command on its Autofollow buttons.
    virtual void ShowPlaybackCommand(int command) = 0;
    // Asks for a play-to date (the date and time picker); nullopt on Cancel.
    virtual std::optional<COleDateTime> PickPlayToDate(const COleDateTime& current) = 0;
};

class PlaybackClock {
public:
    // The play-to date starts at the host's server clock.
    explicit PlaybackClock(PlaybackHost& host);
    PlaybackClock(const PlaybackClock&) = delete;
    PlaybackClock& operator=(const PlaybackClock&) = delete;

    // A new or reset book: Autofollow, no step. A running timer keeps running
    // (it steps by 0 bars until a command stops it).
    void Reset();

    // One of the commands 32875 to 32888; anything else does nothing.
    void PlaybackCommand(int command);
    // One tick of the playback timer.
    void OnPlaybackTimer();
    void StepPlayback(int bars);
    void SetPlayToDate(const COleDateTime& t, int accountMode);
    void PlayToLatestBar(const COleDateTime& t, int accountMode);
    // Sets every chart's re-position flag and redraws the shown charts.
    void InvalidateCharts();
    void CenterCharts(bool activeOnly);
    // Sets the clock to the market's clock.
    void OnMinuteTimer();
    // The logon has set the market's clock: a book following the market
    // stands at it, also where the clock it started at before the logon (the
    // computer's) stood later; the date it stood at is the previous one.
    // Stopped or playing books keep their date.
    void FollowMarketClock();

    COleDateTime GetPlayToDate() const;
    COleDateTime GetPreviousPlayToDate() const;
    void SetPreviousPlayToDate(const COleDateTime& t);
    // The time the account fills and values at: in Autofollow and forex mode
    // the server's clock to the minute, else the play-to date.
    COleDateTime GetSimulationTime() const;
    int GetPlaybackCommand() const;
    int GetPlaybackStep() const;
    // The command field only: no timer, no redraw.
    void SetPlaybackCommand(int command);
    // Sets the date as it stands, without moving charts or the account (a book
    // taking over its clock).
    void AssignPlayToDate(const COleDateTime& t);

    const TimerTable& Timers() const { return m_timers; }

private:
    void StartTimer(int step, UINT periodMs, int command);
    void KillTimer();
    void SetCommand(int command);
    void Autofollow();
    void PlayToEnd();
    void GoToBeginning();
    void StepForwardCommand(int bars);
    void RedrawShownCharts();
    // Moves the clock to the time the active chart makes of `requested`;
    // `letGoOfCurrent` lets a later date the clock stands at go.
    void MoveTo(const PlayToTime& requested, int accountMode, bool letGoOfCurrent);
    PlayToTime AdjustedPlayToDate(const PlayToTime& requested, bool letGoOfCurrent) const;
    PlayToTime CurrentClockTime() const;
    void KeepBarInView(CChart& chart, const COleDateTime& t, bool active);

    PlaybackHost& m_host;
    TimerTable m_timers;
    mutable std::mutex m_lock;  // guards the fields below
    COleDateTime m_playToDate;
    COleDateTime m_playToUtc;  // the moment the play-to date stands for
    COleDateTime m_previousPlayToDate;
    int m_command = ID_PLAYBACK_AUTOFOLLOW_CMD;
    int m_step = 0;
};
