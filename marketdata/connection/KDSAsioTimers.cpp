/*
 * Keeps one steady timer per KDSTimer value and passes an expiry on to the listener, unless that
 * timer was armed again or disarmed meanwhile.
 */
#include "marketdata/connection/KDSAsioTimers.h"

KDSAsioTimers::KDSAsioTimers(boost::asio::io_context& io)
{
    for (auto& slot : m_slots)
        slot = std::make_unique<Slot>(io);
}

KDSAsioTimers::~KDSAsioTimers() = default;

void KDSAsioTimers::Arm(KDSTimer timer, TimePoint due)
{
    Slot& slot = *m_slots[static_cast<std::size_t>(timer)];
    const std::uint64_t arming = ++slot.arming;
    slot.timer.expires_at(due);
    slot.timer.async_wait([this, timer, arming](const boost::system::error_code& error) {
        Slot& s = *m_slots[static_cast<std::size_t>(timer)];
        if (error || s.arming != arming || !m_listener)
            return;
        m_listener->OnTimer(timer);
    });
}

void KDSAsioTimers::Disarm(KDSTimer timer)
{
    Slot& slot = *m_slots[static_cast<std::size_t>(timer)];
    // Cancelling cannot recall a handler already queued with success; the changed count makes it
    // do nothing.
    ++slot.arming;
    slot.timer.cancel();
}
