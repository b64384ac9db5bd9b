// A book stand-in for the data-server client's tests: charts by id, a main
// window that records the messages it gets, and a private data folder.
#pragma once

#include "chart/Chart.h"
#include "foundation/DataFolder.h"
#include "foundation/MD5Checksum.h"
#include "marketdata_client/KDSChartFeed.h"
#include "marketdata_client/KDSClientHost.h"
#include "marketdata/QRNWorkerThreads.h"
#include "platform/framework/MessageTarget.h"
#include "shell/QRN.h"
#include "tests/standin/StandinFixture.h"
#include "tests/support/TestData.h"

#include <QCoreApplication>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qrn::test {

struct Posted {
    UINT id;
    WPARAM wParam;
    LPARAM lParam;
};

class FakeBook : public KDSClientHost {
public:
    FakeBook()
    {
        main.SetDefaultHandler([this](Message& m) -> LRESULT {
            posted.push_back(Posted{m.id, m.wParam, m.lParam});
            return 0;
        });
    }

    std::shared_ptr<CChart> AddChart(const std::string& symbol)
    {
        auto chart = std::make_shared<CChart>();
        chart->SetSymbol(symbol);
        std::lock_guard lock(m_lock);
        charts[chart->GetChartId()] = chart;
        return chart;
    }

    // Under the lock: the client's threads look charts up while a test runs.
    void ClearCharts()
    {
        std::lock_guard lock(m_lock);
        charts.clear();
    }

    std::shared_ptr<CChart> FindChartForSymbol(const std::string& symbol) override
    {
        std::lock_guard lock(m_lock);
        return FirstChartForSymbol(charts, symbol);
    }
    TargetHandle MainWindow() override { return main.Handle(); }
    TargetHandle LookupWindow() override { return lookup; }

    int Count(UINT id) const
    {
        int n = 0;
        for (const Posted& p : posted)
            n += p.id == id ? 1 : 0;
        return n;
    }

    MessageTarget main;
    TargetHandle lookup;
    std::vector<Posted> posted;  // user-interface thread only
    std::map<int, std::shared_ptr<CChart>> charts;

private:
    std::mutex m_lock;
};

// Handles this thread's messages until the condition holds or the time is up.
inline bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(5))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

inline void PumpFor(std::chrono::milliseconds span)
{
    PumpUntil([] { return false; }, span);
}

// The stand-in server, an application object in the given mode, a book and
// a client pointed at the server.
class ClientFixture : public KdsStandinFixture {
protected:
    void SetUp() override
    {
        KdsStandinFixture::SetUp();
        SetDataFolderOverride(folder.Path());
        app = std::make_unique<QRNApp>();
        client = std::make_unique<QRNWorkerThreads>(ConfigFor(*server));
        feed = std::make_unique<KDSChartFeed>(*client, book);
        client->StartRespondWorker();
    }
    void TearDown() override
    {
        feed.reset();
        client.reset();
        app.reset();
        SetDataFolderOverride({});
        KdsStandinFixture::TearDown();
    }

    KDSClientConfig ConfigFor(const standin::KdsStandin& s) const
    {
        KDSClientConfig config;
        config.host = "127.0.0.1";
        config.stocksPorts.clear();
        for (int p : s.StocksPorts())
            config.stocksPorts.push_back(static_cast<std::uint16_t>(p));
        config.forexPort = static_cast<std::uint16_t>(s.ForexPort());
        config.appMode = [] { return QRNApp::GetAppMode(); };
        return config;
    }

    void SetMode(int mode) { app->SetAppMode(mode); }

    bool LogOnDemo()
    {
        const bool connected = client->LogonKDS(standin::KdsStandin::kDemoUser,
                                                CMD5Checksum::GetMD5OfBuffer(std::string(standin::KdsStandin::kDemoPassword)));
        return connected && PumpUntil([&] { return client->IsLoggedOn(); });
    }

    // Asks the server, through the client, for a forex symbol's daily history
    // from the given day on; false when the client did not take the request.
    bool PostDailyHistory(const std::string& symbol, int year, int month, int day)
    {
        auto request = std::make_unique<KDSRequest>();
        request->SetRequestType(KDSRequest::DAILYHISTORY_FX);
        request->SetSymbol(symbol);
        request->SetDate(year, month, day);
        return client->PostKDSRequest(KDS_REQUEST_DAILY, std::move(request));
    }

    TempDir folder;
    std::unique_ptr<QRNApp> app;
    FakeBook book;
    std::unique_ptr<QRNWorkerThreads> client;
    std::unique_ptr<KDSChartFeed> feed;
};

} // namespace qrn::test
