// Where the data server is and the times its connection keeps.
#pragma once

#include "marketdata/connection/KDSReconnectPolicy.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

struct KDSClientConfig {
    static constexpr const char* kDefaultHost = "127.0.0.1";

    std::string host = kDefaultHost;
    std::vector<std::uint16_t> stocksPorts{60185, 60187, 60188};
    std::uint16_t forexPort = 60186;
    // The name look-up and the connect each end after their time-out.
    std::chrono::milliseconds lookUpTimeout{10000};
    std::chrono::milliseconds connectTimeout{5000};
    // A request that cannot be handed to a peer that stops reading for this
    // long ends the connection.
    std::chrono::milliseconds sendTimeout{500};
    std::chrono::milliseconds minute{60000};         // one minute of the server clock (tests shorten it)
    // No byte for this long while a record is half read, or while the answer
    // to a logon or keep-alive is owed, ends the connection as stalled.
    std::chrono::milliseconds stallTimeout{30000};
    // Nothing received for the keep-alive period and this margin: the
    // server is asked at once whether it is still there.
    std::chrono::milliseconds keepAliveMargin{30000};
    // Connecting again after a lost connection: full-jitter back-off from the
    // first delay, doubled at every failed attempt up to the longest;
    // attempts before giving up (0: never reconnect by itself; by default it
    // goes on until logged on again or the user works offline).
    std::chrono::milliseconds reconnectFirstDelay{1000};
    std::chrono::milliseconds reconnectLongestDelay{8000};
    int reconnectAttempts = KDSReconnectPolicy::kUntilLoggedOn;
    // Data responses the response worker may be behind by before the
    // connection stops reading (about 2.3 MB of records).
    std::size_t queuedRecordLimit = 2048;
    bool forgetful = false;                          // "/forgetful": keep-alive every minute
    std::function<int()> appMode;                    // 0 stocks, 1 forex; empty: the settings' mode
    std::function<std::time_t()> wallClock;          // picks the first stocks port; empty: time()
    // Looks up the host's IPv4 addresses (dotted text); empty: the system's
    // resolver. It runs on a thread of its own and may take as long as it
    // likes: the look-up time-out ends the wait for it.
    std::function<bool(const std::string& host, std::vector<std::string>& addresses)> nameLookUp;
    std::uint32_t programVersion = 0;

    // The host named by the settings ("KDS_SERVER_HOST"), else the environment
    // (QRN_KDS_HOST), else the local stand-in; the environment may move the
    // ports (QRN_KDS_STOCKS_PORTS, QRN_KDS_FOREX_PORT).
    static KDSClientConfig FromSettings();
};

// "60185,60187": the ports of a comma-separated list; empty when any item is
// not a port number.
std::vector<std::uint16_t> ParsePortList(const std::string& text);
