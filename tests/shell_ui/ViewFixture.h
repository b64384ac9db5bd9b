// The chart view tests' world: a private data folder, an application object
// with its main window, an open book with a chart view of a fixed size, and
// daily charts of the shipped history placed in the book's grid.
#pragma once

#include "chart/Chart.h"
#include "platform/framework/MessageTarget.h"
#include "shell/QRN.h"
#include "shell/QRNDoc.h"
#include "shell/QRNDocView.h"
#include "shell_ui/ChartView.h"
#include "tests/support/ScopedLocale.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace qrn::test {

// A view of the book that records the hints it is told.
class HintRecorder : public QRNDocView {
public:
    void OnUpdate(QRNDocView*, long hint, void* arg) override
    {
        hints.emplace_back(hint, arg ? *static_cast<int*>(arg) : kNoArgument);
    }
    void DrawChart(int chartId) override { drawn.push_back(chartId); }
    bool Has(long hint, int argument) const
    {
        for (const auto& [h, a] : hints) {
            if (h == hint && a == argument)
                return true;
        }
        return false;
    }
    static constexpr int kNoArgument = -123456;
    std::vector<std::pair<long, int>> hints;
    std::vector<int> drawn;
};

class ViewFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A loaded daily chart of the last `bars` bars of the shipped history,
    // placed in the book's grid.
    std::shared_ptr<CChart> AddChart(int bars = 120);
    // Leaves solo mode: the grid shows every chart.
    void ShowGrid() { doc->SetSoloChartId(-1); }
    std::vector<PriceBar> History(int bars) const;

    TempDir m_dir;
    // Dates as the plain locale writes them, as the tests read them.
    ScopedLocale m_plainDates{"C", LC_TIME};
    std::unique_ptr<QRNApp> app;
    std::unique_ptr<MessageTarget> mainWnd;
    std::unique_ptr<QRNDoc> doc;
    std::unique_ptr<ChartView> view;
    HintRecorder hints;
};

} // namespace qrn::test
