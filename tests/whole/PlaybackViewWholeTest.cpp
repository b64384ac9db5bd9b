// History playback as a user reads it: the sample book played back, through
// the chart's "Play to" entry, to a day well before its last bar. The Data tab
// opens on the rows of the bars up to that day (the later rows are blank), and
// once the window is made narrower every chart still shows its bars up to that
// day, not an empty stretch of the days after it.
#include "tests/whole/ChartCaptions.h"
#include "tests/whole/WholeProgram.h"

#include <gtest/gtest.h>

#include <QThread>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

constexpr QSize kScreen(1600, 1000);
constexpr QSize kNarrower(1100, 700);
constexpr QRgb kDataTabPicture = qRgb(0x2d, 0x6c, 0xc0);

class PlaybackViewWholeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!WholeProgramToolsPresent())
            GTEST_SKIP() << "Xvfb, xdotool or xwd missing (scripts/setup.sh installs them)";
    }
};

bool VolumeGreen(QRgb p)
{
    return qGreen(p) > 150 && qRed(p) < 100 && qBlue(p) < 100;
}

// The columns of `area` holding a volume bar: a green run taller than a line
// of the legend's green text.
int VolumeBarColumns(const QImage& shot, const QRect& area)
{
    constexpr int kTallerThanText = 15;
    int columns = 0;
    const QRect inside = area & shot.rect();
    for (int x = inside.left(); x <= inside.right(); ++x) {
        int run = 0;
        int longest = 0;
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            run = VolumeGreen(shot.pixel(x, y)) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        columns += longest >= kTallerThanText ? 1 : 0;
    }
    return columns;
}

// The charts of the window, each from its caption down to the next chart's
// caption or the window's foot.
std::vector<QRect> Charts(const QImage& shot, const QRect& window)
{
    const std::vector<QRect> captions = ChartCaptions(shot, window);
    std::vector<QRect> charts;
    for (const QRect& caption : captions) {
        int bottom = window.bottom() - 30;  // above the status bar
        for (const QRect& other : captions)
            if (other.top() > caption.top())
                bottom = std::min(bottom, other.top() - 1);
        charts.emplace_back(QPoint(caption.left(), caption.bottom() + 1), QPoint(caption.right(), bottom));
    }
    return charts;
}

// The active chart: the one under the caption of the active colour.
std::optional<QRect> ActiveChart(const QImage& shot, const std::vector<QRect>& charts)
{
    for (const QRect& chart : charts)
        if (shot.pixel(chart.left() + 1, chart.top() - 2) == kActiveCaption)
            return chart;
    return std::nullopt;
}

// The dark text of the Data list's rows, below its buttons and captions.
int DataRowText(const QImage& shot, const QRect& window, QPoint dataTab, int panelRight)
{
    int dark = 0;
    for (int y = dataTab.y() + 80; y < window.bottom() - 30; ++y)
        for (int x = window.left() + 4; x < panelRight - 20; ++x)
            dark += qGray(shot.pixel(x, y)) < 100 ? 1 : 0;
    return dark;
}

// A click of the mouse button at the point of the screen (the pointer may
// already stand there).
bool ClickAt(WholeProgram& program, QPoint at, int button)
{
    const bool done = program.Display()
                          .XDoTool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click",
                                    QString::number(button)})
                          .has_value();
    QThread::msleep(400);
    return done;
}

TEST_F(PlaybackViewWholeTest, TheDataTabAndTheChartsShowTheBarPlayedToThroughAResize)
{
    WholeProgram::Options options;
    options.screen = kScreen;
    WholeProgram program(options);
    const QString frame = program.StartAsDemoUser();
    ASSERT_FALSE(frame.isEmpty()) << program.Failure();
    ASSERT_TRUE(program.Focus(frame));
    QRect window = program.WindowGeometry(frame);
    const QImage start = program.SettledScreenshot();
    std::vector<QRect> charts = Charts(start, window);
    ASSERT_EQ(charts.size(), 2u) << "the sample book's two charts";
    const std::optional<QRect> shownActive = ActiveChart(start, charts);
    ASSERT_TRUE(shownActive.has_value());
    const QRect active = *shownActive;

    // "Play to" a day a quarter of the way along the active chart's pane.
    const QPoint day(active.left() + active.width() / 4, active.top() + active.height() / 4);
    ASSERT_TRUE(ClickAt(program, day, 3));
    ASSERT_TRUE(program.Key("Down"));
    ASSERT_TRUE(program.Key("Return"));
    const QImage played = program.SettledScreenshot();
    // The bars after that day are gone from the chart.
    const QRect later(QPoint(day.x() + active.width() / 8, active.top()), active.bottomRight());
    EXPECT_GT(VolumeBarColumns(start, later), 20) << "the chart had no bars there before";
    EXPECT_LT(VolumeBarColumns(played, later), 3) << "the book was not played back";

    // The Data tab opens on rows of bars, not on the blank rows of the days after.
    // (The tab's picture, in the row of the panel's tabs beside the top chart's caption.)
    int chartsTop = window.bottom();
    for (const QRect& chart : charts)
        chartsTop = std::min(chartsTop, chart.top());
    const QRect tabRow(window.left(), chartsTop - 12, active.left() - window.left(), 26);
    const std::optional<QPoint> dataTab = MiddleOfColour(played, tabRow, kDataTabPicture, 4);
    ASSERT_TRUE(dataTab.has_value()) << "no Data tab";
    // (No window manager gives the window the pointer: a click may be lost.)
    const QRect panel(QPoint(window.left(), dataTab->y() + 20), QPoint(active.left() - 10, window.bottom() - 30));
    QImage data = played;
    for (int attempt = 0; attempt < 3 && CountChangedPixels(played, data, panel) < 2000; ++attempt) {
        ASSERT_TRUE(program.Focus(frame));
        ASSERT_TRUE(ClickAt(program, *dataTab, 1));
        data = program.SettledScreenshot();
    }
    ASSERT_GT(CountChangedPixels(played, data, panel), 2000) << "the Data tab did not open";
    EXPECT_GT(DataRowText(data, window, *dataTab, active.left()), 2000) << "the Data tab shows blank rows";

    // A narrower window: every chart shows its bars up to the day played to.
    ASSERT_TRUE(program.Display()
                    .XDoTool({"windowsize", "--sync", frame, QString::number(kNarrower.width()),
                              QString::number(kNarrower.height())})
                    .has_value());
    const QImage narrower = program.SettledScreenshot();
    window = program.WindowGeometry(frame);
    charts = Charts(narrower, window);
    ASSERT_EQ(charts.size(), 2u);
    for (const QRect& chart : charts)
        EXPECT_GT(VolumeBarColumns(narrower, chart), 20) << "a chart shows no bars in the narrower window";
    // (The window keeps its place: the tab is where it was.)
    EXPECT_GT(DataRowText(narrower, window, *dataTab, charts.front().left()), 2000) << "the Data tab lost its rows";
    EXPECT_TRUE(program.ProgramRunning());
    if (::testing::Test::HasFailure()) {
        start.save("whole-PlaybackView-start.png");
        played.save("whole-PlaybackView-played.png");
        data.save("whole-PlaybackView-data.png");
        narrower.save("whole-PlaybackView-narrower.png");
    }
}

} // namespace
