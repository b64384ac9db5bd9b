/*
 * Builds the connection's settings from the defaults, the stored preference and the environment,
 * and reads port lists from text.
 */
#include "marketdata/connection/KDSClientConfig.h"

#include "foundation/PreferenceStore.h"

#include <cstdlib>

KDSClientConfig KDSClientConfig::FromSettings()
{
    KDSClientConfig config;
    std::string host;
    if (GetPrefString("KDS_SERVER_HOST", host) && !host.empty())
        config.host = host;
    else if (const char* env = std::getenv("QRN_KDS_HOST"); env && *env)
        config.host = env;
    // Ports of a server run beside the program (several stand-ins on one machine).
    if (const char* env = std::getenv("QRN_KDS_STOCKS_PORTS"); env && *env) {
        // A list with a bad item comes back empty and leaves the default ports in place.
        std::vector<std::uint16_t> ports = ParsePortList(env);
        if (!ports.empty())
            config.stocksPorts = std::move(ports);
    }
    if (const char* env = std::getenv("QRN_KDS_FOREX_PORT"); env && *env) {
        std::vector<std::uint16_t> ports = ParsePortList(env);
        if (ports.size() == 1)
            config.forexPort = ports.front();
    }
    return config;
}

std::vector<std::uint16_t> ParsePortList(const std::string& text)
{
    std::vector<std::uint16_t> ports;
    std::size_t at = 0;
    // The end of the text also ends an item, so "60185," has a second, empty item at position 6
    // and is refused, as is an empty text. Leading blanks pass, since strtol skips them; trailing
    // ones do not.
    while (at <= text.size()) {
        std::size_t end = text.find(',', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string item = text.substr(at, end - at);
        char* stop = nullptr;
        const long port = std::strtol(item.c_str(), &stop, 10);
        if (item.empty() || *stop != '\0' || port < 1 || port > 65535)
            return {};
        ports.push_back(static_cast<std::uint16_t>(port));
        at = end + 1;
    }
    return ports;
}
