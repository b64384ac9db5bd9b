// The data-server client's online status and the word the debug log shows
// for each.
#pragma once

enum OnlineStatus : int {
    ONLINE_DUPLICATE = 95,         // the same user logged on elsewhere
    ONLINE_UNKNOWN = 96,           // not authorized for this data service
    ONLINE_DISABLED = 97,          // the account is disabled
    ONLINE_BAD_LOGIN = 98,         // user name or password not accepted
    ONLINE_LATER = 99,             // try again later
    ONLINE_NOT_CONNECTED = 100,
    ONLINE_CONNECTING = 101,
    ONLINE_LOGGED_ON = 102,
    ONLINE_UPDATE_AVAILABLE = 103, // logged on, and a newer program is available
};

// lParam of RWM_KDS_RESPOND_LOGON with status 100: the client connects again
// by itself, so no question about reconnecting is needed.
constexpr long kStatusReconnecting = 1;

inline const char* OnlineStatusWord(int status)
{
    switch (status) {
    case ONLINE_DUPLICATE: return "DUPLICATE";
    case ONLINE_UNKNOWN: return "UNKNOWN";
    case ONLINE_DISABLED: return "DISABLED";
    case ONLINE_BAD_LOGIN: return "BAD LOGIN INFO";
    case ONLINE_LATER: return "LATER";
    case ONLINE_NOT_CONNECTED: return "NOT CONNECTED";
    case ONLINE_CONNECTING: return "CONNECTING";
    case ONLINE_LOGGED_ON: return "LOGGED ON";
    case ONLINE_UPDATE_AVAILABLE: return "UPDATE AVAILABLE";
    default: return "?";
    }
}

// The status an error code of any response sets; 0 for none.
inline int StatusOfErrorCode(int error)
{
    switch (error) {
    case 2: return ONLINE_DISABLED;
    case 3: return ONLINE_NOT_CONNECTED;
    case 5: return ONLINE_LOGGED_ON;
    case 6: return ONLINE_LATER;
    case 7: return ONLINE_DUPLICATE;
    default: return 0;
    }
}

// The status the error code of a logoff response sets; 0 for no change.
inline int StatusOfLogoffCode(int error)
{
    switch (error) {
    case 0:
    case 7: return 0;
    case 1: return ONLINE_LATER;
    case 2: return ONLINE_DISABLED;
    case 4: return ONLINE_UNKNOWN;
    case 404: return ONLINE_BAD_LOGIN;
    case 500: return ONLINE_LATER;
    default: return ONLINE_NOT_CONNECTED;
    }
}
