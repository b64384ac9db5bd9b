// The control panel in the running program: its five tabs show their
// pictures, a click on a tab's picture shows that tab's page, and the notes
// typed on the Notes tab are there again after a visit to another tab.
#include "tests/whole/WholeProgram.h"

#include <gtest/gtest.h>

#include <QThread>

#include <optional>

namespace {

using namespace qrn::test;

// Parts of the main window of a new user (1152 by 560 on the 1280 by 800
// screen): the row of the control panel's tabs and the panel's page below it.
const QRect kTabRow(0, 50, 440, 35);
const QRect kPage(10, 95, 420, 400);

// A colour that only the picture of one tab uses.
struct TabPicture {
    const char* tab;
    QRgb colour;
};
constexpr TabPicture kCharts{"Charts", qRgb(0x23, 0x88, 0x3a)};
constexpr TabPicture kAccount{"Account", qRgb(0xf3, 0xd2, 0x7a)};
constexpr TabPicture kData{"Data", qRgb(0x2d, 0x6c, 0xc0)};
constexpr TabPicture kNotes{"Notes", qRgb(0xfb, 0xe7, 0xa6)};

class PanelTabsWholeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!WholeProgramToolsPresent())
            GTEST_SKIP() << "Xvfb, xdotool or xwd missing (scripts/setup.sh installs them)";
    }

    // Clicks the tab whose picture shows `picture`'s colour in `shot`.
    ::testing::AssertionResult ClickTab(WholeProgram& program, const QImage& shot, const TabPicture& picture)
    {
        const std::optional<QPoint> at = MiddleOfColour(shot, tabRow, picture.colour, 4);
        if (!at)
            return ::testing::AssertionFailure() << "no picture on the " << picture.tab << " tab";
        if (!program.Click(at->x(), at->y()))
            return ::testing::AssertionFailure() << "the click on " << picture.tab << " failed";
        QThread::msleep(300);
        return ::testing::AssertionSuccess();
    }

    // The screen once the panel's page differs from `before` in more than
    // `pixels` pixels and has settled; a busy program is given time to show
    // it. The last screen when that does not come.
    QImage PageChangedFrom(WholeProgram& program, const QImage& before, int pixels)
    {
        using namespace std::chrono_literals;
        const QImage shown = program.SettledScreenshotWhen(
            [&](const QImage& shot) { return CountChangedPixels(before, shot, page) > pixels; }, 20s);
        return shown.isNull() ? program.SettledScreenshot() : shown;
    }

    QRect tabRow;
    QRect page;
};

TEST_F(PanelTabsWholeTest, TabPicturesShowTheirPagesAndNotesStayWithTheChart)
{
    WholeProgram program;
    const QString frame = program.StartAsDemoUser();
    ASSERT_FALSE(frame.isEmpty()) << program.Failure();
    ASSERT_TRUE(program.Focus(frame));
    const QPoint origin = program.WindowGeometry(frame).topLeft();
    tabRow = kTabRow.translated(origin);
    page = kPage.translated(origin);
    const QImage charts = program.SettledScreenshot();

    // Every tab with its picture; the Charts tab is shown first.
    for (const TabPicture& picture : {kCharts, kAccount, kData, kNotes})
        EXPECT_TRUE(MiddleOfColour(charts, tabRow, picture.colour, 4).has_value()) << picture.tab;

    ASSERT_TRUE(ClickTab(program, charts, kData));
    const QImage data = PageChangedFrom(program, charts, 2000);
    EXPECT_GT(CountChangedPixels(charts, data, page), 2000) << "the Data tab did not show its rows";

    ASSERT_TRUE(ClickTab(program, data, kNotes));
    const QImage empty = PageChangedFrom(program, data, 2000);
    EXPECT_GT(CountChangedPixels(data, empty, page), 2000) << "the Notes tab did not show its editor";
    ASSERT_TRUE(program.Click(page.center().x(), page.center().y()));
    ASSERT_TRUE(program.Type("Buy AAPL below 45"));
    ASSERT_TRUE(program.Key("Return"));
    ASSERT_TRUE(program.Type("and keep it"));
    const QImage typed = program.SettledScreenshot();
    EXPECT_GT(CountChangedPixels(empty, typed, page), 150) << "the typed notes do not show";

    ASSERT_TRUE(ClickTab(program, typed, kCharts));
    const QImage back = PageChangedFrom(program, typed, 2000);
    EXPECT_GT(CountChangedPixels(typed, back, page), 2000) << "the Charts tab did not come back";

    ASSERT_TRUE(ClickTab(program, back, kNotes));
    const QImage again = program.SettledScreenshot();
    // The same notes; only the caret may blink.
    EXPECT_LT(CountChangedPixels(typed, again, page), 60) << "the notes changed on the way";
    EXPECT_GT(CountChangedPixels(empty, again, page), 150) << "the notes are gone";
    EXPECT_TRUE(program.ProgramRunning());
    if (::testing::Test::HasFailure()) {
        charts.save("whole-PanelTabs-charts.png");
        data.save("whole-PanelTabs-data.png");
        typed.save("whole-PanelTabs-typed.png");
        again.save("whole-PanelTabs-again.png");
    }
}

} // namespace
