// A tool's page opened from the tool's context menu in the chart view: the
// view's "Preferences" command reaches the preferences host through the
// book's update hints, the page edits the tool, and the view's next paint
// shows the change.
#include "chart/Chart.h"
#include "controls/ColorPickerCB.h"
#include "controls/LineCombos.h"
#include "platform/framework/MessageTarget.h"
#include "platform/gdi/GdiDefs.h"
#include "platform/gdi/LocaleTexts.h"
#include "prefs/ControlTabPrefs.h"
#include "prefs/QrnPrefsBook.h"
#include "prefs/TablePage.h"
#include "shell/QRN.h"
#include "shell/QRNDoc.h"
#include "shell/QRNDocView.h"
#include "shell_ui/ChartView.h"
#include "shell_ui/ChartViewCommandIds.h"
#include "tests/prefs/PrefsTestSupport.h"
#include "tests/shell_ui/LineTool.h"

#include <QAction>
#include <QMenu>

namespace prefs {
namespace {

using namespace qrn::test;

// The control panel's part: the book's hints go to the preferences host.
class PanelStandIn : public QRNDocView {
public:
    // Holds the host by reference, so the host must outlive this view; TearDown destroys the panel
    // first for that reason.
    explicit PanelStandIn(ControlTabPrefs& host) : m_host(host) {}
    void OnUpdate(QRNDocView*, long hint, void* arg) override
    {
        // The argument comes as an untyped pointer and is read as an int, so a hint without one is
        // dropped instead of being dereferenced.
        if (arg)
            OnPrefsHint(m_host, hint, *static_cast<int*>(arg));
    }
    void DrawChart(int) override {}

private:
    ControlTabPrefs& m_host;
};

// Builds bars for consecutive calendar days from 6 January 2020, weekends included, each opening
// 0.5 above the one before. Bar 0 opens at 100 with high 101, low 99 and close 100.5; bar 119
// opens at 159.5. SetUp takes front() and back() of the result, so it needs a count of at least
// one.
std::vector<PriceBar> RisingBars(int count)
{
    std::vector<PriceBar> bars;
    for (int i = 0; i < count; ++i) {
        PriceBar bar;
        const double open = 100.0 + i * 0.5;
        bar.SetDateTime(COleDateTime(2020, 1, 6, 0, 0, 0) + COleDateTimeSpan(i, 0, 0, 0));
        bar.SetOpen(open).SetHigh(open + 1).SetLow(open - 1).SetClose(open + 0.5).SetSplitFactor(10000);
        bars.push_back(bar);
    }
    return bars;
}

// Counts the pixels in the box whose red, green and blue match exactly; the mask drops the alpha
// byte. The right and bottom edges are excluded, and points outside the image count as no match,
// so the box may overhang it.
int CountNear(const QImage& image, const CRect& box, QRgb color)
{
    int n = 0;
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x)
            n += image.valid(x, y) && (image.pixel(x, y) & 0xFFFFFF) == (color & 0xFFFFFF);
    }
    return n;
}

class ToolPageFromChart : public PrefsFixture {
protected:
    void SetUp() override
    {
        PrefsFixture::SetUp();
        gdi::SetScreenDpi(96);
        gdi::SetLocaleTexts(std::make_shared<gdi::EnglishLocaleTexts>());
        app = std::make_unique<QRNApp>();
        mainWnd = std::make_unique<MessageTarget>();
        app->SetMainWnd(mainWnd.get());
        app->SetAppMode(0);
        doc = std::make_unique<QRNDoc>();
        QRNDoc::SetActiveDocument(doc.get());
        view = std::make_unique<ChartView>();
        view->resize(800, 600);
        view->SetDocument(doc.get());

        const std::vector<PriceBar> bars = RisingBars(120);
        chart = std::make_shared<CChart>();
        chart->SetSymbol("IBM");
        chart->RemoveAllIndicatorWindows();
        chart->MutablePrefs().VAL_CHART_TYPE = TIMEFRAME_DAILY;
        {
            // The block ends the life of daily before the chart is used again.
            const auto daily = chart->Daily();
            *daily = bars;
        }
        chart->SetDataLoaded(true);
        // Rebuilding starts at the oldest bar's date and the play-to date below is the newest
        // bar's, so the two span the whole history.
        chart->RebuildBars(bars.front().GetDate());
        doc->AddChart(chart);
        doc->AddChartToGrid(chart->GetChartId());
        doc->SetPlayToDate(bars.back().GetDate());
        doc->SetActiveChart(chart->GetChartId(), 0);

        host = std::make_unique<ControlTabPrefs>(ActiveDocumentBook());
        ASSERT_NE(host->Create(ControlTabPrefs::kTemplateId, nullptr), 0);
        panel = std::make_unique<PanelStandIn>(*host);
        // From here on the document's hints reach the host. The document is given a raw pointer,
        // so the panel has to leave the views before it is deleted.
        doc->AddView(panel.get());
    }
    // Runs against the order of SetUp: the panel goes before the host it refers to, the view
    // before its document, and the active document is cleared before the object behind it is
    // destroyed.
    void TearDown() override
    {
        doc->RemoveView(panel.get());
        panel.reset();
        host.reset();
        view.reset();
        QRNDoc::SetActiveDocument(nullptr);
        doc.reset();
        app->SetMainWnd(nullptr);
        mainWnd.reset();
        app.reset();
        gdi::SetLocaleTexts(nullptr);
        PrefsFixture::TearDown();
    }

    // A line across the price pane, drawn as the mouse would, in blue.
    DrawingTool* DrawLine()
    {
        view->DrawChart(-1);  // lays the chart out
        const CRect pane = chart->GetArea(5);
        const int y = pane.top + pane.Height() / 2;
        DrawingTool* line = AddLineTool(*chart, CPoint(pane.left + 100, y), CPoint(pane.right - 100, y));
        // One pixel wide and pure blue: the baseline for the later colour and width checks.
        line->SetForegroundPen(LOGPEN{PS_SOLID, {1, 1}, RGB(0, 0, 255)});
        view->DrawChart(-1);
        return line;
    }
    // Integer midpoint of the first two handles; the caller must know that there are at least two.
    CPoint Middle(const DrawingTool& line)
    {
        const auto& handles = line.GetHandles();
        return CPoint((handles[0].x + handles[1].x) / 2, (handles[0].y + handles[1].y) / 2);
    }

    std::unique_ptr<QRNApp> app;
    std::unique_ptr<MessageTarget> mainWnd;
    std::unique_ptr<QRNDoc> doc;
    std::unique_ptr<ChartView> view;
    std::shared_ptr<CChart> chart;
    std::unique_ptr<ControlTabPrefs> host;
    std::unique_ptr<PanelStandIn> panel;
};

TEST_F(ToolPageFromChart, ColourAndWidthChangedOnThePageShowInTheNextPaint)
{
    DrawingTool* line = DrawLine();
    ASSERT_GE(line->GetHandles().size(), 2u);
    const CPoint middle = Middle(*line);
    // The bottom edge is excluded, so the box is 40 pixels wide and 13 high, with six rows on
    // either side of the line's middle row.
    const CRect around(middle.x - 20, middle.y - 6, middle.x + 20, middle.y + 7);
    const int blueBefore = CountNear(view->BackBuffer(), around, qRgb(0, 0, 255));
    ASSERT_GT(blueBefore, 0) << "the line is painted in its blue";

    // The tool's context menu, then its "Preferences".
    std::unique_ptr<QMenu> menu = view->BuildContextMenu(0, middle);
    ASSERT_NE(menu, nullptr);
    // Building the menu at a point on the line must leave that line in m_menuTool before the
    // command is sent.
    ASSERT_EQ(view->m_menuTool, line);
    QAction* preferences = nullptr;
    for (QAction* action : menu->actions()) {
        if (ChartView::MenuCommandId(action) == chartview::ID_TOOL_PREFERENCES)
            preferences = action;
    }
    ASSERT_NE(preferences, nullptr);
    // The command goes straight to the view and not through the action, so the search above only
    // proves that the menu offers it. The page is checked right after, so the hint has to pass
    // through PanelStandIn to the host before OnCommand returns.
    view->OnCommand(chartview::ID_TOOL_PREFERENCES);
    ASSERT_EQ(host->CurrentPage(), 4) << "the line page";
    auto* page = dynamic_cast<TablePage*>(host->Page(4));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Ctl<ColorPickerCB>(1162)->GetSelectedColor(), RGB(0, 0, 255));

    // Red and "Fat" on the page; the view repaints the chart with them.
    auto* color = page->Ctl<ColorPickerCB>(1162);
    // Entries are looked up by their text, so the test does not depend on their positions in the
    // list.
    Choose(color, color->findText("Red"));
    auto* width = page->Ctl<LineThickCombo>(1176);
    Choose(width, width->findText("Fat"));
    EXPECT_EQ(line->GetForegroundPen().lopnColor, RGB(255, 0, 0));
    EXPECT_EQ(line->GetForegroundPen().lopnWidth.x, 5);
    // The test makes no DrawChart call after the edits: the repaint has to come from the page's
    // changes themselves.
    const int red = CountNear(view->BackBuffer(), around, qRgb(255, 0, 0));
    EXPECT_EQ(CountNear(view->BackBuffer(), around, qRgb(0, 0, 255)), 0);
    // A line five pixels wide should cover about five times the pixels of the fine one. If 40 blue
    // pixels were counted, a full fat line gives 200 red ones and the check asks for at least 160.
    EXPECT_GE(red, 4 * blueBefore) << "a fat red line where the fine blue one was";
}

} // namespace
} // namespace prefs
