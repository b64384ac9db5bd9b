/*
 * Checks the application object and the book document at their edges: the app mode with and
 * without an application, requests refused while nothing can carry them, messages posted to the
 * main window, and charts found, redrawn and deleted by id. The application tests build a QRNApp
 * on the stack, so its end restores the defaults. The document test adds a Recorder as a view and
 * reads back the hints and chart ids it was sent. The active document, the route handler and the
 * data folder could outlive a test, so they have to be cleared before it ends.
 */
#include "chart/Chart.h"
#include "foundation/DataFolder.h"
#include "marketdata/KDSRequest.h"
#include "marketdata/MarketDataRequests.h"
#include "marketdata/QRNWorkerThreads.h"
#include "marketdata/YQ.h"
#include "platform/framework/MessageTarget.h"
#include "platform/framework/ScriptedMessageBox.h"
#include "platform/framework/Services.h"
#include "shell/QRN.h"
#include "shell/QRNDoc.h"
#include "shell/QRNDocView.h"
#include "tests/support/TestData.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

class Recorder : public QRNDocView {
public:
    void OnUpdate(QRNDocView*, long hint, void*) override { hints.push_back(hint); }
    void DrawChart(int id) override { drawn.push_back(id); }
    std::vector<long> hints;
    std::vector<int> drawn;
};

} // namespace

TEST(QRNApp, ModeIsStocksWithoutAnApplication)
{
    EXPECT_EQ(QRNApp::Get(), nullptr);
    EXPECT_EQ(QRNApp::GetAppMode(), 0);
    {
        QRNApp app;
        EXPECT_EQ(QRNApp::Get(), &app);
        app.SetAppMode(1);
        EXPECT_EQ(QRNApp::GetAppMode(), 1);
        EXPECT_EQ(GetSettingsAppMode(), 1) << "the settings file follows the mode";
    }
    EXPECT_EQ(QRNApp::GetAppMode(), 0);
    EXPECT_EQ(QRNApp::Get(), nullptr);
}

TEST(QRNApp, PipSpreadsAreCaseSensitive)
{
    QRNApp app;
    app.SetPipSpread("EURUSD", 3);
    EXPECT_EQ(app.GetPipSpread("EURUSD"), 3);
    EXPECT_EQ(app.GetPipSpread("eurusd"), 0);
    EXPECT_EQ(app.GetPipSpread("IBM"), 0);
}

TEST(QRNApp, RequestsWaitForTheWriterThread)
{
    QRNApp app;
    KDSRequest request;
    // False means nobody took the record. It lies on this test's stack, so the application must
    // neither keep nor delete it.
    EXPECT_FALSE(app.PostKDSRequest(KDS_REQUEST_DAILY, &request)) << "the caller keeps the record";
}

TEST(QRNApp, WebRequestsGoNowhereWhileTheDataServerIsOffLine)
{
    QRNApp app;
    // The handler is one for the whole program and refers to this local list, so it is taken out
    // again before the list goes.
    std::vector<int> routed;
    api::YQ::SetRouteHandler([&](int kind, const std::string&) {
        routed.push_back(kind);
        return true;
    });
    MarketDataRequests& market = app.MarketData();
    EXPECT_FALSE(market.StopQuotes("IBM", 0));
    EXPECT_FALSE(market.RequestSymbolDetails("IBM"));
    EXPECT_FALSE(market.RequestLookup("IBM"));
    EXPECT_TRUE(routed.empty());
    app.GetDataServer()->SetStatus(KDS_STATUS_LOGGED_ON);
    EXPECT_TRUE(market.RequestLookup("IBM"));
    api::YQ::SetRouteHandler({});
    EXPECT_EQ(routed, std::vector<int>{KDS_REQUEST_LOOKUP});
}

TEST(QRNApp, MessagesReachTheRegisteredMainWindow)
{
    QRNApp app;
    EXPECT_FALSE(app.PostToMainWnd(WM_USER + 5, 1, 2));
    MessageTarget main;
    std::vector<LPARAM> received;
    main.SetHandler(WM_USER + 5, [&](Message& m) -> LRESULT {
        received.push_back(m.lParam);
        return 0;
    });
    app.SetMainWnd(&main);
    EXPECT_TRUE(app.PostToMainWnd(WM_USER + 5, 1, 2));
    // Posting only queues the message; the handler runs when the event loop does.
    QCoreApplication::processEvents();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], 2);
    // The window was declared after the application and is destroyed first, so the application
    // must forget it here.
    app.SetMainWnd(nullptr);
}

TEST(QRNDoc, ChartsByIdAndViews)
{
    qrn::test::TempDir dir;
    SetDataFolderOverride(dir.Path());
    {
        QRNDoc doc;
        EXPECT_EQ(GetSafeActiveDocument(), nullptr);
        QRNDoc::SetActiveDocument(&doc);
        EXPECT_EQ(GetSafeActiveDocument(), &doc);
        Recorder view;
        doc.AddView(&view);

        auto a = std::make_shared<CChart>(true);
        auto b = std::make_shared<CChart>(true);
        doc.AddChart(a);
        doc.AddChart(b);
        EXPECT_EQ(doc.GetActiveChartIndex(), a->GetChartId());
        EXPECT_EQ(doc.GetChart(b->GetChartId()), b);
        EXPECT_EQ(doc.GetChart(-1), nullptr);

        a->Bars()->push_back(PriceBar(2008, 3, 3, 9, 30, 0, 1, 1, 1, 1, 0, 0, 10000));
        // The later bar is in the second chart while the first is active, so the latest bar has to
        // be sought across all charts.
        b->Bars()->push_back(PriceBar(2008, 3, 7, 9, 30, 0, 1, 1, 1, 1, 0, 0, 10000));
        QRNApp app;  // without the application object the clock stands still
        // Stopped: a book following the market would stand at today's clock.
        doc.SetPlaybackCommand(ID_PLAYBACK_STOP);
        doc.Clock().AssignPlayToDate(COleDateTime(2008, 3, 1, 0, 0, 0));
        doc.PlayToLatestBar(COleDateTime(2008, 3, 1, 0, 0, 0));
        EXPECT_EQ(doc.GetPlayToDate().NewYork(), COleDateTime(2008, 3, 7, 9, 30, 0));

        view.hints.clear();  // the clock's own hints
        doc.UpdateAllViews(nullptr, HINT_ACCOUNT_CHANGED);
        ASSERT_EQ(view.hints.size(), 1u);
        EXPECT_EQ(view.hints[0], HINT_ACCOUNT_CHANGED);
        doc.RedrawChart(-1);
        // -1 becomes one DrawChart call per chart here.
        EXPECT_EQ(view.drawn.size(), 2u);

        ScriptedMessageBox boxes;
        ScopedService installed(static_cast<IMessageBox&>(boxes));
        // One answer is scripted for two delete calls; the second finds no chart and must not ask.
        boxes.AnswerCaption("Delete Chart", IDYES);
        EXPECT_TRUE(doc.DeleteChart(a->GetChartId(), 0));
        EXPECT_FALSE(doc.DeleteChart(a->GetChartId(), 0)) << "no chart, no question";
        EXPECT_EQ(boxes.ShownCount(), 1u);
        EXPECT_EQ(doc.GetActiveChartIndex(), b->GetChartId());
        EXPECT_TRUE(doc.IsModified());
    }
    EXPECT_EQ(GetSafeActiveDocument(), nullptr) << "a book that goes is no longer active";
    SetDataFolderOverride("");
}
