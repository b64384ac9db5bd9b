#include "standin/StandinPorts.h"

#include <cstdio>
#include <vector>

namespace standin {

namespace {

std::vector<int> AnyFreePorts(const std::vector<int>& ports)
{
    // The count is kept: {60185, 60187, 60188} becomes {0, 0, 0}.
    return std::vector<int>(ports.size(), 0);
}

// Why the configured ports and then free ones could not be had.
std::string Reasons(const std::string& configured, const std::string& free)
{
    // Two tries failing with the same text report it once; "a" and "b" give "a; b".
    return configured == free ? free : configured + "; " + free;
}

} // namespace

std::unique_ptr<KdsStandin> StartKdsStandin(const KdsStandin::Config& config, std::shared_ptr<SampleMarket> market,
                                            const KdsScript& script, std::string* error, std::string* note)
{
    // The market is shared here, not moved, because a second try still needs it.
    auto server = std::make_unique<KdsStandin>(config, market);
    server->SetScript(script);
    std::string taken;
    if (server->Start(&taken))
        return server;
    KdsStandin::Config anyPorts = config;
    anyPorts.stocksPorts = AnyFreePorts(config.stocksPorts);
    anyPorts.forexPorts = AnyFreePorts(config.forexPorts);
    // A new object starts without the script, so it is set again before Start.
    server = std::make_unique<KdsStandin>(anyPorts, std::move(market));
    server->SetScript(script);
    std::string why;
    if (!server->Start(&why)) {
        if (error)
            *error = Reasons(taken, why);
        return nullptr;
    }
    // A first try that succeeds leaves note untouched.
    if (note)
        *note = taken;
    return server;
}

std::unique_ptr<WebStandin> StartWebStandin(const WebStandin::Config& config, std::shared_ptr<SampleMarket> market,
                                            std::string* error, std::string* note)
{
    auto web = std::make_unique<WebStandin>(config, market);
    std::string taken;
    if (web->Start(&taken))
        return web;
    WebStandin::Config anyPort = config;
    anyPort.port = 0;
    web = std::make_unique<WebStandin>(anyPort, std::move(market));
    std::string why;
    if (!web->Start(&why)) {
        if (error)
            *error = Reasons(taken, why);
        return nullptr;
    }
    if (note)
        *note = taken;
    return web;
}

std::string PortAnnouncement(const KdsStandin& server, const WebStandin* web)
{
    std::string text = "QRN_KDS_STOCKS_PORTS=";
    const std::vector<int> stocks = server.StocksPorts();
    for (std::size_t i = 0; i < stocks.size(); ++i) {
        if (i > 0)
            text += ',';
        text += std::to_string(stocks[i]);
    }
    text += "\nQRN_KDS_FOREX_PORT=" + std::to_string(server.ForexPort()) + "\n";
    if (web)
        text += "QRN_YQ_HOST=" + web->BaseUrl().substr(sizeof "http://" - 1) + "\n";
    return text;
}

bool WritePortAnnouncement(const std::string& path, const std::string& text)
{
    const std::string temporary = path + ".new";
    std::FILE* file = std::fopen(temporary.c_str(), "w");
    if (!file)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // fclose comes first because it flushes buffered bytes and can itself fail; rename is reached
    // only when everything was written.
    if (std::fclose(file) != 0 || !written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace standin
