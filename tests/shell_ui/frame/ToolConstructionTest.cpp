// Drawing tools placed with several clicks on the main window's chart view:
// a tool is complete on the click that places its last point, and a tool the
// user leaves half drawn (another tool, the pointer, Save, another chart,
// closing the chart or the book) is placed when it holds the points it needs
// or taken off the chart, so the chart shows what the saved book holds.
#include "account/Account.h"
#include "chart/ChartAreas.h"
#include "foundation/PreferenceStore.h"
#include "platform/widgets/CommandActions.h"
#include "shell/BookFile.h"
#include "shell/BookQuestions.h"
#include "shell_ui/ChartView.h"
#include "shell_ui/frame/FrameIds.h"
#include "shell_ui/frame/MainMenuButtons.h"
#include "tests/shell_ui/frame/MainFrameFixture.h"
#include "tools/DrawingTool.h"
#include "tools/ToolType.h"

#include <QAction>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr UINT kPointerButton = 32833;
constexpr UINT kLineButton = 32836;
constexpr int kBars = 120;

// A multi-click tool: its toolbar button, its kind, the clicks that place
// it, and whether the right button ends it (after any number of clicks).
struct MultiClickTool {
    UINT button;
    int kind;
    int clicks;
    bool endedByRightButton;
};

const MultiClickTool kMultiClickTools[] = {
    {32837, TOOL_MULTILINE, 3, true},    {32838, TOOL_ONETWOTHREE, 3, false}, {32839, TOOL_HEADSHOULDER, 5, false},
    {32842, TOOL_TRENDCHANNEL, 4, false}, {32843, TOOL_WEDGE, 3, false},      {32844, TOOL_MULTIFAN, 3, true},
    {32845, TOOL_ELLIOTWAVE, 9, false},  {32846, TOOL_DART, 3, false},       {32848, TOOL_PITCHFORK, 4, false},
};

// A tool as the book holds it.
struct KeptTool {
    int kind = -1;
    int fixedHandles = 0;
    std::vector<DrawingToolPoint> points;
    bool operator==(const KeptTool&) const = default;
};

KeptTool Kept(const DrawingTool& tool)
{
    return KeptTool{tool.GetToolType(), tool.GetFixedHandles(), tool.Points()};
}

std::string Describe(const std::vector<KeptTool>& tools)
{
    std::ostringstream text;
    for (const KeptTool& tool : tools)
        text << "[kind " << tool.kind << ", " << tool.fixedHandles << " fixed, " << tool.points.size() << " points] ";
    return text.str();
}

// The book's account section, read and dropped.
class AccountSkipper : public BookAccount {
public:
    void StoreToBook(CArchive&, int) const override {}
    bool LoadFromBook(CArchive& ar, int version) override
    {
        Account account;
        std::string error;
        return account.Load(ar, version, error);
    }
    std::vector<std::string> GetSymbols() const override { return {}; }
};

class ToolConstructionTest : public MainFrameFixture {
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        OpenFrame();
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
        first = AddChart("GOOG");
        second = AddChart("IBM");
        doc->SetSoloChartId(-1);
        doc->SetActiveChart(first->GetChartId(), 1);
        frame->Actions().UpdateAll();
        view = frame->GetChartView();
        view->DrawChart(-1);
        Settle();
        book = m_dir.Path() + "/tools.QRNKV";
        ASSERT_TRUE(doc->SaveBook(book));
    }

    std::shared_ptr<CChart> AddChart(const char* symbol) { return MainFrameFixture::AddChart(kBars, symbol); }

    // Clicks the toolbar button of the command, as the user does.
    void ClickButton(UINT command)
    {
        frame->Actions().UpdateAll();
        QToolButton* button = nullptr;
        for (int bar = 0; bar < 3 && !button; ++bar) {
            for (QAction* action : frame->Toolbar(bar)->actions()) {
                if (CommandActions::CommandIdOf(action) == command)
                    button = qobject_cast<QToolButton*>(frame->Toolbar(bar)->widgetForAction(action));
            }
        }
        ASSERT_NE(button, nullptr) << "no button for " << command;
        ASSERT_TRUE(button->isVisible()) << command;
        ASSERT_TRUE(button->isEnabled()) << command;
        QTest::mouseClick(button, Qt::LeftButton);
        Settle();
    }
    // The n-th point of a zig-zag across the chart's price pane.
    static QPoint ClickPoint(const CChart& chart, int n)
    {
        const CRect& pane = chart.GetArea(AREA_PRICE_PANE);
        const int x = pane.left + pane.Width() * (10 + 8 * n) / 100;
        const int y = pane.top + pane.Height() * (n % 2 ? 30 : 65) / 100;
        return QPoint(x, y);
    }
    // The pointer comes over the point and clicks there.
    void ClickChart(const QPoint& at, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseMove(view, at);
        QTest::mouseClick(view, button, {}, at);
        Settle();
    }
    void ClickPoints(const CChart& chart, int clicks)
    {
        for (int n = 0; n < clicks; ++n)
            ClickChart(ClickPoint(chart, n));
    }
    // The chart's price pane as the view paints it, the pointer away.
    QImage PricePane(const CChart& chart)
    {
        view->OnMouseLeave();
        view->DrawChart(-1);
        const CRect& pane = chart.GetArea(AREA_PRICE_PANE);
        return view->BackBuffer().copy(QRect(pane.left, pane.top, pane.Width(), pane.Height()));
    }
    // The tools of every chart of the book on disk.
    std::optional<std::vector<KeptTool>> ToolsInBook() const
    {
        BookReadResult read = ReadBookFile(book, 0, [] { return std::make_unique<AccountSkipper>(); });
        if (!read.ok()) {
            ADD_FAILURE() << "the book cannot be read: " << read.error;
            return std::nullopt;
        }
        std::vector<KeptTool> tools;
        for (const StagedBook::Chart& chart : read.book->charts)
            for (const DrawingTool* tool : chart.chart->GetTools())
                tools.push_back(Kept(*tool));
        return tools;
    }
    void ClearCharts()
    {
        for (const std::shared_ptr<CChart>& chart : doc->GetCharts())
            chart->RemoveAllTools();
        ASSERT_NO_FATAL_FAILURE(ClickButton(kPointerButton));
        ASSERT_TRUE(doc->SaveBook(book));
    }

    std::shared_ptr<CChart> first;
    std::shared_ptr<CChart> second;
    ChartView* view = nullptr;
    std::string book;
};

} // namespace

// The exact number of clicks places the tool: the last click completes it,
// the pointer comes back, the tool no longer follows the mouse, and the book
// saved afterwards holds it with its points.
TEST_F(ToolConstructionTest, TheClickOfTheLastPointPlacesTheToolAndTheBookKeepsIt)
{
    // Each kind on its own: one that fails does not stop the others.
    const auto placeAndSave = [this](const MultiClickTool& tool) {
        SCOPED_TRACE(GetToolTag(tool.kind));
        ASSERT_NO_FATAL_FAILURE(ClearCharts());
        ASSERT_NO_FATAL_FAILURE(ClickButton(tool.button));
        ClickPoints(*first, tool.clicks);
        if (tool.endedByRightButton) {
            EXPECT_NE(first->GetNewTool(), nullptr) << "ended only by the right button";
            if (first->GetNewTool())  // (else the right button opens the chart's menu)
                ClickChart(ClickPoint(*first, tool.clicks), Qt::RightButton);
        }
        EXPECT_EQ(first->GetNewTool(), nullptr) << "still under construction";
        ASSERT_EQ(first->GetTools().size(), 1u);
        const DrawingTool& placed = *first->GetTools()[0];
        EXPECT_EQ(placed.GetToolType(), tool.kind);
        EXPECT_EQ(placed.GetFixedHandles(), tool.clicks + (tool.endedByRightButton ? 1 : 0));
        EXPECT_EQ(doc->GetToolCommand(), static_cast<int>(kPointerButton));

        // The mouse goes on over the chart: the placed tool stays where it was clicked.
        const KeptTool clicked = Kept(placed);
        QTest::mouseMove(view, ClickPoint(*first, tool.clicks + 1));
        Settle();
        EXPECT_TRUE(Kept(*first->GetTools()[0]) == clicked) << "the tool follows the mouse";

        ASSERT_NO_FATAL_FAILURE(ClickButton(frame::ID_FILE_SAVE));
        const std::optional<std::vector<KeptTool>> kept = ToolsInBook();
        ASSERT_TRUE(kept.has_value()) << "the saved book cannot be read";
        EXPECT_TRUE(*kept == std::vector<KeptTool>{clicked}) << Describe(*kept);
    };
    for (const MultiClickTool& tool : kMultiClickTools)
        placeAndSave(tool);
}

// A tool left one point short is taken off the chart, whichever way the user
// leaves it: the chart paints as before the first click and the saved book
// holds no tool.
TEST_F(ToolConstructionTest, AToolLeftHalfDrawnIsTakenOffTheChartAndNotSaved)
{
    // Deleting a chart asks nothing: the question was answered for good.
    SetPrefString("DELETE_CHART", (std::ostringstream() << std::hex << (kRememberedAnswerBit | IDYES)).str());
    struct Leave {
        const char* name;
        std::function<void()> run;
        bool chartStays;
    };
    const Leave leaves[] = {
        {"the pointer", [this] { ClickButton(kPointerButton); }, true},
        {"another tool", [this] { ClickButton(kLineButton); }, true},
        {"the same tool again", [this] { ClickButton(static_cast<UINT>(doc->GetToolCommand())); }, true},
        {"Save", [this] { ClickButton(frame::ID_FILE_SAVE); }, true},
        {"another chart", [this] { ClickChart(ClickPoint(*second, 0)); }, true},
        {"closing the chart",
         [this] {
             const CPoint close = first->GetArea(AREA_CLOSE).CenterPoint();
             ClickChart(QPoint(close.x, close.y));
         },
         false},
        {"closing the book",
         [this] {
             boxes.Answer(IDYES);  // save the changes
             ASSERT_NO_FATAL_FAILURE(ClickButton(frame::ID_FILE_NEW));
         },
         false},
    };
    for (const MultiClickTool& tool : kMultiClickTools) {
        for (const Leave& leave : leaves) {
            SCOPED_TRACE(std::string(GetToolTag(tool.kind)) + ", leaving by " + leave.name);
            if (doc->GetCharts().size() < 2) {
                // A book closed or a chart deleted: the two charts again.
                for (const std::shared_ptr<CChart>& chart : doc->GetCharts())
                    doc->DeleteChart(chart->GetChartId(), 1);
                first = AddChart("GOOG");
                second = AddChart("IBM");
                doc->SetSoloChartId(-1);
                doc->SetActiveChart(first->GetChartId(), 1);
                view->DrawChart(-1);
                Settle();
            }
            ASSERT_NO_FATAL_FAILURE(ClearCharts());
            const QImage before = PricePane(*first);
            ASSERT_NO_FATAL_FAILURE(ClickButton(tool.button));
            const int clicks = tool.endedByRightButton ? 1 : tool.clicks - 1;
            ClickPoints(*first, clicks);
            ASSERT_NE(first->GetNewTool(), nullptr) << "nothing under construction";
            ASSERT_NO_FATAL_FAILURE(leave.run());
            if (leave.chartStays) {
                EXPECT_EQ(first->GetNewTool(), nullptr) << "still under construction";
                EXPECT_TRUE(first->GetTools().empty()) << "placed with too few points";
                EXPECT_TRUE(PricePane(*first) == before) << "the chart shows more than it did";
            }
            if (doc->IsModified() && !doc->GetPathName().empty()) {  // (a book closed was saved as it closed)
                ASSERT_NO_FATAL_FAILURE(ClickButton(frame::ID_FILE_SAVE));
            }
            const std::optional<std::vector<KeptTool>> kept = ToolsInBook();
            ASSERT_TRUE(kept.has_value()) << "the saved book cannot be read";
            EXPECT_TRUE(kept->empty()) << Describe(*kept);
        }
    }
}

// A multi-line or fan left with two or more clicked points is placed with
// just those points (not the one that followed the mouse), and saved.
TEST_F(ToolConstructionTest, AChainLeftWithItsPointsIsPlacedAsClicked)
{
    for (const MultiClickTool& tool : kMultiClickTools) {
        if (!tool.endedByRightButton)
            continue;
        SCOPED_TRACE(GetToolTag(tool.kind));
        ASSERT_NO_FATAL_FAILURE(ClearCharts());
        ASSERT_NO_FATAL_FAILURE(ClickButton(tool.button));
        ClickPoints(*first, tool.clicks);
        QTest::mouseMove(view, ClickPoint(*first, tool.clicks + 1));
        Settle();
        ASSERT_NO_FATAL_FAILURE(ClickButton(kPointerButton));
        EXPECT_EQ(first->GetNewTool(), nullptr) << "still under construction";
        ASSERT_EQ(first->GetTools().size(), 1u);
        const DrawingTool& placed = *first->GetTools()[0];
        EXPECT_EQ(placed.GetFixedHandles(), tool.clicks);
        EXPECT_EQ(placed.GetPointCount(), tool.clicks) << "the point under the mouse was kept";
        ASSERT_NO_FATAL_FAILURE(ClickButton(frame::ID_FILE_SAVE));
        const std::optional<std::vector<KeptTool>> kept = ToolsInBook();
        ASSERT_TRUE(kept.has_value()) << "the saved book cannot be read";
        EXPECT_TRUE(*kept == std::vector<KeptTool>{Kept(placed)}) << Describe(*kept);
    }
}
