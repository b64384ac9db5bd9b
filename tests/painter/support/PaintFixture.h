// The paint tests' world: a private data folder, an application object and
// an active book (the chart reads its clock), a painter host over them with
// settable key state, data-server clock and tool renderer, the fixed English
// locale texts with dates and grouped numbers as the plain locale writes them
// (the scenes' pictures were made so), and daily and intraday chart fixtures.
#pragma once

#include "chart/Chart.h"
#include "painter/ChartPainter.h"
#include "painter/PainterHost.h"
#include "tests/painter/support/PaintSurface.h"
#include "platform/framework/MessageTarget.h"
#include "shell/QRN.h"
#include "shell/QRNDoc.h"
#include "tools/DrawingTool.h"
#include "tests/support/PlainUserNumbers.h"
#include "tests/support/ScopedLocale.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace qrn::test {

// A host over the test's book and application object.
class TestPainterHost : public PainterHost {
public:
    QRNDoc* book = nullptr;  // null: no active book
    COleDateTime serverTime{2011, 1, 4, 12, 0, 0};
    std::set<int> keysDown;
    ToolPassRenderer* toolRenderer = nullptr;

    std::shared_ptr<CChart> GetChart(int chartId) const override;
    bool HasActiveBook() const override { return book != nullptr; }
    BookTime GetPlayToDate() const override;
    int GetSoloChartId() const override;
    int GetAppMode() const override;
    int GetPipSpread(const std::string& symbol) const override;
    COleDateTime GetServerTime() const override { return serverTime; }
    bool IsKeyDown(int virtualKey) const override { return keysDown.count(virtualKey) != 0; }
    ToolPassRenderer* GetToolPassRenderer() const override { return toolRenderer; }
    Account* GetAccount() const override;
    BookTime GetSimulationTime() const override;
};

// Bar i of `count` daily bars from 2010-03-15 on (weekdays): open 100 + i,
// high 101 + i, low 99 + i, close 100.5 + i; every fifth bar falls (open and
// close swapped).
std::vector<PriceBar> SyntheticDailyBars(int count);
// The last `count` bars of the shipped daily history (all when count is 0).
std::vector<PriceBar> SampleDailyBars(int count = 0);
// `count` intraday bars of `minutes` from 2011-01-04 00:00 on, a gentle wave round 1.3000.
std::vector<PriceBar> SyntheticIntradayBars(int count, int minutes);

// A drawing tool's anchor: a displayed bar and a price.
struct ToolAnchor {
    int bar;
    double price;
};

class PaintFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A daily chart of the bars in the book, loaded, at bar spacing T; the book's
    // clock stands on the last bar.
    std::shared_ptr<CChart> AddDailyChart(const std::vector<PriceBar>& bars, int tickWidth = 5,
                                          const std::string& symbol = "AAPL");
    // An intraday chart on its third time frame (15 minutes per bar).
    std::shared_ptr<CChart> AddIntradayChart(const std::vector<PriceBar>& bars, int tickWidth = 5,
                                             const std::string& symbol = "EURUSD");
    // Paints the chart once into the surface over `pane` (the whole surface when empty).
    void Paint(const CChart& chart, PaintSurface& surface, bool active = true, CPoint mouse = {-1000, -1000},
               bool solo = false, CRect pane = CRect());
    void SetAppMode(int mode);
    // A tool of the kind on the chart, anchored on the displayed bars and prices
    // given, its reference the first anchor's bar; snapped to the bars, in the pen.
    DrawingTool* AddTool(CChart& chart, int kind, const std::vector<ToolAnchor>& anchors, COLORREF color,
                         int width = 1);

    TempDir m_dir;
    ScopedLocale m_plainDates{"C", LC_TIME};
    PlainUserNumbers m_plainNumbers;
    std::unique_ptr<QRNApp> app;
    std::unique_ptr<MessageTarget> mainWnd;
    std::unique_ptr<QRNDoc> doc;
    TestPainterHost host;
};

} // namespace qrn::test
