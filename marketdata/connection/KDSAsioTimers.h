// The connection's timers on a Boost.Asio loop and the steady clock.
#pragma once

#include "marketdata/connection/KDSTimers.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>

#include <array>
#include <cstdint>
#include <memory>

class KDSAsioTimers : public KDSTimers {
public:
    explicit KDSAsioTimers(boost::asio::io_context& io);
    ~KDSAsioTimers() override;

    TimePoint Now() const override { return Clock::now(); }
    void Arm(KDSTimer timer, TimePoint due) override;
    void Disarm(KDSTimer timer) override;

private:
    struct Slot {
        explicit Slot(boost::asio::io_context& io) : timer(io) {}
        boost::asio::steady_timer timer;
        std::uint64_t arming = 0;  // a handler of an earlier arming does nothing
    };

    std::array<std::unique_ptr<Slot>, static_cast<std::size_t>(KDSTimer::Count)> m_slots;
};
