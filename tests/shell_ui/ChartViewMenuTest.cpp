// The chart view's context menus, their commands and printing.
#include "tests/shell_ui/ViewFixture.h"

#include "chart/IndicatorWindow.h"
#include "platform/framework/KeyboardState.h"
#include "platform/framework/MessageBoxService.h"
#include "platform/framework/ScriptedMessageBox.h"
#include "platform/framework/Services.h"
#include "platform/gdi/LocaleTexts.h"
#include "shell/PlaybackClock.h"
#include "tests/support/MarketClockAt.h"
#include "shell_ui/ChartViewCommandIds.h"
#include "studies/IndSettings.h"
#include "tools/DrawingTool.h"
#include "tools/ToolType.h"

#include <QAction>
#include <QDate>
#include <QFile>
#include <QLocale>
#include <QMenu>

namespace qrn::test {
namespace {

using namespace chartview;

// Searches depth first and tests an item's own id before entering its submenu. Null means the id
// is nowhere in the tree.
QAction* Find(QMenu* menu, UINT id)
{
    for (QAction* action : menu->actions()) {
        if (ChartView::MenuCommandId(action) == id)
            return action;
        if (action->menu()) {
            // A submenu without the id does not end the search; the loop goes on with the next
            // item.
            if (QAction* found = Find(action->menu(), id))
                return found;
        }
    }
    return nullptr;
}

// Looks at the given level alone and needs an exact title. An item with that title but no submenu
// is passed over, so null does not prove the entry is missing.
QAction* FindSubmenu(QMenu* menu, const QString& title)
{
    for (QAction* action : menu->actions()) {
        if (action->menu() && action->text() == title)
            return action;
    }
    return nullptr;
}

// Sets nothing but the study id, so the other settings stay as Create leaves them. The tests pass
// the raw pointer straight to a chart or window and never delete it.
CP_IndSettings* Study(int kind)
{
    CP_IndSettings* study = CP_IndSettings::Create();
    study->m_studyId = kind;
    return study;
}

class ChartViewMenuTest : public ViewFixture {
protected:
    // The overlays are switched off before the draw, so every test starts from a chart drawn
    // without them.
    void SetUp() override
    {
        ViewFixture::SetUp();
        chart = AddChart();
        // No overlay shown.
        ChartPrefsData& p = chart->MutablePrefs();
        // The list holds pointers so that the loop writes into the chart's own preferences. A flag
        // left on would bring the "Overlay Preferences" submenu into the popup, which the first
        // test expects to be absent.
        for (bool* shown : {&p.BOOL_OVERLAY_SHOW_ADV, &p.BOOL_OVERLAY_SHOW_RLGL, &p.BOOL_OVERLAY_SHOW_RBN,
                            &p.BOOL_OVERLAY_SHOW_PAT, &p.BOOL_OVERLAY_SHOW_ALLIGATOR, &p.BOOL_OVERLAY_SHOW_BB,
                            &p.BOOL_OVERLAY_SHOW_DON, &p.BOOL_OVERLAY_SHOW_KLT, &p.BOOL_OVERLAY_SHOW_MAC,
                            &p.BOOL_OVERLAY_SHOW_MA, &p.BOOL_OVERLAY_SHOW_PSAR, &p.BOOL_OVERLAY_SHOW_VOLBP,
                            &p.BOOL_OVERLAY_SHOW_ZZ, &p.BOOL_OVERLAY_SHOW_PVT_DAILY, &p.BOOL_OVERLAY_SHOW_PVT_WEEKLY,
                            &p.BOOL_OVERLAY_SHOW_PVT_MONTHLY, &p.BOOL_OVERLAY_SHOW_T_ZONE})
            *shown = false;
        view->DrawChart(-1);
    }
    // Reads the area anew at each call, so the point fits the latest layout. Halves are whole
    // pixels: a pane 301 wide with its left at 10 gives x = 160.
    CPoint PricePane() const
    {
        const CRect& pane = chart->GetArea(5);
        return CPoint(pane.left + pane.Width() / 2, pane.top + pane.Height() / 2);
    }
    // Hands the menu back for inspection. The release is sent at the same point even when no menu
    // was built, so the press is finished in either case.
    std::unique_ptr<QMenu> RightClick(CPoint point)
    {
        auto menu = view->BuildContextMenu(MK_RBUTTON, point);
        view->OnRButtonUp(0, point);
        return menu;
    }

    std::shared_ptr<CChart> chart;
};

TEST_F(ChartViewMenuTest, TheStocksChartPopupHasNoIntradayEntries)
{
    chart->SetViewSynced(false);  // the book asks for a repaint: the chart still did not use the press
    auto menu = RightClick(PricePane());
    ASSERT_TRUE(menu);
    // The menu remembers its chart here, and the commands act on that chart. Tests that call
    // OnCommand without a menu set this member themselves.
    EXPECT_EQ(view->m_menuChartId, chart->GetChartId());
    EXPECT_TRUE(menu->actions().value(0)->text().startsWith("Play to: "));
    EXPECT_TRUE(menu->actions().value(1)->isSeparator());
    // The five minute frames have the ids from ID_TIMEFRAME_FIRST to ID_TIMEFRAME_FIRST + 4; the
    // daily frame is + 5.
    for (UINT id = ID_TIMEFRAME_FIRST; id < ID_TIMEFRAME_FIRST + 5; ++id)
        EXPECT_EQ(Find(menu.get(), id), nullptr) << id;
    ASSERT_TRUE(Find(menu.get(), ID_TIMEFRAME_FIRST + 5));
    EXPECT_TRUE(Find(menu.get(), ID_TIMEFRAME_FIRST + 5)->isChecked()) << "the daily chart's own type";
    for (UINT id : {ID_PIVOTS_INTRADAY, ID_OVERLAY_TIME_ZONES, ID_PREFS_TIME_ZONES, ID_OVERLAY_PREFERENCES,
                    ID_AUTO_TRADER})
        EXPECT_EQ(Find(menu.get(), id), nullptr) << id;
    EXPECT_FALSE(FindSubmenu(menu.get(), "Overlay Preferences")) << "no overlay is shown";
    // Ten windows are allowed: the item is a submenu of studies without preferences or removal.
    QAction* add = FindSubmenu(menu.get(), "Add Indicator Window");
    ASSERT_TRUE(add);
    // 32812 is the RSI entry: the test that turns off the only study uses the same id to remove an
    // RSI window.
    EXPECT_TRUE(Find(add->menu(), 32812));
    EXPECT_EQ(Find(add->menu(), ID_INDICATOR_PREFERENCES), nullptr);
    EXPECT_EQ(Find(add->menu(), ID_REMOVE), nullptr);
    // A click in the price pane gives -2, while an indicator window gives its index from 0, as the
    // study tests set it.
    EXPECT_EQ(view->m_menuWindow, -2);
}

// The "Play to" entry writes its date in the user's own short form, as the
// read-out and the Data list write theirs: a German user reads "20.11.26",
// not the English month.
TEST_F(ChartViewMenuTest, ThePlayToEntryWritesItsDateInTheUsersForm)
{
    for (const char* name : {"de_DE", "en_US", "fr_FR"}) {
        SCOPED_TRACE(name);
        // The texts must be in place before the menu is built, because the entry's date is written
        // at that time.
        gdi::SetLocaleTexts(std::make_shared<gdi::SystemLocaleTexts>(name));
        auto menu = RightClick(PricePane());
        ASSERT_TRUE(menu);
        // Building the menu also stores the day under the pointer, which Play to uses later. It is
        // checked for validity before its year, month and day are read.
        const COleDateTime day = view->m_playToTime;
        ASSERT_EQ(day.GetStatus(), COleDateTime::valid);
        // The expected text comes from Qt's own locale data instead of a literal, so both sides
        // follow the same short form.
        const QString date = QLocale(QString::fromLatin1(name))
                                 .toString(QDate(day.GetYear(), day.GetMonth(), day.GetDay()), QLocale::ShortFormat);
        EXPECT_EQ(menu->actions().value(0)->text().toStdString(), "Play to: " + date.toStdString());
    }
    // The texts are shared by the whole program, so English is put back for the tests that run
    // afterwards.
    gdi::SetLocaleTexts(std::make_shared<gdi::EnglishLocaleTexts>());
}

// Stocks served by the data server (Control held at the logon) have
// one-minute bars: the popup offers the intraday frames.
TEST_F(ChartViewMenuTest, TheStocksPopupOffersIntradayFramesWhileTheDataServerServesStocks)
{
    // Set before the popup is built, because the entries are chosen while building.
    app->m_bStocksViaKDS = true;
    auto menu = RightClick(PricePane());
    ASSERT_TRUE(menu);
    // The labels follow the chart's own minutes: entry n must show minutes[n], so a value of 5
    // reads "5 Minute".
    const int* minutes = chart->GetCustomMinutes();
    for (int n = 0; n < 5; ++n) {
        QAction* action = Find(menu.get(), ID_TIMEFRAME_FIRST + static_cast<UINT>(n));
        ASSERT_TRUE(action) << n;
        EXPECT_EQ(action->text(), QString("%1 Minute").arg(minutes[n]));
        EXPECT_TRUE(action->isEnabled());
    }
}

TEST_F(ChartViewMenuTest, TheForexPopupNamesItsOwnMinutesAndHasNoVolumeStudies)
{
    app->SetAppMode(1);
    auto menu = RightClick(PricePane());
    ASSERT_TRUE(menu);
    const int* minutes = chart->GetCustomMinutes();
    for (int n = 0; n < 5; ++n) {
        QAction* action = Find(menu.get(), ID_TIMEFRAME_FIRST + static_cast<UINT>(n));
        ASSERT_TRUE(action);
        EXPECT_EQ(action->text(), QString("%1 Minute").arg(minutes[n]));
    }
    // Study ids that must be missing for forex; 32829 is the volume study, as the test that adds
    // STUDY_VOL shows.
    for (UINT id : {32799u, 32809u, 32808u, 32829u})
        EXPECT_EQ(Find(menu.get(), id), nullptr) << id;
    // Unlike the stocks popup, which leaves these entries out, the forex popup keeps them and
    // greys them on a daily chart.
    ASSERT_TRUE(Find(menu.get(), ID_PIVOTS_INTRADAY));
    EXPECT_FALSE(Find(menu.get(), ID_PIVOTS_INTRADAY)->isEnabled()) << "a daily chart";
    EXPECT_FALSE(Find(menu.get(), ID_OVERLAY_TIME_ZONES)->isEnabled());
}

TEST_F(ChartViewMenuTest, TenIndicatorWindowsGreyAddIndicatorWindow)
{
    for (int n = 0; n < 10; ++n)
        ASSERT_TRUE(chart->AddIndicatorWindow(Study(STUDY_RSI)));
    // Drawn before the click, so that PricePane reads area 5 from the chart as laid out with its
    // ten windows.
    view->DrawChart(-1);
    auto menu = RightClick(PricePane());
    ASSERT_TRUE(menu);
    // Looked up by id because at the limit the entry is a plain greyed command; FindSubmenu would
    // return null for it.
    QAction* add = Find(menu.get(), ID_ADD_INDICATOR_WINDOW);
    ASSERT_TRUE(add);
    EXPECT_FALSE(add->isEnabled());
    EXPECT_FALSE(add->menu());
}

TEST_F(ChartViewMenuTest, OnlyThePointerToolOpensAMenu)
{
    doc->SetToolCommand(ID_TOOL_FIRST);
    EXPECT_FALSE(RightClick(PricePane()));
    // The press still makes the chart active, although another tool is chosen and no menu opens.
    EXPECT_EQ(doc->GetActiveChartIndex(), chart->GetChartId());
}

TEST_F(ChartViewMenuTest, ShownOverlaysAreCheckedAndKeepTheirPreferences)
{
    // Only the monthly pivots on a weekly chart.
    chart->MutablePrefs().BOOL_OVERLAY_SHOW_PVT_MONTHLY = true;
    chart->MutablePrefs().VAL_CHART_TYPE = TIMEFRAME_WEEKLY;
    auto menu = RightClick(PricePane());
    ASSERT_TRUE(menu);
    QAction* prefs = FindSubmenu(menu.get(), "Overlay Preferences");
    ASSERT_TRUE(prefs);
    // Just the shown overlay gets an entry here; all the hidden ones are left out.
    ASSERT_EQ(prefs->menu()->actions().size(), 1);
    EXPECT_EQ(ChartView::MenuCommandId(prefs->menu()->actions().front()), ID_PREFS_PIVOTS);
    EXPECT_TRUE(Find(menu.get(), ID_PIVOTS_MONTHLY)->isChecked());
    // Pivots shorter than the bars make no sense on a weekly chart, so daily is greyed while
    // weekly and monthly can be chosen.
    EXPECT_FALSE(Find(menu.get(), ID_PIVOTS_DAILY)->isEnabled());
    EXPECT_TRUE(Find(menu.get(), ID_PIVOTS_WEEKLY)->isEnabled());
}

TEST_F(ChartViewMenuTest, TurningAnOverlayOnSelectsItAndShowsItsPage)
{
    // OnCommand needs the menu's chart and resets it to -1 when done, so it must be set again
    // before every command.
    view->m_menuChartId = chart->GetChartId();
    EXPECT_TRUE(view->OnCommand(ID_OVERLAY_BB));
    EXPECT_TRUE(chart->Prefs().BOOL_OVERLAY_SHOW_BB);
    // The overlay's index, 0 for this one, is both the chart's selection and the value sent with
    // the settings page hint; -1 stands for no overlay.
    EXPECT_EQ(chart->GetSelectedOverlay(), 0);
    EXPECT_TRUE(hints.Has(HINT_SHOW_SETTINGS_PAGE, 0));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(view->m_menuChartId, -1);
    // Off again while selected: the selection goes and the chart page shows.
    hints.hints.clear();
    view->m_menuChartId = chart->GetChartId();
    view->OnCommand(ID_OVERLAY_BB);
    EXPECT_FALSE(chart->Prefs().BOOL_OVERLAY_SHOW_BB);
    EXPECT_EQ(chart->GetSelectedOverlay(), -1);
    EXPECT_TRUE(hints.Has(HINT_SHOW_SETTINGS_PAGE, -1));
}

TEST_F(ChartViewMenuTest, TheAutoTradeGuardAsksBeforeTurningTheTradedOverlayOff)
{
    ScriptedMessageBox boxes;
    // Declared after boxes, so it is destroyed first and the installed service never outlives the
    // box it refers to.
    ScopedService installed(static_cast<IMessageBox&>(boxes));
    chart->MutablePrefs().BOOL_OVERLAY_SHOW_RLGL = true;
    chart->SetAutoTrade(true);
    // System 1 trades on the RLGL overlay, which is why switching that overlay off raises the
    // question.
    chart->SetAutoTradeSystem(1);
    // No must leave both the overlay and the trading on; Yes, further down, must end both
    // together.
    boxes.AnswerCaption("Auto Trade Error", IDNO);
    view->m_menuChartId = chart->GetChartId();
    view->OnCommand(ID_OVERLAY_RLGL);
    EXPECT_TRUE(chart->Prefs().BOOL_OVERLAY_SHOW_RLGL);
    EXPECT_TRUE(chart->IsAutoTrading());
    boxes.AnswerCaption("Auto Trade Error", IDYES);
    view->m_menuChartId = chart->GetChartId();
    view->OnCommand(ID_OVERLAY_RLGL);
    EXPECT_FALSE(chart->Prefs().BOOL_OVERLAY_SHOW_RLGL);
    EXPECT_FALSE(chart->IsAutoTrading());
    // One question for each of the two commands, none repeated.
    EXPECT_EQ(boxes.ShownCount(), 2u);
}

TEST_F(ChartViewMenuTest, RemovingTheSecondOfThreeStudiesMovesTheThirdsToolsUp)
{
    ASSERT_TRUE(chart->AddIndicatorWindow(Study(STUDY_RSI)));
    IndicatorWindow* window = chart->GetIndicatorWindow(0);
    window->AddIndicator(Study(STUDY_MACD));
    window->AddIndicator(Study(STUDY_CCI));
    ASSERT_EQ(window->GetIndicatorCount(), 3);
    auto* onSecond = new DrawingTool(chart.get(), TOOL_LINE);
    // The letter names the indicator window, here window 0, and the number is the study's index in
    // it: 0 RSI, 1 MACD, 2 CCI.
    onSecond->SetPane('A', 1);
    auto* onThird = new DrawingTool(chart.get(), TOOL_LINE);
    onThird->SetPane('A', 2);
    chart->AddTool(onSecond);
    chart->AddTool(onThird);
    // Choosing MACD, which the window shows, in the window's menu removes it.
    view->m_menuChartId = chart->GetChartId();
    view->m_menuWindow = 0;
    view->OnCommand(32804);
    ASSERT_EQ(window->GetIndicatorCount(), 2);
    EXPECT_EQ(window->GetIndicator(1)->m_studyId, STUDY_CCI);
    ASSERT_EQ(chart->GetTools().size(), 1u);
    // Removing study 1 takes its tool along, so onSecond must not be used from here on. CCI moves
    // from index 2 to 1, and onThird's pane index has to follow or the tool would point at a study
    // that is not there.
    EXPECT_EQ(chart->GetTools()[0], onThird);
    EXPECT_EQ(onThird->GetPaneIndex(), 1);
    EXPECT_TRUE(hints.Has(HINT_SELECTION, -27));
    // Choosing one it does not show adds it.
    view->m_menuChartId = chart->GetChartId();
    view->m_menuWindow = 0;
    view->OnCommand(32829);
    ASSERT_EQ(window->GetIndicatorCount(), 3);
    // A new study goes to the end, after RSI at 0 and CCI at 1, and its m_window is set to the
    // window it joined.
    EXPECT_EQ(window->GetIndicator(2)->m_studyId, STUDY_VOL);
    EXPECT_EQ(window->GetIndicator(2)->m_window, 0);
}

TEST_F(ChartViewMenuTest, TurningOffTheOnlyStudyRemovesItsWindow)
{
    ASSERT_TRUE(chart->AddIndicatorWindow(Study(STUDY_RSI)));
    view->m_menuChartId = chart->GetChartId();
    view->m_menuWindow = 0;
    // The command is a toggle. RSI is the sole study, so removing it would leave an empty window,
    // and the window goes instead.
    view->OnCommand(32812);
    EXPECT_EQ(chart->GetIndicatorWindowCount(), 0);
    EXPECT_TRUE(hints.Has(HINT_SELECTION, -1));
}

TEST_F(ChartViewMenuTest, SendToBackPutsTheToolBeneathTheOthers)
{
    auto* first = new DrawingTool(chart.get(), TOOL_LINE);
    auto* second = new DrawingTool(chart.get(), TOOL_LINE);
    chart->AddTool(first);
    chart->AddTool(second);
    chart->SelectTool(second);
    view->m_menuChartId = chart->GetChartId();
    // The command acts on the menu's tool. The pointer is cleared afterwards, so a later command
    // cannot reach a tool that has since been deleted.
    view->m_menuTool = second;
    view->OnCommand(ID_TOOL_SEND_TO_BACK);
    ASSERT_EQ(chart->GetTools().size(), 2u);
    // Index 0 is the bottom of the drawing order; second had been added at index 1.
    EXPECT_EQ(chart->GetTools()[0], second);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(view->m_menuTool, nullptr);
}

TEST_F(ChartViewMenuTest, PlayToPastTheLastBarFollowsAndEarlierStops)
{
    const std::vector<PriceBar> bars = History(120);
    const MarketClockAt today(bars.back().GetDate());  // following the market from its newest bar
    view->m_menuChartId = chart->GetChartId();
    // Bar 60 of 120 lies before the newest bar, so playback has a place to stop.
    view->m_playToTime = bars[60].GetDate();
    view->OnCommand(ID_PLAY_TO);
    EXPECT_EQ(doc->GetPlayToDate().NewYork(), bars[60].GetDate());
    EXPECT_EQ(doc->GetPlaybackCommand(), ID_PLAYBACK_STOP);
    view->m_menuChartId = chart->GetChartId();
    // Thirty days past the newest bar: the date is pulled back to that bar and playback follows
    // the market instead of stopping.
    view->m_playToTime = bars.back().GetDate() + COleDateTimeSpan(30, 0, 0, 0);
    view->OnCommand(ID_PLAY_TO);
    EXPECT_EQ(doc->GetPlayToDate().NewYork(), bars.back().GetDate());
    EXPECT_EQ(doc->GetPlaybackCommand(), ID_PLAYBACK_AUTOFOLLOW);
}

TEST(ChartViewPrint, ThePictureIsTheLargestOfTheWindowsShapeThatFitsThePage)
{
    struct Case {
        CSize view;
        CSize page;
        CSize picture;
    };
    // The smaller of the two ratios sets the scale. For 1000 by 500 they are 4.8 and 13.2, giving
    // 4800 by 2400; for 500 by 1000 they are 9.6 and 6.6, giving 3300 by 6600. A view without
    // width gives an empty picture.
    for (const Case& c : {Case{CSize(1000, 500), CSize(4800, 6600), CSize(4800, 2400)},
                          Case{CSize(500, 1000), CSize(4800, 6600), CSize(3300, 6600)},
                          Case{CSize(0, 500), CSize(4800, 6600), CSize(0, 0)}}) {
        EXPECT_EQ(ChartView::FitToPage(c.view, c.page), c.picture) << c.view.cx << "x" << c.view.cy;
    }
}

TEST_F(ChartViewMenuTest, PrintingToPdfWritesTheWholeFile)
{
    const std::string path = m_dir.File("charts.pdf");
    ASSERT_TRUE(view->PrintToPdf(path));
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5) == "%PDF-");
    // No partial file may stay beside the finished one.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path + ".part")));
}

} // namespace
} // namespace qrn::test
