/*
 * Maps a connection state to its log word and online status code, and squeezes state and code into
 * 32 bits. Unpack must mirror Pack's layout, because KDSConnection::Status() rebuilds both from
 * one atomic word.
 */
#include "marketdata/connection/KDSConnectionState.h"

const char* ConnectionStateWord(KDSConnectionState state)
{
    switch (state) {
    case KDSConnectionState::Disconnected: return "DISCONNECTED";
    case KDSConnectionState::Connecting: return "CONNECTING";
    case KDSConnectionState::LoggingOn: return "LOGGING ON";
    case KDSConnectionState::LoggedOn: return "LOGGED ON";
    case KDSConnectionState::Reconnecting: return "RECONNECTING";
    case KDSConnectionState::OfflineByChoice: return "OFFLINE BY CHOICE";
    }
    // Reached only by a value outside the enum, which Unpack's unchecked cast can yield.
    return "?";
}

std::uint32_t KDSConnectionStatus::Pack() const
{
    // The mask keeps a negative code's sign bits out of the state half; LoggedOn (3) with 102
    // gives 0x00030066.
    return (static_cast<std::uint32_t>(state) << 16) | static_cast<std::uint32_t>(online & 0xFFFF);
}

KDSConnectionStatus KDSConnectionStatus::Unpack(std::uint32_t packed)
{
    return KDSConnectionStatus{static_cast<KDSConnectionState>(packed >> 16), static_cast<int>(packed & 0xFFFF)};
}

int OnlineStatusOf(KDSConnectionState state, int reason)
{
    switch (state) {
    case KDSConnectionState::Disconnected:
        // A reason outside this range is replaced, so 102 passed here shows as 100.
        return reason >= ONLINE_DUPLICATE && reason <= ONLINE_NOT_CONNECTED ? reason : ONLINE_NOT_CONNECTED;
    case KDSConnectionState::Connecting:
    case KDSConnectionState::LoggingOn: return ONLINE_CONNECTING;
    case KDSConnectionState::LoggedOn:
        return reason == ONLINE_UPDATE_AVAILABLE ? ONLINE_UPDATE_AVAILABLE : ONLINE_LOGGED_ON;
    case KDSConnectionState::Reconnecting:
    case KDSConnectionState::OfflineByChoice: return ONLINE_NOT_CONNECTED;
    }
    return ONLINE_NOT_CONNECTED;
}
