// Fixtures of the bar-building, request and live-update tests: the chart
// fixture with a recording request sink, a scripted message box and
// recorders of the messages posted to the main window.
#pragma once

#include "chart/ChartMessages.h"
#include "marketdata/KDSRequest.h"
#include "marketdata/QRNWorkerThreads.h"
#include "marketdata/YQ.h"
#include "platform/framework/ScriptedMessageBox.h"
#include "platform/framework/Services.h"
#include "tests/chart/ChartTestSupport.h"
#include "tests/support/DailyHistory.h"

#include <QCoreApplication>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace qrn::test {

// Keeps the record by value, so a test can read it after the posted request has been freed.
struct PostedRequest {
    int kind = 0;
    KDSRequest record;
};

struct PostedMessage {
    UINT id = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// Records what the code under test sends out, in the order it arrives. The handlers capture this
// fixture, so TearDown must detach them before it is destroyed.
class BarBuildFixture : public ChartFixture {
protected:
    void SetUp() override
    {
        ChartFixture::SetUp();
        boxes = std::make_unique<ScriptedMessageBox>();
        // Set returns the box that was in place. It is kept as a plain pointer, not owned, and put
        // back in TearDown while the scripted box still exists.
        previousBoxes = Services::Set(boxes.get());
        for (UINT id : {RWM_UDAV, RWM_SET_CHART_TYPE, RWM_REBUILD_CHART}) {
            // Replaces the window's handling of these three messages: they are noted and answered
            // with 0, and nothing else is done here.
            mainWnd->SetHandler(id, [this](Message& m) -> LRESULT {
                messages.push_back({m.id, m.wParam, m.lParam});
                return 0;
            });
        }
        api::YQ::SetHistoryHandler([this](const api::YQ::HistoryRequest& r) {
            history.push_back(r);
            // Returning true reports the request as taken, though no history is fetched.
            return true;
        });
        api::YQ::SetRouteHandler([this](int kind, const std::string& symbol) {
            routed.emplace_back(kind, symbol);
            return true;
        });
    }
    void TearDown() override
    {
        api::YQ::SetHistoryHandler({});
        api::YQ::SetRouteHandler({});
        // Cleared even if the test never called AcceptRequests, because a sink left behind would
        // hold a dangling pointer to this fixture.
        app->SetKDSRequestSink({});
        Services::Set(previousBoxes);
        ChartFixture::TearDown();
    }

    // Requests posted to the data server are kept (and freed) here.
    void AcceptRequests()
    {
        app->SetKDSRequestSink([this](int kind, KDSRequest* request) {
            // The sink takes ownership of the raw pointer. The copy is made on the next line,
            // before the owner frees the request at the end of the call.
            std::unique_ptr<KDSRequest> owned(request);
            requests.push_back({kind, *owned});
            return true;
        });
    }

    // Gives the recorded messages of one id in order of arrival. The record is not emptied, so a
    // second call returns the earlier ones again along with any new ones.
    std::vector<PostedMessage> Delivered(UINT id)
    {
        // Posted messages wait in Qt's queue. Without this pass the handlers may not have run yet
        // and the list could come back short.
        QCoreApplication::processEvents();
        std::vector<PostedMessage> out;
        for (const PostedMessage& m : messages) {
            if (m.id == id)
                out.push_back(m);
        }
        return out;
    }

    std::unique_ptr<ScriptedMessageBox> boxes;
    IMessageBox* previousBoxes = nullptr;
    std::vector<PostedMessage> messages;
    std::vector<PostedRequest> requests;
    std::vector<api::YQ::HistoryRequest> history;
    std::vector<std::pair<int, std::string>> routed;
};

// Builds a bar around one price: a close of 10 gives open 10, high 10.5 and low 9.5.
inline PriceBar Minute(int y, int mo, int d, int h, int mi, double close, int64_t volume = 100)
{
    PriceBar b;
    b.SetDateTime(COleDateTime(y, mo, d, h, mi, 0));
    b.SetOpen(close).SetHigh(close + 0.5).SetLow(close - 0.5).SetClose(close).SetVolume(volume).SetSplitFactor(10000);
    return b;
}

inline std::string TimeText(const PriceBar& bar)
{
    return bar.GetDate().Format("%Y-%m-%d %H:%M:%S");
}

// Turns bars into text so that a test can compare a whole list at once and read the mismatch.
inline std::vector<std::string> Times(const std::vector<PriceBar>& bars)
{
    std::vector<std::string> out;
    for (const PriceBar& b : bars)
        out.push_back(TimeText(b));
    return out;
}


// The daily history, dated at midnight, with split factor 10000.
inline std::vector<PriceBar> LoadGoogDaily()
{
    return LoadDailyHistory(10000);
}

} // namespace qrn::test
