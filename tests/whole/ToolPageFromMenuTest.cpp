// A drawing tool's preference page in the running program: the Line tool
// draws a line on the sample book's daily chart, the line's own menu opens
// its page in the control panel, and the colour and width chosen there show
// in the chart's next paint.
#include "tests/whole/DemoUserFixture.h"
#include "tests/whole/WholeProgram.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QThread>

#include <optional>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

// Places in the main window of a new user (1152 by 560 on the 1280 by 800
// screen): the Line button of the first toolbar, two points of the daily
// chart's price pane, and the part of the window the control panel takes.
constexpr QPoint kLineButton(237, 35);
constexpr QPoint kLineFrom(480, 110);
constexpr QPoint kLineTo(700, 180);
constexpr QPoint kRestingPlace(200, 420);  // the control panel, away from the charts
const QRect kLineArea(470, 100, 240, 90);
const QRect kPanelArea(0, 60, 440, 480);

bool MoveTo(WholeProgram& program, QPoint at)
{
    return program.Display()
        .XDoTool({"mousemove", "--sync", QString::number(at.x()), QString::number(at.y())})
        .has_value();
}

bool Drag(WholeProgram& program, QPoint from, QPoint to)
{
    XDisplay& x = program.Display();
    return MoveTo(program, from) && x.XDoTool({"mousedown", "1"}) && MoveTo(program, (from + to) / 2) &&
           MoveTo(program, to) && x.XDoTool({"mouseup", "1"});
}

int CountColour(const QImage& image, const QRect& area, QRgb colour)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) == colour)
                ++count;
    return count;
}

// The pixel of `colour` in `area` nearest to `target`; none when the area
// has no such pixel.
std::optional<QPoint> NearestOfColour(const QImage& image, const QRect& area, QRgb colour, QPoint target)
{
    std::optional<QPoint> nearest;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) == colour &&
                (!nearest || (QPoint(x, y) - target).manhattanLength() < (*nearest - target).manhattanLength()))
                nearest = QPoint(x, y);
    return nearest;
}

// The colour most of the given places show in `image`.
QRgb CommonColourAt(const QImage& image, const QImage& places, const QRect& area, QRgb marked)
{
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (places.pixel(x, y) == marked)
                ++counts[image.pixel(x, y)];
    QRgb best = marked;
    int most = 0;
    for (auto it = counts.begin(); it != counts.end(); ++it)
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    return best;
}

// Opens a list box with a click and takes the next entry.
bool PickNextEntry(WholeProgram& program, QPoint box)
{
    if (!program.Click(box.x(), box.y()))
        return false;
    QThread::msleep(400);
    return program.Key("Down") && program.Key("Return");
}

class ToolPageFromMenuTest : public DemoUserFixture {};

TEST_F(ToolPageFromMenuTest, ALinesPageFromItsMenuChangesTheNextPaint)
{
    const QRect lineArea = kLineArea.translated(origin);
    program.SettledScreenshot();

    // The Line tool draws a line from one point to the other.
    ASSERT_TRUE(program.Click(origin.x() + kLineButton.x(), origin.y() + kLineButton.y()));
    ASSERT_TRUE(Drag(program, origin + kLineFrom, origin + kLineTo));
    // The line's menu (a right click on it), second entry: "Preferences".
    // The click goes to the drawn line's pixel nearest the drag's middle: an
    // end point may have snapped to a bar's price, so the line need not pass
    // through the middle of the drag.
    const QRgb royalBlue = qRgb(65, 105, 225);
    const std::optional<QPoint> middle =
        NearestOfColour(program.SettledScreenshot(), lineArea, royalBlue, origin + (kLineFrom + kLineTo) / 2);
    ASSERT_TRUE(middle.has_value()) << "no royal blue line on the daily chart";
    ASSERT_TRUE(program.Click(middle->x(), middle->y(), 3));
    QThread::msleep(500);
    ASSERT_TRUE(program.Key("Down"));
    ASSERT_TRUE(program.Key("Down"));
    ASSERT_TRUE(program.Key("Return"));
    ASSERT_TRUE(MoveTo(program, origin + kRestingPlace));
    const QImage before = program.SettledScreenshot();

    // A new user's line is royal blue and one pixel wide.
    const int oldPixels = CountColour(before, lineArea, royalBlue);
    ASSERT_GT(oldPixels, 150) << "no royal blue line on the daily chart";

    // The page's colour box shows the line's colour as its swatch; the
    // width box is two boxes after it on the Line row (colour, style, width).
    const std::optional<QPoint> colourBox = MiddleOfColour(before, kPanelArea.translated(origin), royalBlue, 40);
    ASSERT_TRUE(colourBox.has_value()) << "no royal blue colour box on the Line page";
    ASSERT_TRUE(PickNextEntry(program, *colourBox));
    QThread::msleep(300);
    ASSERT_TRUE(program.Key("Tab"));
    ASSERT_TRUE(program.Key("Tab"));
    ASSERT_TRUE(program.Key("Down"));
    ASSERT_TRUE(MoveTo(program, origin + kRestingPlace));
    const QImage after = program.SettledScreenshot();

    const QRgb newColour = CommonColourAt(after, before, lineArea, royalBlue);
    EXPECT_NE(newColour, royalBlue) << "the line kept its colour";
    EXPECT_LT(CountColour(after, lineArea, royalBlue), oldPixels / 10) << "the line kept its colour";
    const int newPixels = CountColour(after, lineArea, newColour);
    EXPECT_LT(CountColour(before, lineArea, newColour), oldPixels / 10) << "the new colour was there before";
    EXPECT_GT(newPixels, oldPixels * 3 / 2) << "the line did not become wider";
    EXPECT_TRUE(program.ProgramRunning());
    if (::testing::Test::HasFailure()) {
        before.save("whole-ToolPage-before.png");
        after.save("whole-ToolPage-after.png");
    }
}

} // namespace
