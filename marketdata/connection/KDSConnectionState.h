// The states of the data-server connection and what each shows the rest of
// the program: the online status code (GetStatus, the status message's
// wParam) and whether the status message says the client connects again by
// itself (its lParam).
//
//   Disconnected    no connection; the status is 100, or the server's reason
//                   for ending the session (95 to 99)
//   Connecting      the user's logon: looking up the name and connecting (101)
//   LoggingOn       the user's logon: connected, the logon request sent (101)
//   LoggedOn        102, or 103 when a newer program is offered
//   Reconnecting    a logged-on connection was lost (or dropped as silent):
//                   waiting, connecting and logging on again by itself (100,
//                   announced as such)
//   OfflineByChoice the user chose to work offline (100)
#pragma once

#include "marketdata/KDSStatus.h"

#include <cstdint>

enum class KDSConnectionState : int {
    Disconnected,
    Connecting,
    LoggingOn,
    LoggedOn,
    Reconnecting,
    OfflineByChoice,
};

// "DISCONNECTED", "CONNECTING", ... for the debug log and test messages.
const char* ConnectionStateWord(KDSConnectionState state);

struct KDSConnectionStatus {
    KDSConnectionState state = KDSConnectionState::Disconnected;
    int online = ONLINE_NOT_CONNECTED;  // OnlineStatus

    // lParam of the status message.
    long MessageParam() const { return state == KDSConnectionState::Reconnecting ? kStatusReconnecting : 0; }
    bool IsLoggedOn() const { return state == KDSConnectionState::LoggedOn; }
    // Whether the client means to be on line: logging on, logged on or
    // connecting again ("Work Offline" then ends it).
    bool IsOnlineByIntent() const
    {
        return state == KDSConnectionState::Connecting || state == KDSConnectionState::LoggingOn ||
               state == KDSConnectionState::LoggedOn || state == KDSConnectionState::Reconnecting;
    }
    bool operator==(const KDSConnectionStatus&) const = default;

    // Both in one word, so that a reader on another thread never sees a
    // state with the status code of another.
    std::uint32_t Pack() const;
    static KDSConnectionStatus Unpack(std::uint32_t packed);
};

// The status code a state shows; `reason` is the code of a Disconnected or
// LoggedOn state (others have only one).
int OnlineStatusOf(KDSConnectionState state, int reason);
