// The time-outs of one connection, as plain arithmetic on the loop's clock:
//
//  - a record begun and not finished within the stall time: the server has
//    stopped in the middle of a record;
//  - a logon or keep-alive not answered within the stall time: the server
//    has stopped while it owes an answer, or (part of a record came) sends
//    too slowly or stopped in the middle of a record;
//  - nothing at all received for the keep-alive period plus a margin while
//    logged on: time to probe the server at once (its answer, or the lack of
//    one, then decides).
//
// While the reader has stopped reading because the response worker is
// behind, nothing counts against the server; reading again restarts every
// wait from then.
//
//   watchdog.Start(now);  watchdog.OnBytes(now, assembler.Held(), completed);
//   timers.Arm(KDSTimer::Watch, watchdog.NextCheck());
//   switch (watchdog.Check(now)) { ... }
#pragma once

#include <chrono>

class KDSWatchdog {
public:
    using Clock = std::chrono::steady_clock;
    using TimePoint = Clock::time_point;
    using Duration = Clock::duration;

    enum class Verdict {
        None,
        Probe,            // silent for the idle limit: ask the server something
        StalledInRecord,  // stopped in the middle of a record, or sends too slowly
        StalledOwing,     // sent nothing while an answer is owed
    };

    struct Limits {
        Duration stall{std::chrono::seconds(30)};
        Duration idle{std::chrono::minutes(8) + std::chrono::seconds(30)};
    };

    void SetLimits(const Limits& limits) { m_limits = limits; }
    const Limits& GetLimits() const { return m_limits; }

    // A new connection is up: nothing held, nothing owed.
    void Start(TimePoint now);
    // Bytes arrived; `held` bytes of an unfinished record remain, `completed`
    // says whether a record was finished among them.
    void OnBytes(TimePoint now, std::size_t held, bool completed);
    // A request that the server answers went out (the first one owed counts).
    void OnAnswerOwed(TimePoint now);
    // A whole record arrived: nothing is owed any more.
    void OnRecord();
    // Probing for silence only while logged on.
    void SetProbing(bool probing) { m_probing = probing; }
    void Pause(bool paused, TimePoint now);
    bool Paused() const { return m_paused; }

    // When Check has something to say at the earliest; TimePoint::max() for never.
    TimePoint NextCheck() const;
    // What is due at `now`. A probe is said once per silence; the answer it
    // is owed then takes over.
    Verdict Check(TimePoint now);

private:
    Limits m_limits;
    bool m_paused = false;
    bool m_probing = false;
    bool m_probed = false;
    TimePoint m_lastReceived{};
    TimePoint m_recordBegun{};
    bool m_holding = false;
    TimePoint m_owedSince{};
    bool m_owing = false;
};
