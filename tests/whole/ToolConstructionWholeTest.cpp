// A pitchfork drawn on the running program's chart is whole on its fourth
// click: a new user clicks the pitchfork button, the pivot, the two picks and
// the length on the sample book's daily chart, chooses the pointer and saves;
// the book holds the fork the chart shows.
#include "tests/whole/ChartsInBook.h"
#include "tests/whole/DemoUserFixture.h"
#include "tests/whole/WholeProgram.h"
#include "tools/DrawingTool.h"
#include "tools/ToolType.h"

#include <gtest/gtest.h>

#include <QThread>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace qrn::test;

// Places in the main window of a new user (1152 by 560 on the 1280 by 800
// screen): the pitchfork button of the third toolbar, the pointer button of
// the first, the fork's four points on the daily chart's price pane, a place
// away from the charts, and the part of the chart the fork takes.
constexpr QPoint kPitchforkButton(833, 35);
constexpr QPoint kPointerButton(150, 35);
constexpr QPoint kForkPoints[] = {{560, 160}, {660, 110}, {660, 190}, {820, 150}};
constexpr QPoint kRestingPlace(200, 420);
const QRect kForkArea(550, 95, 350, 100);

// The kind and fixed points of every tool of the book at `path`; nothing when
// the file is no whole book.
std::optional<std::vector<std::pair<int, int>>> ToolsInBook(const std::string& path, const std::string& scratch)
{
    const auto perChart =
        EachChartInBook<std::vector<std::pair<int, int>>>(path, scratch, [](const CChart& chart) {
            std::vector<std::pair<int, int>> tools;
            for (const DrawingTool* tool : chart.GetTools())
                tools.emplace_back(tool->GetToolType(), tool->GetFixedHandles());
            return tools;
        });
    if (!perChart)
        return std::nullopt;
    std::vector<std::pair<int, int>> tools;
    for (const auto& chartTools : *perChart)
        tools.insert(tools.end(), chartTools.begin(), chartTools.end());
    return tools;
}

class ToolConstructionWholeTest : public DemoUserFixture {
protected:
    bool ClickAt(const QPoint& place) { return program.Click(origin.x() + place.x(), origin.y() + place.y()); }
    bool Rest()
    {
        return program.Display()
            .XDoTool({"mousemove", "--sync", QString::number(origin.x() + kRestingPlace.x()),
                      QString::number(origin.y() + kRestingPlace.y())})
            .has_value();
    }
};

TEST_F(ToolConstructionWholeTest, APitchforkOfFourClicksIsSavedWithTheBook)
{
    TempDir books;
    const std::string book = books.File("fork.QRNKV");
    const std::string scratch = books.File("scratch");
    std::filesystem::create_directories(scratch);
    const QRect forkArea = kForkArea.translated(origin);

    // The charts settled (their history in) before the fork is drawn.
    const QImage start = program.SettledScreenshot();
    ASSERT_TRUE(ClickAt(kPitchforkButton));
    for (const QPoint& point : kForkPoints)
        ASSERT_TRUE(ClickAt(point));  // the pointer comes over the point, then clicks
    ASSERT_TRUE(Rest());
    ASSERT_TRUE(ClickAt(kPointerButton));
    ASSERT_TRUE(Rest());
    QThread::msleep(300);
    const QImage pointer = program.SettledScreenshot();
    EXPECT_GT(CountChangedPixels(start, pointer, forkArea), 100) << "no fork on the chart";

    // File > Save As: the book holds the fork with its four points.
    ASSERT_TRUE(program.SaveBookAs(book));
    const std::optional<std::vector<std::pair<int, int>>> tools = ToolsInBook(book, scratch);
    ASSERT_TRUE(tools.has_value()) << "the saved book cannot be read";
    EXPECT_EQ(*tools, (std::vector<std::pair<int, int>>{{TOOL_PITCHFORK, 4}}));
    EXPECT_TRUE(program.ProgramRunning());
    if (::testing::Test::HasFailure()) {
        start.save("whole-ToolConstruction-start.png");
        pointer.save("whole-ToolConstruction-pointer.png");
    }
}

} // namespace
