// A book of two charts opened in the program, clicked, dragged and scrolled
// with the mouse, and the chart view compared with its golden picture.
//
// The picture is the same on every run: the stand-in serves only fixed sample
// history (GOOG as published and QRNB, GOOG's prices mirrored) and sends no
// live ticks, the window is given a fixed size, and the compared region holds
// no clock. Regenerate the golden after a deliberate change (look at it before
// committing it):
//
//     QRN_UPDATE_GOLDENS=1 ./build/test/tests/test_whole --gtest_filter='GoldenChartView*'
#include "chart/Chart.h"
#include "foundation/DataFolder.h"
#include "platform/core/ClassicNumbers.h"
#include "shell/QRN.h"
#include "shell/QRNDoc.h"
#include "tests/painter/support/GoldenImage.h"
#include "tests/whole/WholeProgram.h"

#include <gtest/gtest.h>

#include <QThread>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

// A tick period far beyond the test's length: no live tick changes a bar.
constexpr int kNoTicks = 100000000;
constexpr int kWindowWidth = 1100;
constexpr int kWindowHeight = 640;

// One line of the sample history with every price p replaced by 10,000 / p
// (high and low trade places); empty for the header or a damaged line.
std::string MirroredLine(const std::string& line)
{
    int y = 0, m = 0, d = 0;
    double o = 0, h = 0, l = 0, c = 0, adj = 0;
    long long v = 0;
    if (qrn::ClassicSscanf(line.c_str(), "%d-%d-%d,%lf,%lf,%lf,%lf,%lld,%lf", &y, &m, &d, &o, &h, &l, &c, &v, &adj) != 9 ||
        o <= 0 || h <= 0 || l <= 0 || c <= 0)
        return {};
    char text[160];
    qrn::ClassicSnprintf(text, sizeof text, "%04d-%02d-%02d,%.2f,%.2f,%.2f,%.2f,%lld,%.2f", y, m, d, 1e4 / o, 1e4 / l,
                  1e4 / h, 1e4 / c, v, 1e4 / c);
    return text;
}

// The stand-in's history folder: GOOG as published and QRNB mirrored from it.
bool WriteSampleHistory(const std::string& folder)
{
    std::ifstream goog(std::string(QRN_STANDIN_DATA) + "/GOOG-daily.csv");
    std::ofstream copy(folder + "/GOOG-daily.csv");
    std::ofstream mirrored(folder + "/QRNB-daily.csv");
    mirrored << "Date,Open,High,Low,Close,Volume,AdjClose\n";
    std::string line;
    int bars = 0;
    while (std::getline(goog, line)) {
        copy << line << '\n';
        const std::string other = MirroredLine(line);
        if (!other.empty()) {
            mirrored << other << '\n';
            ++bars;
        }
    }
    return bars > 1000 && copy.good() && mirrored.good();
}

// Daily candles of GOOG beside weekly bars of QRNB, saved as a book.
std::string WriteTwoChartBook(const std::string& folder)
{
    SetDataFolderOverride(folder);
    std::string path = folder + "/two-charts.QRNKV";
    {
        QRNApp app;
        QRNDoc book;
        const struct {
            const char* symbol;
            int timeFrame;
            int barType;
        } charts[] = {{"GOOG", TIMEFRAME_DAILY, 4}, {"QRNB", TIMEFRAME_WEEKLY, 0}};
        for (const auto& wanted : charts) {
            auto chart = std::make_shared<CChart>(true);
            chart->SetSymbol(wanted.symbol);
            chart->MutablePrefs().VAL_CHART_TYPE = wanted.timeFrame;
            chart->MutablePrefs().VAL_CHART_TIC_TYPE[wanted.timeFrame] = wanted.barType;
            book.AddChart(chart);
            book.AddChartToGrid(chart->GetChartId());
        }
        book.SetSoloChartId(-1);
        if (!book.SaveBook(path))
            path.clear();
    }
    SetDataFolderOverride("");
    return path;
}

// The picture once it has stopped changing; null when it keeps changing.
QImage SettledScreenshot(XDisplay& display)
{
    QImage last = display.Screenshot();
    for (int attempt = 0; attempt < 60; ++attempt) {
        QThread::msleep(500);
        QImage now = display.Screenshot();
        if (!now.isNull() && now == last)
            return now;
        last = now;
    }
    return {};
}

// Pixels of the bars' yellow inside `rect`: none before a chart has its bars.
int YellowPixels(const QImage& image, const QRect& rect)
{
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            count += qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) < 60 ? 1 : 0;
        }
    return count;
}

// Waits until both charts (upper and lower half of the window) show their
// bars and the picture has settled. A window changed while the bars were
// still coming would keep the charts at another scroll position.
bool WaitForBothChartsDrawn(XDisplay& display, const QRect& window)
{
    for (int attempt = 0; attempt < 30; ++attempt) {
        const QImage shot = SettledScreenshot(display);
        if (shot.isNull())
            return false;
        const QRect upper(window.left(), window.top(), window.width(), window.height() / 2);
        const QRect lower = upper.translated(0, window.height() / 2);
        if (YellowPixels(shot, upper) > 100 && YellowPixels(shot, lower) > 100)
            return true;
        QThread::msleep(500);
    }
    return false;
}

class GoldenChartView : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!WholeProgramToolsPresent())
            GTEST_SKIP() << "Xvfb, xdotool or xwd missing (scripts/setup.sh installs them)";
    }

    bool Drag(WholeProgram& program, QPoint from, QPoint to)
    {
        auto at = [](QPoint p) { return QStringList{QString::number(p.x()), QString::number(p.y())}; };
        const QPoint middle = (from + to) / 2;
        return program.Display()
            .XDoTool(QStringList{"mousemove", "--sync"} + at(from) + QStringList{"mousedown", "1", "mousemove", "--sync"} +
                     at(middle) + QStringList{"mousemove", "--sync"} + at(to) + QStringList{"mouseup", "1"})
            .has_value();
    }

    TempDir books;
    TempDir history;
};

TEST_F(GoldenChartView, TwoChartsClickedDraggedAndScrolledMatchTheGolden)
{
    ASSERT_TRUE(WriteSampleHistory(history.Path()));
    const std::string book = WriteTwoChartBook(books.Path());
    ASSERT_FALSE(book.empty());
    WholeProgram::Options options;
    options.programArguments = {QString::fromStdString(book)};
    options.tickMs = kNoTicks;
    options.plainLocale = true;
    options.standinData = history.Path();
    WholeProgram program(options);
    ASSERT_TRUE(program.Start()) << program.Failure();
    ASSERT_TRUE(program.LogOnAsDemoUser()) << program.ProgramErrors().toStdString();
    const QString frame = program.WaitForWindow("^QRN KV");
    ASSERT_FALSE(frame.isEmpty());
    ASSERT_TRUE(WaitForBothChartsDrawn(program.Display(), program.WindowGeometry(frame)))
        << "the charts never showed their bars";
    ASSERT_TRUE(program.Display().XDoTool({"windowsize", "--sync", frame, QString::number(kWindowWidth),
                                           QString::number(kWindowHeight)}));
    ASSERT_TRUE(program.Focus(frame));
    ASSERT_TRUE(program.Key("ctrl+F6"));  // the chart pane alone: no panel with its clock
    ASSERT_FALSE(SettledScreenshot(program.Display()).isNull()) << "the charts never settled";
    const QRect window = program.WindowGeometry(frame);
    ASSERT_EQ(window.size(), QSize(kWindowWidth, kWindowHeight));
    // A chart keeps the margin it was anchored with through a resize, and the
    // charts were anchored at whatever width the window had when their bars
    // came; "Center Chart" anchors them again at the window's final width.
    // The pointer then leaves the window, so that neither a tooltip nor a
    // cross-hair is drawn and the status bar reads the last bar.
    const QPoint centerChart = window.topLeft() + QPoint(1082, 485);
    const QPoint outside = window.bottomRight() + QPoint(20, 20);
    ASSERT_TRUE(program.Display().XDoTool({"mousemove", "--sync", QString::number(centerChart.x()),
                                           QString::number(centerChart.y()), "click", "1", "mousemove", "--sync",
                                           QString::number(outside.x()), QString::number(outside.y())}));
    ASSERT_FALSE(SettledScreenshot(program.Display()).isNull()) << "the charts never settled";

    const QImage opened = SettledScreenshot(program.Display()).copy(window);
    EXPECT_TRUE(MatchesGolden(opened, "two-charts-opened"));

    // Places in the window: the charts sit one above the other.
    const QPoint upperTitle = window.topLeft() + QPoint(300, 63);
    const QPoint lowerTitle = window.topLeft() + QPoint(300, 343);
    const QPoint upperPrices = window.topLeft() + QPoint(500, 180);
    const QPoint lowerPrices = window.topLeft() + QPoint(500, 470);
    auto settled = [&] { return SettledScreenshot(program.Display()).copy(window); };

    // A click on the upper chart makes it the active one.
    ASSERT_TRUE(program.Click(upperPrices.x(), upperPrices.y()));
    const QImage clicked = settled();
    EXPECT_GT(CountChangedPixels(clicked, opened, clicked.rect()), 0) << "the click changed nothing";
    // Its title bar dragged onto the lower chart's swaps the two.
    ASSERT_TRUE(Drag(program, upperTitle, lowerTitle));
    const QImage swapped = settled();
    EXPECT_GT(CountChangedPixels(swapped, clicked, QRect(0, 50, 600, 30)), 100) << "the charts were not swapped";
    // The wheel over the lower chart, then a drag across the upper chart's prices.
    ASSERT_TRUE(program.Display().XDoTool({"mousemove", "--sync", QString::number(lowerPrices.x()),
                                           QString::number(lowerPrices.y()), "click", "--repeat", "3", "--delay",
                                           "100", "5"}));
    const QImage scrolled = settled();
    EXPECT_GT(CountChangedPixels(scrolled, swapped, scrolled.rect()), 100) << "the wheel changed nothing";
    ASSERT_TRUE(Drag(program, upperPrices, upperPrices - QPoint(150, 0)));
    const QImage dragged = settled();
    EXPECT_GT(CountChangedPixels(dragged, scrolled, dragged.rect()), 100) << "the drag changed nothing";

    EXPECT_TRUE(MatchesGolden(dragged, "two-charts-after-mouse"));
    EXPECT_TRUE(program.ProgramRunning());
}

} // namespace
