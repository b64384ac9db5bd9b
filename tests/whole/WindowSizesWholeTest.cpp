// The sample book with the Account tab open on a small screen and on HiDPI
// screens (QT_SCALE_FACTOR 1.5 and 2), in the window's first size, filling
// the screen as a maximised window does, and back: the chart grid keeps a
// height at which its charts can be read, the account view with its order
// list stays open below it, and at scale 2 the charts are drawn at the
// screen's own resolution, not stretched from half of it. (The price axis's
// boxes and the grid's remainder strips are proved by the painter and chart
// view tests at every pane height and size.)
#include "tests/whole/WholeProgram.h"

#include <gtest/gtest.h>

#include <QThread>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

constexpr QPoint kAccountTab(125, 68);  // in the window, at one pixel a point

struct Screen {
    const char* name;
    QSize size;
    const char* scale;  // QT_SCALE_FACTOR; empty: none
    double ratio;
};

class WindowSizesWholeTest : public ::testing::TestWithParam<Screen> {
protected:
    void SetUp() override
    {
        if (!WholeProgramToolsPresent())
            GTEST_SKIP() << "Xvfb, xdotool or xwd missing (scripts/setup.sh installs them)";
    }
};

bool Black(const QImage& shot, int x, int y)
{
    return (shot.pixel(x, y) & 0xFFFFFF) == 0;
}

// The rows of the chart grid in one column of the chart view: from its
// first black (chart background) pixel to its last, within the window.
std::pair<int, int> ChartRows(const QImage& shot, const QRect& window, int x)
{
    int top = -1, bottom = -1;
    for (int y = window.top(); y <= window.bottom() && !Black(shot, window.left() + 2, y); ++y) {
        // A row of chart background, not a line of dark text.
        int black = 0;
        for (int i = 0; i < 40; ++i)
            black += Black(shot, x + i, y) ? 1 : 0;
        if (black >= 20) {
            top = top < 0 ? y : top;
            bottom = y;
        }
    }
    return {top, bottom};
}

// Aligned 2 by 2 blocks of the area that are not one colour: none where a
// picture of half the resolution was stretched to twice its size.
int MixedBlocks(const QImage& shot, const QRect& area)
{
    int mixed = 0;
    for (int y = area.top() & ~1; y + 1 <= area.bottom(); y += 2)
        for (int x = area.left() & ~1; x + 1 <= area.right(); x += 2) {
            const QRgb c = shot.pixel(x, y);
            mixed += c != shot.pixel(x + 1, y) || c != shot.pixel(x, y + 1) || c != shot.pixel(x + 1, y + 1) ? 1 : 0;
        }
    return mixed;
}

// The window's charts and the account view under them, as the user sees them.
void CheckLayout(const QImage& shot, const QRect& window, double ratio, const std::string& name)
{
    SCOPED_TRACE(name);
    const int x = window.left() + window.width() * 7 / 10;  // inside the chart panes
    const auto [top, bottom] = ChartRows(shot, window, x);
    ASSERT_GE(top, 0) << "no chart in " << name;
    // (The screen around the window is black, as the charts are: the window ends where its left edge does.)
    int end = window.top();
    while (end < window.bottom() && !Black(shot, window.left() + 2, end + 1))
        ++end;
    const int readable = std::min(180, static_cast<int>((end - window.top()) / ratio) - 260);
    // The grid keeps a readable height (at least 180 of its least 320 pixels are chart background
    // and bars in a window tall enough), and the account view with its order list stays open below it, above the status bar.
    EXPECT_GE(bottom - top, static_cast<int>(readable * ratio)) << "the charts are squashed";
    EXPECT_GE(end - bottom, static_cast<int>(110 * ratio)) << "the account view is closed";
    if (ratio == 2.0) {
        const QRect charts(x - static_cast<int>(100 * ratio), top, static_cast<int>(200 * ratio), bottom - top);
        EXPECT_GT(MixedBlocks(shot, charts), charts.width() * charts.height() / 4 / 100)
            << "the charts are drawn at half the screen's resolution";
    }
}

std::string Saved(const QImage& shot, const std::string& name)
{
    const std::string file = "whole-WindowSizes-" + name + ".png";
    shot.save(QString::fromStdString(file));
    return file;
}

TEST_P(WindowSizesWholeTest, TheAccountTabKeepsItsViewAndTheChartsStayReadableThroughAMaximise)
{
    const Screen screen = GetParam();
    WholeProgram::Options options;
    options.screen = screen.size;
    if (*screen.scale)
        options.environment.emplace_back("QT_SCALE_FACTOR", screen.scale);
    WholeProgram program(options);
    ASSERT_TRUE(program.Start()) << program.Failure();
    ASSERT_TRUE(program.LogOnAsDemoUser()) << program.ProgramErrors().toStdString();
    const QString frame = program.WaitForWindow("^QRN KV");
    ASSERT_FALSE(frame.isEmpty()) << program.ProgramErrors().toStdString();
    const QRect first = program.WindowGeometry(frame);
    const QImage start = program.SettledScreenshot();
    // The Account tab, second of the control panel's tabs, at the window's pixel density.
    const QPoint tab = first.topLeft() + (QPointF(kAccountTab) * screen.ratio).toPoint();
    // (No window manager gives the new window the keyboard and the pointer: a click may be lost.)
    QImage opened = start;
    for (int attempt = 0; attempt < 3 && CountChangedPixels(start, opened, first) < 2000; ++attempt) {
        ASSERT_TRUE(program.Focus(frame));
        ASSERT_TRUE(program.Display()
                        .XDoTool({"mousemove", QString::number(tab.x()), QString::number(tab.y()), "click", "1"})
                        .has_value());
        QThread::msleep(300);
        opened = program.SettledScreenshot();
    }
    CheckLayout(opened, first, screen.ratio, Saved(opened, std::string(screen.name) + "-first"));

    ASSERT_TRUE(program.Display()
                    .XDoTool({"windowsize", "--sync", frame, QString::number(screen.size.width()),
                              QString::number(screen.size.height())})
                    .has_value());
    ASSERT_TRUE(program.Display().XDoTool({"windowmove", "--sync", frame, "0", "0"}).has_value());
    const QImage maximised = program.SettledScreenshot();
    CheckLayout(maximised, QRect(QPoint(0, 0), screen.size), screen.ratio,
                Saved(maximised, std::string(screen.name) + "-maximised"));

    ASSERT_TRUE(program.Display()
                    .XDoTool({"windowsize", "--sync", frame, QString::number(first.width()),
                              QString::number(first.height())})
                    .has_value());
    ASSERT_TRUE(program.Display()
                    .XDoTool({"windowmove", "--sync", frame, QString::number(first.left()),
                              QString::number(first.top())})
                    .has_value());
    const QImage restored = program.SettledScreenshot();
    CheckLayout(restored, first, screen.ratio, Saved(restored, std::string(screen.name) + "-restored"));
    EXPECT_TRUE(program.ProgramRunning());
}

INSTANTIATE_TEST_SUITE_P(Screens, WindowSizesWholeTest,
                         ::testing::Values(Screen{"Small", QSize(1024, 700), "", 1.0},
                                           Screen{"Scale150", QSize(1600, 1000), "1.5", 1.5},
                                           Screen{"Scale200", QSize(1600, 1000), "2", 2.0}),
                         [](const ::testing::TestParamInfo<Screen>& info) { return std::string(info.param.name); });

} // namespace
