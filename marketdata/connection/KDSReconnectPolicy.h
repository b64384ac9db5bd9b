// When to connect again after a logged-on connection was lost: exponential
// back-off with full jitter. The n-th attempt of a series (n from 0) waits a
// time drawn evenly from 0 to min(longest, first * 2^n), so clients that
// lost the same server at the same instant come back spread over the whole
// window instead of all at once. A series goes on until the connection is
// logged on again (or the user ends it), unless it is given a number of
// attempts, after which it gives up.
//
// A series goes on over connections that drop again soon after logging on
// (the delays keep growing while a server flaps); a connection that stayed
// logged on for `healthyAfter` starts the next series from the first delay.
//
//   policy.OnLost(healthy);                 // a logged-on connection is gone
//   if (auto delay = policy.NextDelay()) ... // else: give up
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <random>

class KDSReconnectPolicy {
public:
    using Duration = std::chrono::milliseconds;
    // Attempts without end: the series stops only when it is forgotten.
    static constexpr int kUntilLoggedOn = -1;

    struct Limits {
        Duration first{1000};
        Duration longest{8000};
        int attempts = kUntilLoggedOn;  // 0: never connect again by itself
        std::chrono::seconds healthyAfter{60};
    };

    // A seed of 0 takes one from the system's random device, so that two
    // clients never draw the same delays.
    explicit KDSReconnectPolicy(std::uint64_t seed = 0);

    void SetLimits(const Limits& limits) { m_limits = limits; }
    const Limits& GetLimits() const { return m_limits; }

    // A logged-on connection was lost; `healthy`: it had stayed logged on
    // for healthyAfter.
    void OnLost(bool healthy);
    // The delay before the next attempt, or none when the series gives up.
    std::optional<Duration> NextDelay();
    // The user logged on or off: no series runs.
    void Forget();

    bool Active() const { return m_active; }
    int Attempts() const { return m_tries; }
    // The longest delay the next attempt may draw.
    Duration Ceiling() const;

private:
    bool AttemptsSpent() const;

    Limits m_limits;
    std::mt19937_64 m_random;
    bool m_active = false;
    int m_tries = 0;
};
