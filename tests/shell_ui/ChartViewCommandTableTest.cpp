// The chart view's commands chosen in the menus the view opens, as the user
// chooses them: a right click on the chart, Return on each submenu on the
// way, a click on the item. One row per command: the state the chart starts
// in, what the command must have changed, and how the book comes to be
// marked changed where the command changes what the book keeps.
#include "tests/shell_ui/ViewFixture.h"

#include "chart/ChartAreas.h"
#include "chart/IndicatorWindow.h"
#include "foundation/PreferenceStore.h"
#include "shell_ui/ChartViewCommandIds.h"
#include "studies/IndSettings.h"
#include "studies/StudyId.h"
#include "tests/shell_ui/LineTool.h"
#include "tools/DrawingTool.h"
#include "tools/ToolFactory.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

namespace qrn::test {
namespace {

using namespace chartview;

constexpr COLORREF kFactoryGridColour = RGB(51, 51, 51);
constexpr COLORREF kSavedGridColour = RGB(10, 120, 30);
constexpr COLORREF kOtherGridColour = RGB(200, 0, 200);
constexpr std::int32_t kOldInstancesCciPeriod = 77;  // no default of the CCI period

// The actions leading to the command's item: the submenus on the way, then the item.
bool PathTo(QMenu* menu, UINT id, std::vector<QAction*>& path)
{
    for (QAction* action : menu->actions()) {
        path.push_back(action);
        if (QMenu* sub = action->menu()) {
            if (PathTo(sub, id, path))
                return true;
        } else if (ChartView::MenuCommandId(action) == id) {
            return true;
        }
        path.pop_back();
    }
    return false;
}

// In the popup that is open, opens each submenu on the way with Return and
// clicks the item; false (the popup closed) when the popup has no such item.
bool ChooseInOpenPopup(UINT id)
{
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu)
        return false;
    std::vector<QAction*> path;
    if (!PathTo(menu, id, path)) {
        menu->close();
        return false;
    }
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        menu->setActiveAction(path[i]);
        QTest::keyClick(menu, Qt::Key_Return);
        menu = path[i]->menu();
        if (!menu->isVisible()) {
            QApplication::activePopupWidget()->close();
            return false;
        }
    }
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(path.back()).center());
    return true;
}

class ChartViewCommandTableTest;

// How the book comes to be marked changed. The right press that opens a menu
// makes its chart the active one, which the book keeps: the book is marked
// before any command runs.
enum class Book {
    MarkedByCommand,  // the command marks it itself
    MarkedByPress,    // the command changes what the book keeps; the press marked it
    Unchanged,        // the command changes nothing the book keeps and marks nothing
};

struct CommandRow {
    const char* name;
    UINT command;
    enum Target { PricePane, Tool, StudyLegend } target;
    std::function<void(ChartViewCommandTableTest&)> start;
    std::function<void(ChartViewCommandTableTest&)> effect;
    Book book;
};

class ChartViewCommandTableTest : public ViewFixture, public ::testing::WithParamInterface<CommandRow> {
public:
    void SetUp() override
    {
        ViewFixture::SetUp();
        chart = AddChart();
        other = AddChart();
        ShowGrid();
        doc->SetActiveChart(chart->GetChartId(), 0);
        view->show();
        view->DrawChart(-1);
    }

    ChartPrefsData& Prefs() { return chart->MutablePrefs(); }
    int TimeFrame() const { return chart->GetTimeFrame(); }

    // A line across the middle of the price pane (moved down by the offset).
    DrawingTool* DrawLine(int yOffset = 0)
    {
        view->DrawChart(-1);
        const CRect pane = chart->GetArea(5);
        const int y = pane.top + pane.Height() / 2 + yOffset;
        DrawingTool* line = AddLineTool(*chart, CPoint(pane.left + 60, y), CPoint(pane.right - 60, y));
        view->DrawChart(-1);
        return line;
    }

    // One indicator window holding studies of these kinds.
    void Studies(std::initializer_list<int> kinds)
    {
        chart->RemoveAllIndicatorWindows();
        IndicatorWindow* window = nullptr;
        for (int kind : kinds) {
            CP_IndSettings* study = CP_IndSettings::Create();
            study->m_studyId = kind;
            if (!window) {
                ASSERT_TRUE(chart->AddIndicatorWindow(study));
                window = chart->GetIndicatorWindow(0);
            } else {
                ASSERT_TRUE(window->AddIndicator(study));
            }
        }
        view->DrawChart(-1);
    }
    CP_IndSettings& StudyAt(int slot) { return *chart->GetIndicatorWindow(0)->GetIndicator(slot); }

    std::vector<int> StudyKinds() const
    {
        std::vector<int> kinds;
        if (const IndicatorWindow* window = chart->GetIndicatorWindow(0)) {
            for (int slot = 0; slot < window->GetIndicatorCount(); ++slot)
                kinds.push_back(window->GetIndicator(slot)->m_studyId);
        }
        return kinds;
    }

    // Where the row's command is chosen.
    CPoint TargetPoint(CommandRow::Target target) const
    {
        switch (target) {
        case CommandRow::Tool: {
            const auto& handles = tool->GetHandles();
            return CPoint((handles[0].x + handles[1].x) / 2, (handles[0].y + handles[1].y) / 2);
        }
        case CommandRow::StudyLegend: return LegendLineOfSlot(1);
        case CommandRow::PricePane:
        default: {
            const CRect& pane = chart->GetArea(5);
            return CPoint(pane.left + pane.Width() / 3, pane.top + 8);
        }
        }
    }
    // A point of the legend line of the first indicator window's study in the slot.
    CPoint LegendLineOfSlot(int wanted) const
    {
        const CRect& cell = chart->GetArea(AREA_CHART);
        for (int y = cell.top; y < cell.bottom; ++y) {
            for (int x = cell.left; x < cell.right; ++x) {
                const int area = chart->FindAreaAtPoint(x, y);
                if (area == AREA_PRICE_PANE || area == AREA_OVERLAY_TAGS || area == AREA_INDICATOR_WINDOWS)
                    continue;  // the legend lines' menu opens elsewhere
                int slot = -1;
                int window = -1;
                if (chart->HitTestIndicatorLegend(CPoint(x, y), slot, window) && window == 0 && slot == wanted)
                    return CPoint(x, y);
            }
        }
        return CPoint(-1, -1);
    }

    // Right-clicks the point and chooses the command in the menu the view
    // opens. The book's changed mark is taken and cleared while the menu is
    // open, so what the command itself marks shows apart.
    bool RightClickAndChoose(CPoint point, UINT id)
    {
        bool chosen = false;
        QTimer chooser;
        chooser.setSingleShot(true);
        QObject::connect(&chooser, &QTimer::timeout, [&] {
            markedByPress = doc->IsModified();
            doc->SetModifiedFlag(false);
            chosen = ChooseInOpenPopup(id);
        });
        chooser.start(0);
        QTest::mouseClick(view.get(), Qt::RightButton, {}, QPoint(point.x, point.y));
        chooser.stop();
        return chosen;
    }

    std::shared_ptr<CChart> chart;
    std::shared_ptr<CChart> other;
    DrawingTool* tool = nullptr;
    bool markedByPress = false;
};

// A fresh chart takes the user's saved defaults.
COLORREF DefaultGridColour()
{
    CChart fresh;
    return fresh.Prefs().COLOR_CHART_GRID_LINES;
}
// The user's default of that one setting, as saving the defaults writes it.
void SaveDefaultGridColour(COLORREF colour)
{
    ASSERT_TRUE(SetPrefColor(colour, "COLOR_CHART_GRID_LINES"));
    ASSERT_EQ(DefaultGridColour(), colour);
}

void BarType(ChartViewCommandTableTest& t, int type)
{
    t.Prefs().VAL_CHART_TIC_TYPE[t.TimeFrame()] = type;
}
std::function<void(ChartViewCommandTableTest&)> StartBarType(int type)
{
    return [type](ChartViewCommandTableTest& t) { BarType(t, type); };
}
std::function<void(ChartViewCommandTableTest&)> ExpectBarType(int type)
{
    return [type](ChartViewCommandTableTest& t) { EXPECT_EQ(t.Prefs().VAL_CHART_TIC_TYPE[t.TimeFrame()], type); };
}

const CommandRow kCommandRows[] = {
    {"OHLC", ID_BAR_OHLC, CommandRow::PricePane, StartBarType(4), ExpectBarType(0), Book::MarkedByCommand},
    {"HLC", ID_BAR_HLC, CommandRow::PricePane, StartBarType(0), ExpectBarType(1), Book::MarkedByCommand},
    {"Close", ID_BAR_CLOSE, CommandRow::PricePane, StartBarType(0), ExpectBarType(2), Book::MarkedByCommand},
    {"Open", ID_BAR_OPEN, CommandRow::PricePane, StartBarType(0), ExpectBarType(3), Book::MarkedByCommand},
    {"Candle", ID_BAR_CANDLE, CommandRow::PricePane, StartBarType(0), ExpectBarType(4), Book::MarkedByCommand},
    {"None", ID_BAR_NONE, CommandRow::PricePane, StartBarType(0), ExpectBarType(-1), Book::MarkedByCommand},
    {"ProportionalWidth", ID_PROPORTIONAL_WIDTH, CommandRow::PricePane,
     [](auto& t) { t.Prefs().BOOL_CHART_PROP_WIDTH[t.TimeFrame()] = false; },
     [](auto& t) {
         EXPECT_TRUE(t.Prefs().BOOL_CHART_PROP_WIDTH[t.TimeFrame()]);
         EXPECT_FALSE(t.other->Prefs().BOOL_CHART_PROP_WIDTH[t.TimeFrame()]) << "only the menu's chart";
     },
     Book::MarkedByCommand},
    {"Autoscale", ID_AUTOSCALE, CommandRow::PricePane, [](auto& t) { t.Prefs().BOOL_CHART_SCALE_AUTO = true; },
     [](auto& t) { EXPECT_FALSE(t.Prefs().BOOL_CHART_SCALE_AUTO); }, Book::MarkedByCommand},
    // Whether the arrows show is not kept in the book.
    {"HideBuySellArrows", ID_HIDE_BUY_SELL, CommandRow::PricePane,
     [](auto& t) { t.Prefs().BOOL_CHART_SHOW_BUY_SELL = true; },
     [](auto& t) { EXPECT_FALSE(t.Prefs().BOOL_CHART_SHOW_BUY_SELL); }, Book::Unchanged},
    {"ShowOnScreenText", ID_SHOW_HUD, CommandRow::PricePane, [](auto& t) { t.Prefs().BOOL_CHART_SHOW_HUD = false; },
     [](auto& t) { EXPECT_TRUE(t.Prefs().BOOL_CHART_SHOW_HUD); }, Book::MarkedByCommand},
    {"ShowBarText", ID_SHOW_BAR_TEXT, CommandRow::PricePane,
     [](auto& t) { t.Prefs().BOOL_CHART_SHOW_BAR_TEXT = true; },
     [](auto& t) { EXPECT_FALSE(t.Prefs().BOOL_CHART_SHOW_BAR_TEXT); }, Book::MarkedByCommand},
    {"LockATool", ID_TOOL_LOCK, CommandRow::Tool, [](auto& t) { t.tool = t.DrawLine(); },
     [](auto& t) {
         EXPECT_TRUE(t.tool->HasFlag(TOOL_FLAG_LOCKED));
         EXPECT_EQ(t.chart->GetSelectedTool(), t.tool);
     },
     Book::MarkedByPress},
    {"UnlockALockedTool", ID_TOOL_LOCK, CommandRow::Tool,
     [](auto& t) {
         t.tool = t.DrawLine();
         t.tool->SetFlags(t.tool->GetFlags() | TOOL_FLAG_LOCKED);
     },
     [](auto& t) { EXPECT_FALSE(t.tool->HasFlag(TOOL_FLAG_LOCKED)); }, Book::MarkedByPress},
    {"DeleteDrawingTools", ID_DELETE_ALL_TOOLS, CommandRow::PricePane,
     [](auto& t) {
         t.chart->SelectTool(t.DrawLine(-60));
         t.DrawLine(60);
         t.other->AddTool(CreateDrawingTool(TOOL_LINE, t.other.get()).release());
     },
     [](auto& t) {
         EXPECT_TRUE(t.chart->GetTools().empty());
         EXPECT_EQ(t.chart->GetSelectedTool(), nullptr);
         EXPECT_EQ(t.chart->GetNewTool(), nullptr);
         EXPECT_EQ(t.other->GetTools().size(), 1u) << "only the menu's chart";
     },
     Book::MarkedByPress},
    {"SaveSettingsAsMyDefault", ID_SAVE_DEFAULTS, CommandRow::PricePane,
     [](auto& t) { t.Prefs().COLOR_CHART_GRID_LINES = kSavedGridColour; },
     [](auto&) { EXPECT_EQ(DefaultGridColour(), kSavedGridColour); }, Book::MarkedByCommand},
    {"QrnDefaultSettings", ID_QRN_DEFAULTS, CommandRow::PricePane,
     [](auto& t) {
         SaveDefaultGridColour(kSavedGridColour);
         t.Prefs().COLOR_CHART_GRID_LINES = kOtherGridColour;
     },
     [](auto& t) { EXPECT_EQ(t.Prefs().COLOR_CHART_GRID_LINES, kFactoryGridColour); }, Book::MarkedByCommand},
    {"MyDefaultSettings", ID_MY_DEFAULTS, CommandRow::PricePane,
     [](auto& t) {
         SaveDefaultGridColour(kSavedGridColour);
         t.Prefs().COLOR_CHART_GRID_LINES = kOtherGridColour;
     },
     [](auto& t) { EXPECT_EQ(t.Prefs().COLOR_CHART_GRID_LINES, kSavedGridColour); }, Book::MarkedByCommand},
    {"ApplySettingsToAllCharts", ID_APPLY_TO_ALL, CommandRow::PricePane,
     [](auto& t) {
         t.Prefs().COLOR_CHART_GRID_LINES = kSavedGridColour;
         t.other->MutablePrefs().COLOR_CHART_GRID_LINES = kOtherGridColour;
     },
     [](auto& t) {
         EXPECT_EQ(t.other->Prefs().COLOR_CHART_GRID_LINES, kSavedGridColour) << "every other chart";
         EXPECT_EQ(t.Prefs().COLOR_CHART_GRID_LINES, kSavedGridColour);
         EXPECT_EQ(DefaultGridColour(), kSavedGridColour) << "the user's defaults";
     },
     Book::MarkedByCommand},
    // Choosing a study on one study's legend line puts a new study of that
    // kind in its slot: it starts with its kind's defaults, as one added from
    // the menu does, not with what the old study's instance held.
    {"ReplaceAStudyFromItsLegendLine", StudyCommandOf(STUDY_CCI), CommandRow::StudyLegend,
     [](auto& t) {
         t.Studies({STUDY_RSI, STUDY_MACD, STUDY_VOL});
         t.StudyAt(1).m_settings.VAL_INDICATOR_PERIOD_CCI = kOldInstancesCciPeriod;
     },
     [](auto& t) {
         EXPECT_EQ(t.StudyKinds(), (std::vector<int>{STUDY_RSI, STUDY_CCI, STUDY_VOL}));
         const std::unique_ptr<CP_IndSettings> added(CP_IndSettings::Create());
         EXPECT_EQ(t.StudyAt(1).m_settings.VAL_INDICATOR_PERIOD_CCI, added->m_settings.VAL_INDICATOR_PERIOD_CCI)
             << "the replacing study is a new one with its kind's defaults";
     },
     Book::MarkedByCommand},
};

TEST_P(ChartViewCommandTableTest, TheCommandChosenInTheViewsMenuChangesTheChart)
{
    const CommandRow& row = GetParam();
    row.start(*this);
    if (HasFatalFailure())
        return;
    view->DrawChart(-1);
    doc->SetModifiedFlag(false);
    const CPoint point = TargetPoint(row.target);
    ASSERT_GE(point.x, 0) << "no place to click";
    ASSERT_TRUE(RightClickAndChoose(point, row.command)) << "the view's menu offers no item " << row.command;
    row.effect(*this);
    switch (row.book) {
    case Book::MarkedByCommand: EXPECT_TRUE(doc->IsModified()) << "the command marks the book changed"; break;
    case Book::MarkedByPress: EXPECT_TRUE(markedByPress || doc->IsModified()) << "the book is marked changed"; break;
    case Book::Unchanged: EXPECT_FALSE(doc->IsModified()) << "nothing the book keeps changed"; break;
    }
    EXPECT_EQ(view->m_menuChartId, -1) << "the command used up the menu's target";
    EXPECT_EQ(view->m_menuTool, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Commands, ChartViewCommandTableTest, ::testing::ValuesIn(kCommandRows),
                         [](const ::testing::TestParamInfo<CommandRow>& info) { return std::string(info.param.name); });

} // namespace
} // namespace qrn::test
