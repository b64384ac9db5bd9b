// The program's market-data wiring against both stand-ins: the data server
// and the web service on loopback, an application object, a book and its
// main window's message target, and the session that joins them.
#pragma once

#include "marketdata_ui/MarketDataSession.h"
#include "platform/framework/HttpClient.h"
#include "shell/QRNDoc.h"
#include "standin/WebStandin.h"
#include "tests/marketdata/ClientTestSupport.h"

#include <chrono>
#include <memory>
#include <string>

namespace qrn::test {

class SessionFixture : public KdsStandinFixture {
protected:
    void SetUp() override
    {
        KdsStandinFixture::SetUp();
        ASSERT_TRUE(web.Start());
        SetDataFolderOverride(folder.Path());
        app = std::make_unique<QRNApp>();
        book = std::make_unique<QRNDoc>();
        QRNDoc::SetActiveDocument(book.get());
        app->SetMainWnd(&main);
        InstallMainWindowHandlers();
        MakeSession();
    }
    // The main window's own handlers, where a test wants them: installed
    // before the session's, as the program installs them.
    virtual void InstallMainWindowHandlers() {}
    // A session of the data-server stand-in and the web stand-in `service`
    // (the fixture's own when none is given).
    void MakeSession(std::chrono::milliseconds retryPeriod = std::chrono::milliseconds(300),
                     const standin::WebStandin* service = nullptr)
    {
        MarketDataSession::Config config;
        config.server.host = "127.0.0.1";
        config.server.stocksPorts.clear();
        for (int p : server->StocksPorts())
            config.server.stocksPorts.push_back(static_cast<std::uint16_t>(p));
        config.server.forexPort = static_cast<std::uint16_t>(server->ForexPort());
        config.web.host = "127.0.0.1:" + std::to_string((service ? *service : web).Port());
        config.web.http = &http;
        config.web.retryPeriod = retryPeriod;
        session = std::make_unique<MarketDataSession>(*app, *book, main, config);
    }
    void TearDown() override
    {
        session.reset();
        app->SetMainWnd(nullptr);
        QRNDoc::SetActiveDocument(nullptr);
        book.reset();
        app.reset();
        SetDataFolderOverride({});
        KdsStandinFixture::TearDown();
    }

    bool LogOnDemo(int mode)
    {
        app->SetAppMode(mode);
        const bool connected = session->DataServer().LogonKDS(
            standin::KdsStandin::kDemoUser, CMD5Checksum::GetMD5OfBuffer(std::string(standin::KdsStandin::kDemoPassword)));
        return connected && PumpUntil([&] { return session->DataServer().IsLoggedOn(); });
    }

    TempDir folder;
    standin::WebStandin web{{}, Market()};
    CurlHttpClient http;
    MessageTarget main;
    std::unique_ptr<QRNApp> app;
    std::unique_ptr<QRNDoc> book;
    std::unique_ptr<MarketDataSession> session;
};

} // namespace qrn::test
