// Starts the stand-in data server and web service on the ports they are
// configured with or, when one of those is taken by another program, on free
// ports the system picks, and tells which ports they got in lines a shell
// script can read.
//
//   std::string error;
//   auto server = standin::StartKdsStandin(config, market, script, &error);
//   auto web = standin::StartWebStandin(webConfig, market, &error);
//   std::string lines = standin::PortAnnouncement(*server, web.get());
//   // QRN_KDS_STOCKS_PORTS=60185,60187,60188
//   // QRN_KDS_FOREX_PORT=60186
//   // QRN_YQ_HOST=127.0.0.1:60190
#pragma once

#include "standin/KdsStandin.h"
#include "standin/WebStandin.h"

#include <memory>
#include <string>

namespace standin {

// The data server serving on its configured ports, or on free ones when a
// configured port cannot be bound (`note`, when given, then says which port
// was taken); null, with the reason in `error`, when it cannot listen at all.
std::unique_ptr<KdsStandin> StartKdsStandin(const KdsStandin::Config& config, std::shared_ptr<SampleMarket> market,
                                            const KdsScript& script, std::string* error, std::string* note = nullptr);

// The same for the web service.
std::unique_ptr<WebStandin> StartWebStandin(const WebStandin::Config& config, std::shared_ptr<SampleMarket> market,
                                            std::string* error, std::string* note = nullptr);

// One NAME=VALUE line per setting the program reads to reach these servers:
// QRN_KDS_STOCKS_PORTS, QRN_KDS_FOREX_PORT and, with a web service,
// QRN_YQ_HOST.
std::string PortAnnouncement(const KdsStandin& server, const WebStandin* web);

// Writes the announcement to `path` whole (a temporary file renamed over
// it), so a reader never sees half of it; false when it cannot.
bool WritePortAnnouncement(const std::string& path, const std::string& text);

} // namespace standin
