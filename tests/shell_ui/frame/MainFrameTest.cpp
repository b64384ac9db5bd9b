/*
 * Checks the main window from the outside: a test opens it over the fixture's book, sends commands
 * through its router and reads back panes, buttons, preferences, opened addresses and message
 * boxes. A restart is played by closing the window, which stores its state, and opening another
 * over the same data folder. Layout and timer work runs only while events are processed, so a test
 * settles or pumps before it measures. Answers to message boxes are scripted before the step that
 * asks. The plain tests of recent-file texts and window placement call functions on values and
 * need no window.
 */
#include "chart/Chart.h"
#include "controls/CStatusBarACT.h"
#include "controls/ResourceIcons.h"
#include "foundation/DataFolder.h"
#include "foundation/Log.h"
#include "foundation/PreferenceStore.h"
#include "marketdata/QRNWorkerThreads.h"
#include "platform/framework/DisplayMetrics.h"
#include "platform/framework/FileDialogService.h"
#include "platform/framework/HelpService.h"
#include "platform/framework/PrintDialogService.h"
#include "platform/framework/ScriptedMessageBox.h"
#include "platform/framework/Services.h"
#include "platform/framework/UrlOpener.h"
#include "platform/framework/UserRegistry.h"
#include "platform/gdi/GdiDefs.h"
#include "platform/gdi/LocaleTexts.h"
#include "platform/widgets/CommandActions.h"
#include "shell/QRN.h"
#include "shell/QRNDoc.h"
#include "shell_ui/ChartView.h"
#include "shell_ui/MainFrm.h"
#include "shell_ui/frame/FrameCommandRules.h"
#include "shell_ui/frame/FrameIds.h"
#include "shell_ui/frame/MainMenuButtons.h"
#include "shell_ui/panel/ControlFrm.h"
#include "shell_ui/panel/ControlTabBar.h"
#include "shell_ui/frame/RecentFileMenu.h"
#include "shell_ui/frame/StatusReadout.h"
#include "shell_ui/frame/WindowPlacement.h"
#include "shell_ui/PrinterSetup.h"
#include "shell_ui/startup/QRNStartup.h"
#include "shell_ui/frame/ToolbarCustomizeDialog.h"
#include "shell_ui/frame/ToolbarCatalogue.h"
#include "shell_ui/startup/BrowserView.h"
#include "shell_ui/startup/WebNavigationPolicy.h"
#include "studies/IndSettings.h"
#include "studies/StudyId.h"
#include "tests/shell_ui/frame/MainFrameFixture.h"
#include "tests/support/NoBrowser.h"
#include "tests/support/TestData.h"
#include "marketdata/KDSResponseSink.h"
#include "standin/KdsStandin.h"
#include "foundation/MD5Checksum.h"

#include <QToolButton>
#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QPageLayout>
#include <QPrinter>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace frame;

namespace {

// Reads the window's state back for the tests. The helpers go through the frame, so they may be
// called only between OpenFrame and CloseFrame.
class MainFrameTest : public MainFrameFixture {
protected:
    // The status bar keeps its texts by position, so the pane's command is first turned into an
    // index.
    std::string PaneText(UINT pane) const
    {
        return frame->StatusBar()->GetPaneText(frame->StatusBar()->CommandToIndex(pane));
    }
    // GetPaneInfo hands back three values at once; the id and the style are fetched only because
    // the call needs somewhere to put them.
    int PaneWidth(UINT pane) const
    {
        UINT id = 0, style = 0;
        int width = 0;
        frame->StatusBar()->GetPaneInfo(frame->StatusBar()->CommandToIndex(pane), id, style, width);
        return width;
    }
    // The date pane's set width, or the read-out's own width where the set width would cut it.
    int DateWidth(int set) const
    {
        // With a set width of 92, a text 80 pixels wide gives max(92, 88) = 92 and one of 100
        // gives 108. This keeps the expectations independent of the machine's font. It measures
        // the text shown now, so it must be called after the panes were updated.
        const QLabel* label = frame->StatusBar()->PaneLabel(frame->StatusBar()->CommandToIndex(ID_PANE_DATE));
        return std::max(set, label->fontMetrics().horizontalAdvance(label->text()) + 8);
    }
    // Asks the command's update handler at the moment of the call, so the answer does not depend
    // on whether the buttons and menu items have had their idle update yet.
    CmdUI State(UINT command) { return frame->Router().QueryState(command); }
    // A button's picture as the bar draws it, and a built-in icon's, at the
    // bar's image size.
    QImage ButtonPicture(int bar, UINT command) const
    {
        // A command that is not on the bar gives an empty picture, which cannot equal a drawn
        // icon, so the comparison fails without a crash.
        const QAction* action = frame->Toolbar(bar)->ButtonAction(command);
        const int size = frame->Toolbar(bar)->ImageSize();
        return action ? action->icon().pixmap(size, size).toImage() : QImage();
    }
    QImage IconPicture(const char* name) const
    {
        // The size is taken from the first bar, so a comparison with ButtonPicture of another bar
        // holds only while the bars share one image size.
        const int size = frame->Toolbar(0)->ImageSize();
        return ProgramIcon(QString::fromLatin1(name)).pixmap(size, size).toImage();
    }
};

} // namespace

TEST_F(MainFrameTest, TheControlPanelOpensAtItsWidthForTheResolution)
{
    // The width grows with the resolution: 450 at 96 dpi becomes 450 * 144 / 96 = 675 at 144 dpi.
    for (const auto& [dpi, width] : {std::pair{96, 450}, std::pair{144, 675}}) {
        SCOPED_TRACE(dpi);
        // The resolution is set before the window is built, and each round builds a new one, so
        // the width seen is the one the panel opens with and not one left from the round before.
        display.SetDpi(dpi);
        OpenFrame();
        EXPECT_EQ(frame->InnerPanelWidth(), width);
        CloseFrame();
    }
}

// A window too narrow for the panel's width beside charts as wide (a small
// screen, a large scale): the panel opens at half the room (wider only as far
// as its list needs, up to two thirds); as the window narrows further the
// charts give way first, and the panel too once it has two thirds of the
// room, so that the charts stay in sight.
TEST_F(MainFrameTest, InANarrowWindowThePanelGivesWayAndTheChartsStayInSight)
{
    // Built by hand because OpenFrame would first give the window its wide size; here the panel
    // has to meet the narrow room on its very first layout.
    frame = std::make_unique<MainFrame>();
    app->SetMainWnd(frame->GetMessageTarget());
    frame->SetDocument(doc.get());
    frame->resize(700, 500);
    frame->show();
    Settle();
    const auto charts = [&] { return frame->GetChartPaneView()->width(); };
    // The room is what the two panes share, without the bar between them. It is measured again
    // after each resize, since the third that the charts keep is a third of the present room.
    const int room = frame->InnerPanelWidth() + charts();
    ASSERT_LT(room, 2 * 450) << "the window has room for the panel's width twice";
    EXPECT_LT(frame->InnerPanelWidth(), 450) << "the panel gives way";
    // One pixel is allowed for rounding: a room of 690 asks for at least 229, not 230.
    EXPECT_GE(charts(), room / 3 - 1) << "the charts keep a third of the room";
    for (const int width : {560, 420}) {
        SCOPED_TRACE(width);
        frame->resize(width, 500);
        Settle();
        const int narrower = frame->InnerPanelWidth() + charts();
        EXPECT_GE(charts(), narrower / 3 - 1) << "the charts keep a third of the room";
        EXPECT_GT(frame->InnerPanelWidth(), 0);
    }
}

TEST_F(MainFrameTest, F6CyclesTheLayoutStatesAndTheFirstChangeUsesTheNarrowPanelWithAllItsTabs)
{
    OpenFrame();
    // Each dispatch moves one state on, 0 to 1 to 2 to 3 and back to 0. The test walks the whole
    // round, because the width found on coming back to 0 is the one under test.
    ASSERT_TRUE(frame->Router().Dispatch(ID_LAYOUT_NEXT));
    Settle();
    EXPECT_EQ(frame->Layout().State(), 1);
    EXPECT_EQ(frame->InnerPanelWidth(), 0);
    frame->Router().Dispatch(ID_LAYOUT_NEXT);
    Settle();
    EXPECT_EQ(frame->Layout().State(), 2);
    // In a window 1600 wide, more than 1000 is possible only when the panel has taken over the
    // charts' share.
    EXPECT_GT(frame->InnerPanelWidth(), 1000);  // the chart pane gets nothing
    frame->Router().Dispatch(ID_LAYOUT_NEXT);
    Settle();
    EXPECT_EQ(frame->Layout().State(), 3);
    EXPECT_EQ(frame->InnerPanelWidth(), 0);
    EXPECT_EQ(frame->GetAccountingView()->height(), 270);
    frame->Router().Dispatch(ID_LAYOUT_NEXT);
    Settle();
    EXPECT_EQ(frame->Layout().State(), 0);
    // The narrow panel, yet no narrower than its five tabs side by side: no
    // tab hides behind the bar's scroll arrows.
    auto* panel = dynamic_cast<ControlFrm*>(frame->GetControlPaneView());
    ASSERT_NE(panel, nullptr);
    // Shows that the tabs really need more than 290, so that the equality after it is settled by
    // the tabs and not by a smaller fixed width.
    EXPECT_GT(panel->WidthForAllTabs(), 290);
    EXPECT_EQ(frame->InnerPanelWidth(), panel->WidthForAllTabs());
    // QTabBar keeps its scroll arrows as tool buttons directly below itself and shows them only
    // when the tabs do not fit.
    for (const QToolButton* arrow : panel->TabBar()->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
        EXPECT_FALSE(arrow->isVisible());
    // Alt+F6 twice comes back.
    frame->Router().Dispatch(ID_LAYOUT_TOGGLE_1);
    // From 0 the first toggle leaves and the second returns. The single toggle after the check
    // leaves again and ends in 1, the state the pair alternates with.
    frame->Router().Dispatch(ID_LAYOUT_TOGGLE_0);
    EXPECT_EQ(frame->Layout().State(), 0);
    frame->Router().Dispatch(ID_LAYOUT_TOGGLE_0);
    EXPECT_EQ(frame->Layout().State(), 1);
}

// The Account tab works in the accounting view: while it is shown, no resize
// (a maximised window, one made small) closes the view, though the user never
// pulled it open; in a small window the charts keep their least height and
// the view gives way.
TEST_F(MainFrameTest, ResizesKeepTheAccountTabsViewOpenAndTheChartsReadable)
{
    // Reads the stored preference and not the window, so it tells what the user is recorded as
    // having done. When nothing is stored it stays false.
    const auto pulledOpen = [] {
        bool open = false;
        GetPref("ACCOUNTING_PULLED_OPEN", &open, sizeof open, PREF_LITTLE_BOOL, -1);
        return open;
    };
    const bool closed = false;
    // Stored before the window opens, so that the window starts from a pane nobody has pulled open
    // and the Account tab alone accounts for its height.
    SetPref("ACCOUNTING_PULLED_OPEN", &closed, sizeof closed, PREF_LITTLE_BOOL, -1);
    OpenFrame();
    auto* panel = qobject_cast<ControlFrm*>(frame->GetControlPaneView());
    ASSERT_NE(panel, nullptr);
    QTabBar* tabs = panel->TabBar();
    // Clicks its way along the bar until the Account tab is the one shown, so the test does not
    // depend on the order of the tabs. If no tab matches, the loop ends at the last and the ASSERT
    // reports it.
    for (int i = 0; i < tabs->count() && panel->SelectedKind() != TAB_ACCOUNT; ++i) {
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
        Settle();
    }
    ASSERT_EQ(panel->SelectedKind(), TAB_ACCOUNT);
    ASSERT_FALSE(pulledOpen());
    EXPECT_EQ(frame->GetAccountingView()->height(), 270) << "the Account tab opens the view";
    struct Size {
        int width;
        int height;
        bool roomForBoth;
    };
    // The resizes run one after another in the same window, so each begins with the heights the
    // one before left. The small size in second place checks that the view survives being squeezed
    // and that the charts recover afterwards.
    for (const Size size : {Size{1900, 1150, true}, Size{921, 489, false}, Size{1024, 700, true}, Size{1600, 1000, true}}) {
        SCOPED_TRACE(::testing::Message() << size.width << " by " << size.height);
        frame->resize(size.width, size.height);
        Settle();
        const int charts = frame->OuterTopHeight();
        const int accounting = frame->GetAccountingView()->height();
        EXPECT_GE(accounting, FrameLayout::LeastAccountingHeight(96)) << "the resize closed the accounting view";
        const auto* outer = qobject_cast<QSplitter*>(frame->centralWidget());
        ASSERT_NE(outer, nullptr);
        // The two panes share the splitter's height less the bar between them.
        const int space = outer->height() - outer->handleWidth();
        // The charts must have their least height or, where that does not fit, everything the
        // accounting view leaves. With a space of 400 and an accounting view of 200, a least
        // height of 250 would ask for only 200.
        EXPECT_GE(charts, std::min(FrameLayout::LeastChartsHeight(96), space - accounting));
        if (size.roomForBoth) {
            EXPECT_GE(charts, FrameLayout::LeastChartsHeight(96));
        }
    }
}

TEST_F(MainFrameTest, FirstRunHidesTheOpenChartBarAndStocksBarsLackTheIntradayButtons)
{
    OpenFrame();
    EXPECT_FALSE(frame->OpenChartBar()->isVisible());
    // Starts as false, so the check needs a value that was really stored and not just a bar that
    // happens to be out of sight.
    bool hidden = false;
    GetPref("HIDE_OPENCHARTBAR", &hidden, sizeof hidden, PREF_LITTLE_BOOL, -1);
    EXPECT_TRUE(hidden);
    // Toolbar() counts from 0 while the command names count from 1, so index 1 goes with
    // ID_TOOLBAR_2.
    EXPECT_EQ(frame->Toolbar(1)->Buttons(), DefaultToolbarLayout(ID_TOOLBAR_2, 0));
    EXPECT_FALSE(frame->Toolbar(3)->isVisible());
    EXPECT_FALSE(frame->MenuAction(ID_MANAGE_PIP_SPREADS)->isVisible());
    // Showing the bar is kept for the next run.
    frame->Router().Dispatch(ID_VIEW_SYMBOL_ENTRY_TOOLBAR);
    EXPECT_EQ(State(ID_VIEW_SYMBOL_ENTRY_TOOLBAR).Check(), 1);
    // close() goes through the window's own closing, which stores the bars; CloseFrame only
    // detaches the book and destroys the window. A restart needs both, in this order.
    frame->close();
    CloseFrame();
    OpenFrame();
    EXPECT_TRUE(frame->OpenChartBar()->isVisible());
}

TEST_F(MainFrameTest, SavedButtonsSurviveARestartAndADamagedLayoutIsIgnored)
{
    OpenFrame();
    // The 0 is a separator. It has to come back in its place between the two buttons, so the saved
    // form must keep separators as entries of their own.
    frame->Toolbar(2)->SetButtons({32845, 0, 57600});
    frame->Router().Dispatch(ID_VIEW_TOOLBAR_1);  // hide toolbar 1
    EXPECT_EQ(State(ID_VIEW_TOOLBAR_1).Check(), 0);
    frame->close();
    CloseFrame();
    OpenFrame();
    EXPECT_EQ(frame->Toolbar(2)->Buttons(), (std::vector<UINT>{32845, 0, 57600}));
    EXPECT_FALSE(frame->Toolbar(0)->isVisible());
    frame->close();
    CloseFrame();

    // A bar the window has, with a state too short to be one, followed by the name of a bar it
    // does not have. The first bar was hidden in the run before, so seeing it again shows that the
    // default took over.
    SetPrefString("QT_MAIN_TOOLBARS", "Toolbar1165,NoSuchBar|AAAA");
    // An empty entry and one that is no number among the third bar's buttons: the whole list is
    // given up for the default layout, and the leading 12 is not kept.
    registry->WriteString(framecmd::kToolbarRegistryKey, "TOOLBARSTATE_3", "12,,x");
    OpenFrame();
    EXPECT_TRUE(frame->Toolbar(0)->isVisible());
    EXPECT_EQ(frame->Toolbar(2)->Buttons(), DefaultToolbarLayout(ID_TOOLBAR_3, 0));
    frame->close();
    CloseFrame();
    // This time the state cannot even be decoded, and the placement is damaged as well; the window
    // must still open with its bars.
    SetPrefString("QT_MAIN_TOOLBARS", "Toolbar1165|not base64 at all!");
    SetPrefString("QT_WINDOW_PLACEMENT", "garbage");
    OpenFrame();
    EXPECT_TRUE(frame->Toolbar(0)->isVisible());
}

TEST_F(MainFrameTest, TheDatePaneWidensToShowAReadOutItsSetWidthWouldCut)
{
    OpenFrame();
    const auto chart = AddChart(30);
    doc->RedrawChart(-1);
    Settle();
    const CRect pane = chart->GetArea(5);
    const int y = (pane.top + pane.bottom) / 2;
    QLabel* label = frame->StatusBar()->PaneLabel(frame->StatusBar()->CommandToIndex(ID_PANE_DATE));
    ASSERT_NE(label, nullptr);
    // The large font stands for any system whose text is wider than the set width was made for.
    QFont wide = label->font();
    wide.setPointSize(28);
    label->setFont(wide);
    frame->UpdateStatusPanes(QPoint(pane.left + 5, y));
    const int needed = label->fontMetrics().horizontalAdvance(label->text());
    // 112 is the pane's set width for a bar under the mouse. The text has to need more than that,
    // or the pane would be wide enough without widening and the next check would prove nothing.
    EXPECT_GT(needed, 112);
    EXPECT_GE(PaneWidth(ID_PANE_DATE), needed);
}

TEST_F(MainFrameTest, StatusPanesWithoutABookAndWithAChart)
{
    OpenFrame();
    QRNDoc::SetActiveDocument(nullptr);
    // A point outside the window, as when the mouse is elsewhere. With no book there is no chart
    // to fall back on, so the pane is empty and keeps its set width.
    frame->UpdateStatusPanes(QPoint(-5, -5));
    EXPECT_EQ(PaneText(ID_PANE_DATE), "");
    EXPECT_EQ(PaneWidth(ID_PANE_DATE), DateWidth(92));
    QRNDoc::SetActiveDocument(doc.get());
    AddChart(30);
    frame->UpdateStatusPanes(QPoint(-5, -5));  // outside every chart: the active chart's last bar
    // The 30 bars run from 1 January with i from 0 to 29, so the last one is dated 30 January and
    // closes at 11 + 29 = 40.
    EXPECT_EQ(PaneText(ID_PANE_DATE), "Last: 1/30/2020");
    EXPECT_EQ(PaneText(ID_PANE_CLOSE), "C: 40.00");
    EXPECT_EQ(PaneWidth(ID_PANE_DATE), DateWidth(92));
    // The pane's text is worked out from the data server's status number at each update, so the
    // number is set first and the update asked for by hand.
    app->GetDataServer()->SetStatus(101);
    frame->UpdateStatusPanes(QPoint(-5, -5));
    EXPECT_EQ(PaneText(ID_PANE_ONLINE), "CONNECT");
    app->GetDataServer()->SetStatus(103);
    frame->UpdateStatusPanes(QPoint(-5, -5));
    EXPECT_EQ(PaneText(ID_PANE_ONLINE), "ONLINE");
}

// A chart whose bars have not come (its history still on its way) quotes
// nothing: the read-out panes read as for a chart without data, over the chart
// and outside it, never a date of 1899 nor prices of 0; the first bars fill
// them. A stock chart and a forex chart.
TEST_F(MainFrameTest, StatusPanesStayBlankWhileTheActiveChartHasNoBar)
{
    OpenFrame();
    struct Case {
        int mode;
        const char* symbol;
        int digits;
        const char* close;
    };
    // The two cases differ in the price digits, so the same close of 12 reads "12.00" for the
    // stock and "12.00000" for the currency pair.
    for (const Case& c : {Case{0, "IBM", 2, "C: 12.00"}, Case{1, "GBPUSD", 5, "C: 12.00000"}}) {
        SCOPED_TRACE(c.symbol);
        app->SetAppMode(c.mode);
        auto chart = std::make_shared<CChart>();
        chart->SetSymbol(c.symbol);
        chart->SetPriceDigits(c.digits);
        chart->RemoveAllIndicatorWindows();
        chart->MutablePrefs().VAL_CHART_TYPE = TIMEFRAME_DAILY;
        // The chart counts as loaded although no bar was put in: the state in which a read-out
        // could take a value from a bar that does not exist.
        chart->SetDataLoaded(true);
        doc->AddChart(chart);
        doc->AddChartToGrid(chart->GetChartId());
        doc->SetActiveChart(chart->GetChartId(), 0);
        doc->RedrawChart(-1);
        Settle();
        const CRect pane = chart->GetArea(5);
        // The first point is outside every chart and the second inside this chart's area. They
        // take different ways to a bar, by the active chart and by the mouse, and both must cope
        // with there being none.
        for (const QPoint mouse : {QPoint(-5, -5), QPoint(pane.left + 5, (pane.top + pane.bottom) / 2)}) {
            frame->UpdateStatusPanes(mouse);
            // The label stands alone, without a date behind it, and the pane keeps the narrower of
            // its two set widths.
            EXPECT_EQ(PaneText(ID_PANE_DATE), "Current: ") << mouse.x();
            for (UINT price : {ID_PANE_OPEN, ID_PANE_HIGH, ID_PANE_LOW, ID_PANE_CLOSE, ID_PANE_INDICATOR})
                EXPECT_EQ(PaneText(price), "") << price << " at " << mouse.x();
            EXPECT_EQ(PaneWidth(ID_PANE_DATE), DateWidth(92));
        }

        PriceBar bar;
        bar.SetDateTimeFields(2020, 1, 6, 0, 0, 0).SetOpen(11).SetHigh(13).SetLow(10).SetClose(12);
        {
            // The block lets go of what Daily() hands out before RebuildBars works on the bars;
            // the fixture's AddChart does the same.
            const auto daily = chart->Daily();
            daily->assign(1, bar);
        }
        chart->RebuildBars(bar.GetDate());
        doc->SetPlayToDate(bar.GetDate());
        frame->UpdateStatusPanes(QPoint(-5, -5));
        // rfind with position 0 can match only at the start, so this tests for a prefix.
        EXPECT_EQ(PaneText(ID_PANE_DATE).rfind("Last: ", 0), 0u) << PaneText(ID_PANE_DATE);
        EXPECT_EQ(PaneText(ID_PANE_DATE).find("1899"), std::string::npos);
        EXPECT_EQ(PaneText(ID_PANE_CLOSE), c.close);
        // The chart is deleted before the next case, so that the next chart has the book to
        // itself. Deleting asks first, hence the scripted yes.
        boxes.AnswerCaption("Delete Chart", IDYES);
        ASSERT_TRUE(doc->DeleteChart(chart->GetChartId(), 0));
    }
    app->SetAppMode(0);
}

// The indicator pane reads the MACD line the chart draws: the histogram
// (series 38) with the standard calculation, the line itself (37) with extra
// smoothing.
TEST_F(MainFrameTest, TheIndicatorPaneShowsTheMacdSeriesTheChartDraws)
{
    OpenFrame();
    const auto chart = AddChart(30);
    CP_IndSettings* macd = CP_IndSettings::Create();
    macd->m_studyId = STUDY_MACD;
    ASSERT_TRUE(chart->AddIndicatorWindow(macd));
    chart->SetSelectedWindow(0);
    struct Case {
        int calculation;
        unsigned drawn;
        unsigned other;
    };
    // Calculation 1 stands between two that draw series 38, so the pane has to switch to 37 and
    // back again; one that kept its first choice would fail on the second or third case.
    for (const Case& c : {Case{0, 38, 37}, Case{1, 37, 38}, Case{2, 38, 37}}) {
        macd->m_settings.VAL_INDICATOR_CALC_MACD = c.calculation;
        frame->UpdateStatusPanes(QPoint(-5, -5));  // the active chart's last bar
        // Index 29 is the last of the 30 bars, the one the pane reads while the mouse is outside
        // every chart.
        const double drawn = macd->GetValue(chart.get(), c.drawn, 29);
        const double other = macd->GetValue(chart.get(), c.other, 29);
        // The two series must differ in their printed text and not just in their value. Otherwise
        // the pane could show the wrong one and still pass.
        ASSERT_NE(readout::IndicatorText(STUDY_MACD, drawn), readout::IndicatorText(STUDY_MACD, other));
        EXPECT_EQ(PaneText(ID_PANE_INDICATOR), readout::IndicatorText(STUDY_MACD, drawn)) << c.calculation;
    }
}

// The on-line pane widens for a status text longer than its own string and
// comes back to its own width after.
TEST_F(MainFrameTest, TheOnlinePaneShowsItsWholeText)
{
    OpenFrame();
    app->GetDataServer()->SetStatus(102);
    frame->UpdateStatusPanes(QPoint(-5, -5));
    // The width under a short status text is noted first. The pane must be wider than this for the
    // long text and return to exactly this, so a pane that only ever grows would fail at the end.
    const int own = PaneWidth(ID_PANE_ONLINE);
    app->GetDataServer()->SetStatus(98);
    frame->UpdateStatusPanes(QPoint(-5, -5));
    ASSERT_EQ(PaneText(ID_PANE_ONLINE), "BAD User/Pass");
    const QLabel* label = frame->StatusBar()->PaneLabel(frame->StatusBar()->CommandToIndex(ID_PANE_ONLINE));
    ASSERT_NE(label, nullptr);
    EXPECT_GE(PaneWidth(ID_PANE_ONLINE), label->fontMetrics().horizontalAdvance("BAD User/Pass"));
    EXPECT_GT(PaneWidth(ID_PANE_ONLINE), own);
    app->GetDataServer()->SetStatus(102);
    frame->UpdateStatusPanes(QPoint(-5, -5));
    EXPECT_EQ(PaneWidth(ID_PANE_ONLINE), own);
}

TEST_F(MainFrameTest, ReadOutPanesAndMenuItemsSwitchTheQuoteMode)
{
    OpenFrame();
    // The window starts in the mode that follows the cursor, which is mode 0; mode 1 shows the
    // last quote.
    EXPECT_EQ(State(ID_CURSOR_PRICE).Radio(), true);
    const std::string before = frame->StatusBar()->GetPaneTooltip(frame->StatusBar()->CommandToIndex(ID_PANE_OPEN));
    // The price panes carry commands of their own, and this dispatch does what a click on the pane
    // does: it switches the mode and rewrites the pane's tool tip.
    frame->Router().Dispatch(ID_PANE_OPEN);
    EXPECT_EQ(frame->QuoteMode(), 1);
    EXPECT_EQ(State(ID_LAST_PRICE).Radio(), true);
    const std::string after = frame->StatusBar()->GetPaneTooltip(frame->StatusBar()->CommandToIndex(ID_PANE_OPEN));
    EXPECT_NE(before, after);
    EXPECT_NE(after.find("Now displaying last quote"), std::string::npos);
    frame->Router().Dispatch(ID_LAST_PRICE);  // the marked item switches too
    EXPECT_EQ(frame->QuoteMode(), 0);
}

TEST_F(MainFrameTest, ToolAndPlaybackButtonsFollowTheBook)
{
    OpenFrame();
    // The drawing tool depends on the book having bars, not merely on a window being open. After
    // AddChart the same command reports itself enabled.
    EXPECT_EQ(State(32836).Enabled(), false);  // no bars yet
    AddChart(30);
    EXPECT_EQ(State(32836).Enabled(), true);
    ASSERT_TRUE(frame->Router().Dispatch(32836));
    EXPECT_EQ(doc->GetToolCommand(), 32836);
    EXPECT_EQ(State(32836).Check(), 1);
    doc->SetPlaybackCommand(ID_PLAYBACK_AUTOFOLLOW_CMD);
    // While the book autofollows, Play is grey but the autofollow command itself stays enabled.
    EXPECT_EQ(State(ID_PLAYBACK_PLAY).Enabled(), false);
    EXPECT_EQ(State(ID_PLAYBACK_AUTOFOLLOW_CMD).Enabled(), true);
    // The argument is a playback command and not an image number: autofollow puts image 60 on the
    // button, and stop puts 59 there.
    frame->SetAutofollowButtonImage(ID_PLAYBACK_AUTOFOLLOW_CMD);
    EXPECT_EQ(frame->Toolbar(1)->ButtonImage(ID_PLAYBACK_AUTOFOLLOW_CMD), 60);
    // The number alone would not show that the bar redraws the button, so the drawn picture is
    // compared with the built-in icon as well.
    EXPECT_EQ(ButtonPicture(1, ID_PLAYBACK_AUTOFOLLOW_CMD), IconPicture("toolbar/autofollow"));
    frame->SetAutofollowButtonImage(ID_PLAYBACK_STOP);
    EXPECT_EQ(frame->Toolbar(1)->ButtonImage(ID_PLAYBACK_AUTOFOLLOW_CMD), 59);
    EXPECT_EQ(ButtonPicture(1, ID_PLAYBACK_AUTOFOLLOW_CMD), IconPicture("toolbar/autofollow-off"));
}

// Every button shows the picture of its image and keeps its short name as
// its tool tip; the Web/Chart button shows the pane a click leads to, from
// the start on.
TEST_F(MainFrameTest, ButtonsShowTheirPicturesWithTheirNamesAsToolTips)
{
    app->SetAppMode(1);
    // Without a working connection the web window stays closed, so the status is set before the
    // Web/Chart button is tried further down.
    app->GetDataServer()->SetStatus(102);
    OpenFrame();
    // Counts the buttons the loop visits. An empty bar would pass every check inside the loop, and
    // only the total, 25 + 24 + 6 + 6 = 61, would give it away.
    int buttons = 0;
    for (int bar = 0; bar < 4; ++bar)
        for (UINT command : frame->Toolbar(bar)->Buttons()) {
            if (command == kToolbarSeparator)
                continue;
            ++buttons;
            const QAction* action = frame->Toolbar(bar)->ButtonAction(command);
            ASSERT_NE(action, nullptr) << command;
            const int image = frame->Toolbar(bar)->ButtonImage(command);
            ASSERT_NE(ToolbarImageName(image), nullptr) << command;
            EXPECT_EQ(ButtonPicture(bar, command), IconPicture(ToolbarImageName(image))) << command;
            EXPECT_EQ(action->toolTip().toStdString(), FindToolbarButton(command, 1)->name) << command;
        }
    EXPECT_EQ(buttons, 25 + 24 + 6 + 6);
    // With the chart in front the button carries image 67, the way to the web view; with the web
    // view in front it carries 66, the way back.
    EXPECT_EQ(frame->Toolbar(3)->ButtonImage(ID_TOGGLE_WEB_VIEW), 67);
    EXPECT_EQ(ButtonPicture(3, ID_TOGGLE_WEB_VIEW), IconPicture("toolbar/webview"));
    ASSERT_TRUE(frame->Router().Dispatch(ID_TOGGLE_WEB_VIEW));
    ASSERT_TRUE(frame->IsWebViewShown());
    EXPECT_EQ(frame->Toolbar(3)->ButtonImage(ID_TOGGLE_WEB_VIEW), 66);
    EXPECT_EQ(ButtonPicture(3, ID_TOGGLE_WEB_VIEW), IconPicture("toolbar/chartview"));
    ASSERT_TRUE(frame->Router().Dispatch(ID_TOGGLE_WEB_VIEW));
    ASSERT_FALSE(frame->IsWebViewShown());
    EXPECT_EQ(ButtonPicture(3, ID_TOGGLE_WEB_VIEW), IconPicture("toolbar/webview"));
    app->SetAppMode(0);
}

TEST_F(MainFrameTest, HideClosedOrdersStartsCheckedAndTheFirstUseStoresOne)
{
    OpenFrame();
    EXPECT_EQ(State(ID_HIDE_CLOSED_ORDERS).Check(), 1);
    frame->Router().Dispatch(ID_HIDE_CLOSED_ORDERS);
    // The value starts at -1 so that the 1 must come from the command. Note the sense: the item is
    // checked while nothing is stored, and storing 1 takes the check away.
    int stored = -1;
    GetPref("DRAW_CLOSED_ORDERS", &stored, sizeof stored, PREF_INT, -1);
    EXPECT_EQ(stored, 1);
    EXPECT_EQ(State(ID_HIDE_CLOSED_ORDERS).Check(), 0);
}

TEST_F(MainFrameTest, HelpOpensTheNodeOfItsContextOnlyWithABook)
{
    OpenFrame();
    // Two contexts with pages of their own: 128 leads to node 1644, and the index to the general
    // page, 1620.
    frame->HtmlHelp(128);
    frame->Router().Dispatch(ID_HELP_INDEX);
    ASSERT_EQ(urls.Urls().size(), 2u);
    EXPECT_EQ(urls.Urls()[0], framecmd::SiteAddress(framecmd::Site::Education) + "node/1644");
    EXPECT_EQ(urls.Urls()[1], framecmd::SiteAddress(framecmd::Site::Education) + "node/1620");
    QRNDoc::SetActiveDocument(nullptr);
    // Without an active book the call opens nothing, so the count stays at two.
    frame->HtmlHelp(128);
    EXPECT_EQ(urls.Urls().size(), 2u);
    QRNDoc::SetActiveDocument(doc.get());
}

TEST_F(MainFrameTest, AHelpPageNoBrowserCanOpenIsToldWithItsAddress)
{
    OpenFrame();
    qrn::test::NoBrowser none;
    // Takes the place of the recording opener until the end of the test. It refers to the object
    // declared before it, which therefore outlives it.
    ScopedService<IUrlOpener> noBrowser(none);
    boxes.Answer(IDOK);
    frame->Router().Dispatch(ID_HELP_INDEX);
    ASSERT_EQ(boxes.ShownCount(), 1u) << "the user is told";
    const std::string address = framecmd::SiteAddress(framecmd::Site::Education) + "node/1620";
    // The text compared below comes from the program's own function, so it would match even if the
    // address were left out of it. This check makes sure that the user can read the address.
    EXPECT_NE(boxes.Shown()[0].text.find(address), std::string::npos) << boxes.Shown()[0].text;
    EXPECT_EQ(boxes.Shown()[0].text, framecmd::UnopenedPageText(address));
}

// Closing the window saves the toolbars and the placement together: each
// settings file is replaced once, whatever the number of values.
TEST_F(MainFrameTest, ClosingReplacesEachSettingsFileOnce)
{
    OpenFrame();
    // Non-blocking, so that the read loop below ends once the queue is empty instead of waiting
    // for a further event.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // Each replacement writes a temporary file of its own, "<name>.tmp" and six letters.
    ASSERT_GE(inotify_add_watch(watch, m_dir.Path().c_str(), IN_CREATE), 0);
    // The watch began after the window had opened, so only files created by this closing are
    // counted.
    frame->close();
    std::map<std::string, int> replaced;
    // The records are read in place through a cast, so the buffer must have their alignment.
    alignas(inotify_event) char buffer[8192];
    // One read can return several records of different lengths, so the inner loop walks them by
    // offset. The outer one reads on until nothing is left and read returns -1.
    for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;)
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            // The name is padded with zero bytes up to len, so it is taken as a C string; an event
            // without a name has len 0.
            const std::string name = e->len > 0 ? std::string(e->name) : std::string();
            const std::size_t mark = name.rfind(".tmp");
            // The mark and six letters make 10 characters. For "QRNKV.INI.tmpAb12Cd" the mark is
            // at 9 and the length is 19, so the file counted is "QRNKV.INI"; a name of any other
            // shape is passed over.
            if (mark != std::string::npos && mark + 10 == name.size())
                ++replaced[name.substr(0, mark)];
            // The next record starts after the fixed part and the padded name.
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
    ::close(watch);
    std::string layout;
    EXPECT_TRUE(GetPrefString("QT_MAIN_TOOLBARS", layout)) << "the bars were saved";
    EXPECT_TRUE(registry->KeyExists(framecmd::kToolbarRegistryKey));
    // At least two files must have been replaced, or the loop after this would pass without having
    // checked much.
    EXPECT_GE(replaced.size(), 2u);
    for (const auto& [name, count] : replaced)
        EXPECT_EQ(count, 1) << name;
}

TEST_F(MainFrameTest, AfterAFactoryResetClosingWritesNoToolbarState)
{
    OpenFrame();
    // Two boxes come up, the question and then the notice, each answered by its caption. That none
    // is left at the end shows that both were shown.
    boxes.AnswerCaption("Reset user preferences", IDYES).AnswerCaption("Revert to Factory Settings", IDOK);
    frame->Router().Dispatch(ID_REVERT_FACTORY_SETTINGS);
    EXPECT_TRUE(frame->PreferencesWereReset());
    // Closing would normally write the bars to the registry and the preferences. After a reset
    // that would bring back what the user has just thrown away, so both places must stay empty.
    frame->close();
    EXPECT_FALSE(registry->KeyExists(framecmd::kToolbarRegistryKey));
    std::string layout;
    EXPECT_FALSE(GetPrefString("QT_MAIN_TOOLBARS", layout));
    EXPECT_EQ(boxes.AnswersLeft(), 0u);
}

TEST_F(MainFrameTest, TheOnlineSwitchNeverHoldsTheWindowAndGivesUpAfterItsLimit)
{
    // A server that accepts the connection and never answers.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    // The zeroed address leaves port 0, which lets the system pick a free port; getsockname reads
    // back which one it was.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Nothing ever calls accept: the system completes the connection by itself, so the client
    // connects and then waits for a reply that does not come.
    ASSERT_EQ(::listen(listener, 4), 0);
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    KDSClientConfig config;
    config.host = "127.0.0.1";
    config.stocksPorts = {ntohs(address.sin_port)};
    config.appMode = [] { return 0; };
    app->GetDataServer()->SetConfig(config);
    app->GetDataServer()->SetCredentials("demo", "0123456789abcdef0123456789abcdef");

    OpenFrame();
    // Shortens the wait to 300 ms, which lets the test see it run out.
    frame->SetStatusWaitLimit(300);
    boxes.AnswerCaption("Server Not Found", IDOK);
    QElapsedTimer timer;
    timer.start();
    frame->Router().Dispatch(ID_WORK_OFFLINE);
    // Stays below the limit of 300 ms, so a dispatch that sat through the wait itself could not
    // pass.
    EXPECT_LT(timer.elapsed(), 250);
    EXPECT_TRUE(frame->IsWaitingForStatus());
    // The wait goes on only while events are handled, as it would in the running program. The
    // bound of five seconds makes a wait without end fail instead of hanging the test.
    while (frame->IsWaitingForStatus() && timer.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(frame->IsWaitingForStatus());
    EXPECT_EQ(boxes.ShownCount(), 1u);
    // The client is stopped while the listener still exists, so its connection does not break off
    // under it.
    app->GetDataServer()->Stop();
    ::close(listener);
}

// A home for the client's answers that holds the thread handing one over
// until the test opens its gate: data responses hold the response worker,
// look-up answers (handed over on the reader's own thread) hold the reader.
class GatedSink : public KDSResponseSink {
public:
    // This one is not held, as neither kind of answer under test is kept back by it.
    TargetHandle MainWindow() override { return {}; }
    // The thread is held while it asks where a look-up answer should go. That happens before the
    // delivery, so the empty target returned afterwards does no harm.
    TargetHandle LookupWindow() override
    {
        Hold();
        return {};
    }
    void HandleResponse(const KDSResponse&) override { Hold(); }
    // The flag is changed under the lock, so a thread about to wait cannot miss it. All waiting
    // threads are woken, because the reader and the worker may both be held.
    void Open()
    {
        std::lock_guard lock(m_lock);
        m_open = true;
        m_changed.notify_all();
    }
    // Holds only the threads that arrive from now on; one that has already passed goes on. It must
    // therefore be called before the answer is sent.
    void Close()
    {
        std::lock_guard lock(m_lock);
        m_open = false;
    }

private:
    // Passes at once while the gate is open. The wait gives up the lock, so that Open can take it,
    // and checks the flag again on each wake-up, so that a wake-up without cause does not let the
    // thread through.
    void Hold()
    {
        std::unique_lock lock(m_lock);
        m_changed.wait(lock, [this] { return m_open; });
    }
    // Guards m_open, which the test's thread writes and the client's threads read.
    std::mutex m_lock;
    std::condition_variable m_changed;
    // Starts open, so that the answers to the log-on are not held.
    bool m_open = true;
};

// "P" shows while the client's response worker handles responses and "D"
// while its reader handles received data; the status bar's own timer puts
// them up and takes them down.
TEST_F(MainFrameTest, TheWorkerAndReaderPanesShowWhileTheClientIsBusy)
{
    standin::KdsStandin::Config serverConfig;
    // Port 0 lets the system choose, so runs side by side do not collide; the real port is asked
    // for once the server has started.
    serverConfig.stocksPorts = {0};
    serverConfig.forexPorts = {0};
    standin::KdsStandin server(serverConfig,
                               std::make_shared<standin::SampleMarket>(qrn::test::DataPath(".")));
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    QRNWorkerThreads& client = *app->GetDataServer();
    KDSClientConfig config;
    config.host = "127.0.0.1";
    config.stocksPorts = {static_cast<std::uint16_t>(server.StocksPorts().front())};
    config.appMode = [] { return 0; };
    client.SetConfig(config);
    GatedSink sink;
    // The sink is in place before the worker starts and before the log-on, so there is no answer
    // without a home.
    client.SetHost(&sink);
    client.StartRespondWorker();
    // Runs however the test ends, also when an ASSERT returns early. The gate opens first, because
    // Stop would otherwise wait for a thread that is held. The sink is taken out last, once no
    // client thread can call it. The object is declared after the sink and so is destroyed before
    // it.
    struct Release {
        QRNWorkerThreads& client;
        GatedSink& sink;
        ~Release()
        {
            sink.Open();
            client.Stop();
            client.SetHost(nullptr);
        }
    } release{client, sink};
    OpenFrame();
    // Pumps events until the condition holds or five seconds have gone by, and reports which. The
    // status bar's timer fires only while events are processed, so a plain sleep would never see a
    // pane change.
    auto until = [](const std::function<bool()>& done) {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        return done();
    };
    ASSERT_TRUE(client.LogonKDS(standin::KdsStandin::kDemoUser,
                                CMD5Checksum::GetMD5OfBuffer(std::string(standin::KdsStandin::kDemoPassword))));
    ASSERT_TRUE(until([&] { return client.IsLoggedOn(); }));
    // Both panes must be blank before the gate closes, so that the letters seen later belong to
    // the held answers and not to the log-on.
    ASSERT_TRUE(until([&] { return PaneText(ID_PANE_WORKER).empty() && PaneText(ID_PANE_READER).empty(); }));

    // The gate is shut before the answer is sent. The worker then stays busy until the test opens
    // it, so the timer is sure to find it at work, however quick the machine.
    sink.Close();
    server.InjectError(KDSRequest::QUOTE, 404, "GOOG");  // a data response: the worker's
    EXPECT_TRUE(until([&] { return PaneText(ID_PANE_WORKER) == "P"; }));
    // The reader has passed the response on and is idle again, so only the worker's pane is lit.
    EXPECT_EQ(PaneText(ID_PANE_READER), "");
    sink.Open();
    EXPECT_TRUE(until([&] { return PaneText(ID_PANE_WORKER).empty(); }));

    sink.Close();
    server.InjectError(KDSRequest::LOOKUP, 0);  // a look-up answer: handed over by the reader
    EXPECT_TRUE(until([&] { return PaneText(ID_PANE_READER) == "D"; }));
    // The other way round: the reader holds the answer itself, and the worker has been given
    // nothing.
    EXPECT_EQ(PaneText(ID_PANE_WORKER), "");
    sink.Open();
    EXPECT_TRUE(until([&] { return PaneText(ID_PANE_READER).empty(); }));
}

TEST_F(MainFrameTest, TheReadOutFollowsTheMouseUpToThePlayToDate)
{
    OpenFrame();
    const auto chart = AddChart(30);
    // Play-to stands in the middle of the data, so that there are bars on both sides of it: 15
    // January is i = 14, and that bar closes at 11 + 14 = 25.
    doc->SetPlayToDate(COleDateTime(2020, 1, 15, 0, 0, 0));
    doc->RedrawChart(-1);
    Settle();
    const CRect pane = chart->GetArea(5);
    ASSERT_GT(pane.Width(), 100);
    const int y = (pane.top + pane.bottom) / 2;
    // Left of the play-to date: the bar under the mouse.
    frame->UpdateStatusPanes(QPoint(pane.left + 5, y));
    EXPECT_EQ(PaneText(ID_PANE_DATE).rfind("Current: ", 0), 0u) << PaneText(ID_PANE_DATE);
    // The date pane has two set widths, 112 for a bar under the mouse and 92 for the last bar.
    EXPECT_EQ(PaneWidth(ID_PANE_DATE), DateWidth(112));
    // Right of it: the play-to bar.
    frame->UpdateStatusPanes(QPoint(pane.right - 2, y));
    // To the right of play-to there are bars in the data, but the book has not come to them yet,
    // so the read-out stops at the play-to bar.
    EXPECT_EQ(PaneText(ID_PANE_DATE), "Last: 1/15/2020");
    EXPECT_EQ(PaneText(ID_PANE_CLOSE), "C: 25.00");
    EXPECT_EQ(PaneWidth(ID_PANE_DATE), DateWidth(92));
    // In the last mode the mouse does not matter.
    frame->Router().Dispatch(ID_LAST_PRICE);
    frame->UpdateStatusPanes(QPoint(pane.left + 5, y));
    EXPECT_EQ(PaneText(ID_PANE_DATE), "Last: 1/15/2020");
}

// While nothing happens the buttons' update handlers are not asked and the
// status panes are not recomputed (which asks the window system where the
// mouse is); the mouse moving over the chart brings both up to date.
TEST_F(MainFrameTest, ButtonsAndStatusPanesRestWhileNothingHappens)
{
    OpenFrame();
    AddChart(30);
    doc->RedrawChart(-1);
    // Keeps processing events for the whole time even when none arrive, so that idle timers get
    // their chance to fire.
    auto pumpFor = [](int ms) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
    };
    // Two idle periods let the updates still due from opening the window and adding the chart run
    // out. Otherwise one of them might come later and wipe out the stale states.
    pumpFor(2 * CommandActions::kIdlePeriodMs);
    QAction* statusBarItem = frame->Actions().Action(ID_VIEW_STATUS_BAR);
    ASSERT_TRUE(statusBarItem->isChecked());
    CStatusBarACT& bar = *frame->StatusBar();
    ASSERT_NE(PaneText(ID_PANE_DATE), "");
    // Stale states no update would leave.
    statusBarItem->setChecked(false);
    bar.SetPaneText(bar.CommandToIndex(ID_PANE_DATE), "stale");
    // Three periods are long enough for an updater that polls to have run, so stale states that
    // survive them show that nothing was asked.
    pumpFor(3 * CommandActions::kIdlePeriodMs);
    EXPECT_FALSE(statusBarItem->isChecked()) << "the update handlers were asked";
    EXPECT_EQ(PaneText(ID_PANE_DATE), "stale") << "the status panes were recomputed";

    QTest::mouseMove(frame->GetChartView(), frame->GetChartView()->rect().center());
    QElapsedTimer timer;
    timer.start();
    // Waits for both changes, since the buttons and the panes need not be refreshed in the same
    // round of events.
    while ((PaneText(ID_PANE_DATE) == "stale" || !statusBarItem->isChecked()) && timer.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_NE(PaneText(ID_PANE_DATE), "stale");
    EXPECT_TRUE(statusBarItem->isChecked());
}

TEST_F(MainFrameTest, TheCustomisationDialogEditsOneBarAndResetRestoresItsDefault)
{
    OpenFrame();
    // The dialog works on a list of its own; the bar follows when the edited list is given to it
    // below.
    ToolbarCustomizeDialog dialog(frame->Toolbar(2)->Buttons(), ID_TOOLBAR_3, 0);
    dialog.Current()->setCurrentRow(0);
    dialog.RemoveSelected();
    dialog.Available()->setCurrentRow(0);  // "New"
    dialog.AddSelected();
    dialog.AddSeparator();
    // Moves the separator up by one, which changes the order but not the number of entries.
    dialog.MoveSelected(-1);
    const std::vector<UINT> edited = dialog.Buttons();
    // The bar starts with six entries: one removed, one added and one separator make 6 - 1 + 1 + 1
    // = 7.
    EXPECT_EQ(edited.size(), 7u);
    EXPECT_EQ(std::count(edited.begin(), edited.end(), 57600u), 1);
    EXPECT_EQ(std::count(edited.begin(), edited.end(), 0u), 1);
    frame->Toolbar(2)->SetButtons(edited);
    EXPECT_EQ(frame->Toolbar(2)->Buttons(), edited);
    dialog.Reset();
    EXPECT_EQ(dialog.Buttons(), DefaultToolbarLayout(ID_TOOLBAR_3, 0));
    // The first bar was not the dialog's subject and must still have its default.
    EXPECT_EQ(frame->Toolbar(0)->Buttons(), DefaultToolbarLayout(ID_TOOLBAR_1, 0));
}

TEST_F(MainFrameTest, ToolbarButtonsAndMenuItemsRunTheirCommands)
{
    OpenFrame();
    AddChart(30);
    QAction* line = frame->Toolbar(0)->ButtonAction(32836);
    ASSERT_NE(line, nullptr);
    // An action that is disabled ignores trigger(), so the handlers are asked before the button is
    // used.
    frame->Actions().UpdateAll();
    EXPECT_TRUE(line->isEnabled());
    line->trigger();
    EXPECT_EQ(doc->GetToolCommand(), 32836);
    QAction* hide = frame->MenuAction(ID_VIEW_TOOLBAR_3);
    ASSERT_NE(hide, nullptr);
    hide->trigger();
    EXPECT_FALSE(frame->Toolbar(2)->isVisible());
    QAction* reset = frame->MenuAction(ID_RESET_QUESTIONS);
    ASSERT_NE(reset, nullptr);
    reset->trigger();
    std::string answer;
    // Resetting the questions stores "0" as the answer to the one about deleting a chart.
    GetPrefString("DELETE_CHART", answer);
    EXPECT_EQ(answer, "0");
}

TEST_F(MainFrameTest, ClosingAModifiedBookAsksAndCancelKeepsTheWindowOpen)
{
    OpenFrame();
    doc->SetModifiedFlag(true);
    boxes.Answer(IDCANCEL);
    // QWidget::close returns false when the window refuses the close event, which is how Cancel
    // keeps it open.
    EXPECT_FALSE(frame->close());
    EXPECT_TRUE(frame->isVisible());
    ASSERT_EQ(boxes.ShownCount(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "Save changes to Untitled?");
    // Scripted only now, after the first question has used up its answer, so each closing is
    // matched with its own reply.
    boxes.Answer(IDNO);
    EXPECT_TRUE(frame->close());
    EXPECT_EQ(boxes.AnswersLeft(), 0u);
}

TEST_F(MainFrameTest, FileNewFromTheMenuStartsAFreshBook)
{
    OpenFrame();
    AddChart(30);
    // Clears the flag in case adding the chart has marked the book as changed, since a changed
    // book would bring up the question.
    doc->SetModifiedFlag(false);
    frame->Router().Dispatch(ID_FILE_NEW);
    EXPECT_TRUE(doc->GetCharts().empty());
    EXPECT_EQ(boxes.ShownCount(), 0u) << "an unmodified book goes without a question";
}

TEST_F(MainFrameTest, HelpButtonsOpenTheHelpPagesOnlyWhileTheFrameAndABookAreThere)
{
    OpenFrame();
    // This is the way dialogs ask for help, by the service and not by the frame. It must lead to
    // the same page as the frame's own call with 128.
    EXPECT_TRUE(Services::Help().ShowContext(128));
    ASSERT_EQ(urls.Urls().size(), 1u);
    EXPECT_EQ(urls.Urls()[0], framecmd::SiteAddress(framecmd::Site::Education) + "node/1644");
    QRNDoc::SetActiveDocument(nullptr);
    EXPECT_FALSE(Services::Help().ShowContext(128)) << "no book, no page";
    QRNDoc::SetActiveDocument(doc.get());
    // The book is active again at this point, so the refusal after it can only come from the frame
    // being gone.
    CloseFrame();
    EXPECT_FALSE(Services::Help().ShowContext(128)) << "the frame's pages go with the frame";
    EXPECT_EQ(urls.Urls().size(), 1u);
}

TEST_F(MainFrameTest, TimeFrameCommandsSwitchTheActiveChartThroughTheBook)
{
    const std::shared_ptr<CChart> chart = AddChart(60);
    OpenFrame();
    doc->SetActiveChart(chart->GetChartId(), 0);
    // The chart starts as daily, so weekly and monthly come first; daily in last place is then a
    // real switch and not a state that was there already.
    for (const auto& [command, code] : {std::pair{32895u, TIMEFRAME_WEEKLY}, std::pair{32896u, TIMEFRAME_MONTHLY},
                                        std::pair{32894u, TIMEFRAME_DAILY}}) {
        SCOPED_TRACE(command);
        frame->Router().Dispatch(command);
        EXPECT_EQ(chart->GetTimeFrame(), code);
        // The eight time-frame commands act as one group: exactly the one just run may be checked.
        for (UINT other = 32889; other <= 32896; ++other)
            EXPECT_EQ(State(other).Check(), other == command ? 1 : 0) << other;
    }
}

TEST_F(MainFrameTest, IntradayFrameCommandsAreEnabledWhereIntradayBarsCanCome)
{
    const std::shared_ptr<CChart> chart = AddChart(60);
    OpenFrame();
    doc->SetActiveChart(chart->GetChartId(), 0);
    struct Case {
        int mode;
        bool stocksViaDataServer;
        bool intraday;
    };
    // In mode 0 intraday bars need the stocks to come through the data server; in mode 1 they are
    // there without it.
    for (const Case& c : {Case{0, false, false}, Case{0, true, true}, Case{1, false, true}}) {
        app->SetAppMode(c.mode);
        app->m_bStocksViaKDS = c.stocksViaDataServer;
        // The five intraday commands run from 32889 to 32893, directly before the daily one,
        // 32894.
        for (UINT command = 32889; command <= 32893; ++command)
            EXPECT_EQ(State(command).Enabled(), c.intraday) << c.mode << " " << c.stocksViaDataServer << " " << command;
        EXPECT_TRUE(State(32894).Enabled()) << "daily always";
    }
    app->SetAppMode(0);
}

TEST_F(MainFrameTest, TheWebWindowGoesToTheBookAddressOrHomeAndNeverLogsTheUser)
{
    const std::string logPath = m_dir.Path() + "/webdebug.txt";
    // The debug log is opened before the first visit, so that whatever the web window writes about
    // its visits ends up in this file.
    ASSERT_TRUE(LogStreams::Instance().Open(LogLevel::Debug, logPath));
    app->GetDataServer()->SetCredentials("trader@example.org", "d1g3st");
    app->GetDataServer()->SetStatus(102);
    OpenFrame();
    // Addresses are compared by how many were added, so that one opened earlier would not upset
    // the counts.
    const std::size_t before = urls.Urls().size();

    doc->SetWebUrl("https://www.vamor.example/pricing");
    // The book carries a log-in query besides the address. Both are used up by one visit, so the
    // next command finds neither and goes home.
    doc->SetWebLoginQuery(doc->BuildWebLoginQuery());
    ASSERT_TRUE(frame->Router().Dispatch(ID_VIEW_WEB_WINDOW));
    ASSERT_TRUE(frame->IsWebViewShown());
    auto* browser = frame->findChild<BrowserView*>();
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->GetLocationURL(), "https://www.vamor.example/pricing");
    EXPECT_EQ(urls.Urls().size(), before) << "the window shows the address and opens nothing by itself";
    EXPECT_EQ(doc->GetWebUrl(), "");
    EXPECT_EQ(doc->GetWebLoginQuery(), "");
    // The web window's own Refresh is the user asking: the page opens.
    EXPECT_TRUE(State(BrowserView::ID_REFRESH).Enabled().value_or(false));
    ASSERT_TRUE(frame->Router().Dispatch(BrowserView::ID_REFRESH));
    ASSERT_EQ(urls.Urls().size(), before + 1);
    EXPECT_EQ(urls.Urls().back(), "https://www.vamor.example/pricing");

    // Shown and with no address of the book's own: the product site, a maker
    // link, visited through the log-in script as the user.
    ASSERT_TRUE(frame->Router().Dispatch(ID_VIEW_WEB_WINDOW));
    EXPECT_EQ(urls.Urls().size(), before + 1);
    // Expected value and program use the same function, so this checks which address was asked for
    // and for which user, not the form of the link.
    EXPECT_EQ(browser->GetLocationURL(),
              BuildWebLoginUrl(GetWebSites(), WebLogin{"trader@example.org", 0}, QRNDoc::GetWebHomeUrl()));
    browser->OpenButton()->click();
    ASSERT_EQ(urls.Urls().size(), before + 2);
    EXPECT_EQ(urls.Urls().back(), BuildWebLoginUrl(GetWebSites(), WebLogin{"trader@example.org", 0},
                                                   QRNDoc::GetWebHomeUrl()));
    EXPECT_TRUE(frame->IsWebViewShown());
    // Two pages were visited and the second is shown, so there is a way back and none forward.
    // value_or supplies the answer that fails, should the command report no state at all.
    EXPECT_TRUE(State(BrowserView::ID_GO_BACK).Enabled().value_or(false));
    EXPECT_FALSE(State(BrowserView::ID_GO_FORWARD).Enabled().value_or(true));

    // Closing the stream first makes sure that everything written is in the file when it is read.
    LogStreams::Instance().Close(LogLevel::Debug);
    const std::string log = qrn::test::ReadFileBytes(logPath);
    // Looked for before the two absences: an empty log would satisfy those without any visit
    // having been recorded.
    EXPECT_NE(log.find("Navigated to " + QRNDoc::GetWebHomeUrl()), std::string::npos) << log;
    EXPECT_EQ(log.find("trader"), std::string::npos) << log;
    EXPECT_EQ(log.find("d1g3st"), std::string::npos) << log;
}

TEST_F(MainFrameTest, OffLineTheWebWindowStaysClosedAndTheBookForgetsItsAddress)
{
    app->GetDataServer()->SetStatus(100);
    OpenFrame();
    const std::size_t before = urls.Urls().size();
    doc->SetWebUrl("https://www.vamor.example/pricing");
    ASSERT_TRUE(frame->Router().Dispatch(ID_VIEW_WEB_WINDOW));
    EXPECT_FALSE(frame->IsWebViewShown());
    EXPECT_EQ(urls.Urls().size(), before);
    // The address is dropped although it was not shown, so it does not turn up unasked at the next
    // visit.
    EXPECT_EQ(doc->GetWebUrl(), "");
}

// ---- Recent books -------------------------------------------------------------------------

namespace {

// The File menu's recent-book entries as the user sees them when it opens.
std::vector<QString> RecentEntries(MainFrame& frame)
{
    QMenu* file = frame.TopMenu(0);
    // The entries are brought up to date when the menu is about to open. Sending the signal does
    // that without putting a popup on the screen.
    emit file->aboutToShow();
    std::vector<QString> entries;
    for (QAction* action : file->actions()) {
        const UINT id = CommandActions::CommandIdOf(action);
        // The menu holds actions for the range of recent-file commands, and those without a book
        // are hidden. Filtering by visibility leaves what the user sees.
        if (id >= ID_FILE_MRU_FIRST && id <= ID_FILE_MRU_LAST && action->isVisible())
            entries.push_back(action->text() + (action->isEnabled() ? "" : " (grey)"));
    }
    return entries;
}

} // namespace

TEST_F(MainFrameTest, RecentBooksAreListedNewestFirstAndOpenWithOneClick)
{
    OpenFrame();
    // With no book saved yet, one greyed placeholder stands where the list will be.
    EXPECT_EQ(RecentEntries(*frame), (std::vector<QString>{"Recent File (grey)"}));

    const std::string first = m_dir.Path() + "/first.QRNKV";
    const std::string second = m_dir.Path() + "/second.QRNKV";
    ASSERT_TRUE(doc->SaveBook(first));
    // The book saved last goes to the top of the list, so the second file comes before the first.
    ASSERT_TRUE(doc->SaveBook(second));
    EXPECT_EQ(ReadRecentFileList(m_dir.Path() + "/QRNKV.INI"), (std::vector<std::string>{second, first}))
        << "the list lives in the stocks settings file, where the last book is reopened from";
    const std::vector<QString> shown = RecentEntries(*frame);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], recentmenu::EntryText(0, second));
    EXPECT_EQ(shown[1], recentmenu::EntryText(1, first));

    // The second entry, clicked: that book opens and goes first.
    QAction* entry = nullptr;
    for (QAction* action : frame->TopMenu(0)->actions())
        if (CommandActions::CommandIdOf(action) == ID_FILE_MRU_FIRST + 1 && action->isVisible())
            entry = action;
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    EXPECT_EQ(doc->GetPathName(), first);
    // The opened book has moved up and the other has moved down; it is not listed a second time.
    EXPECT_EQ(RecentEntries(*frame), (std::vector<QString>{recentmenu::EntryText(0, first),
                                                          recentmenu::EntryText(1, second)}));
    EXPECT_EQ(boxes.ShownCount(), 0u);
}

TEST_F(MainFrameTest, ARecentBookNoLongerThereLeavesTheListWithAMessage)
{
    OpenFrame();
    const std::string kept = m_dir.Path() + "/kept.QRNKV";
    const std::string gone = m_dir.Path() + "/gone.QRNKV";
    ASSERT_TRUE(doc->SaveBook(kept));
    ASSERT_TRUE(doc->SaveBook(gone));
    // Removed behind the program's back. The list does not look at the disk, so the entry is still
    // shown until someone chooses it.
    ASSERT_TRUE(std::filesystem::remove(gone));
    ASSERT_EQ(RecentEntries(*frame).size(), 2u);

    boxes.Answer(IDOK);
    // The first entry is the removed book, since it was saved last.
    ASSERT_TRUE(frame->Router().Dispatch(ID_FILE_MRU_FIRST));
    ASSERT_EQ(boxes.ShownCount(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, recentmenu::MissingFileText(gone));
    EXPECT_EQ(doc->GetPathName(), gone) << "the open book stays";
    // Only the entry that failed is taken out, in the settings file as well as in the menu.
    EXPECT_EQ(ReadRecentFileList(m_dir.Path() + "/QRNKV.INI"), (std::vector<std::string>{kept}));
    EXPECT_EQ(RecentEntries(*frame), (std::vector<QString>{recentmenu::EntryText(0, kept)}));
}

// Save As of a book without a path starts in the user's books folder: "Books"
// in the data folder, then the folder the last book was read from or saved in
// while it is there; never the folder the program was started from.
TEST_F(MainFrameTest, SaveAsOfANewBookStartsInTheBooksFolderOrWhereTheLastBookWent)
{
    OpenFrame();
    ScriptedFileDialog files;
    ScopedService<IFileDialog> installedFiles(files);
    // The dialog is answered with nothing, as if cancelled, so the book keeps its path and nothing
    // is written; only the proposed path is of interest. If no dialog came up the result is empty
    // and the comparison fails.
    const auto saveAsStartsIn = [&] {
        files.Answer(std::nullopt);
        frame->Router().Dispatch(ID_FILE_SAVE_AS);
        return files.Requests().empty() ? std::string() : files.Requests().back().initialPath;
    };
    EXPECT_EQ(saveAsStartsIn(), m_dir.Path() + "/Books/Untitled.QRNKV");
    EXPECT_TRUE(std::filesystem::is_directory(m_dir.Path() + "/Books")) << "the books folder is made";

    const std::string elsewhere = m_dir.Path() + "/elsewhere";
    std::filesystem::create_directories(elsewhere);
    ASSERT_TRUE(doc->SaveBook(elsewhere + "/mine.QRNKV"));
    EXPECT_EQ(saveAsStartsIn(), elsewhere + "/mine.QRNKV") << "a book with a path proposes its path";
    // The new book has no path, yet the folder of the last save is remembered: the proposal joins
    // that folder with the default name.
    doc->OnNewDocument();
    EXPECT_EQ(saveAsStartsIn(), elsewhere + "/Untitled.QRNKV");

    // The remembered folder is checked when it is used, so once it is gone the proposal returns to
    // the books folder.
    std::filesystem::remove_all(elsewhere);
    EXPECT_EQ(saveAsStartsIn(), m_dir.Path() + "/Books/Untitled.QRNKV") << "a folder no longer there";
}

TEST(RecentFileMenu, EntriesAreNumberedAndLongPathsShortened)
{
    // The number shown is the index plus one, with "&" before it as the key to press. The path of
    // 38 characters keeps its first folder, its last one and its name, 27 characters in all; the
    // long name has 27 by itself and stands alone. An "&" in a path is doubled, or the menu would
    // take it for a key mark. The byte E9 is read as Latin-1, so it becomes the two UTF-8 bytes C3
    // A9.
    const struct {
        int index;
        std::string path;
        QString text;
    } cases[] = {
        {0, "/home/ann/q1.QRNKV", "&1 /home/ann/q1.QRNKV"},
        {7, "/home/ann/books/2024/quarter/one.QRNKV", "&8 /home/.../quarter/one.QRNKV"},
        {1, "/home/ann/books/2024/quarter/averyveryverylongname.QRNKV", "&2 averyveryverylongname.QRNKV"},
        {2, "/b/R&D.QRNKV", "&3 /b/R&&D.QRNKV"},
        {3, "/b/Caf\xE9.QRNKV", QString::fromUtf8("&4 /b/Caf\xC3\xA9.QRNKV")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(recentmenu::EntryText(c.index, c.path), c.text) << c.path;
}

// ---- Print Setup --------------------------------------------------------------------------

namespace {

// A page set-up where the user picks landscape A5 paper with margins of
// their own, and a print dialog that notes the page it was given and cancels.
class LandscapeSetup : public IPrintDialog {
public:
    // Four different values in the order left, top, right, bottom, so that two sides mixed up on
    // the way would be noticed.
    static inline const QMarginsF kMargins{12, 15, 18, 21};

    // Copies the page layout at the moment of the call and reports a cancel, so nothing is really
    // printed.
    bool Print(QPrinter& printer, PrintRequest&, QWidget*) override
    {
        printed.push_back(printer.pageLayout());
        return false;
    }
    // Changes the printer whether or not the set-up is accepted. A caller must therefore keep the
    // new page only on true, which is what the cancelled round checks.
    bool PageSetup(QPrinter& printer, QWidget*) override
    {
        ++setups;
        printer.setPageOrientation(QPageLayout::Landscape);
        printer.setPageSize(QPageSize(QPageSize::A5));
        printer.setPageMargins(kMargins, QPageLayout::Millimeter);
        return accept;
    }
    bool accept = true;
    int setups = 0;
    std::vector<QPageLayout> printed;
};

} // namespace

TEST_F(MainFrameTest, PrintSetupChoosesThePageThatPrintingUses)
{
    LandscapeSetup dialogs;
    ScopedService<IPrintDialog> installed(dialogs);
    // The chosen page is kept outside the window and would outlast it, so it is reset before the
    // test and again at the end.
    ResetPrinterSetup();
    OpenFrame();
    EXPECT_TRUE(State(ID_FILE_PRINT_SETUP).Enabled().value_or(true));
    ASSERT_TRUE(frame->Router().Dispatch(ID_FILE_PRINT));
    ASSERT_TRUE(frame->Router().Dispatch(ID_FILE_PRINT_SETUP));
    EXPECT_EQ(dialogs.setups, 1);
    ASSERT_TRUE(frame->Router().Dispatch(ID_FILE_PRINT));
    // A cancelled set-up changes nothing.
    ResetPrinterSetup();
    // The chosen page was just reset, so landscape showing up in the third print could only have
    // come from the cancelled set-up.
    dialogs.accept = false;
    ASSERT_TRUE(frame->Router().Dispatch(ID_FILE_PRINT_SETUP));
    ASSERT_TRUE(frame->Router().Dispatch(ID_FILE_PRINT));
    // Three prints in order: before the set-up, after the accepted one and after the cancelled
    // one.
    ASSERT_EQ(dialogs.printed.size(), 3u);
    std::vector<QPageLayout::Orientation> orientations;
    for (const QPageLayout& layout : dialogs.printed)
        orientations.push_back(layout.orientation());
    EXPECT_EQ(orientations, (std::vector<QPageLayout::Orientation>{QPageLayout::Portrait, QPageLayout::Landscape,
                                                                   QPageLayout::Portrait}));
    // The paper and the margins chosen are the ones printed on.
    const QPageLayout& chosen = dialogs.printed[1];
    EXPECT_EQ(chosen.pageSize().id(), QPageSize::A5);
    const QMarginsF margins = chosen.margins(QPageLayout::Millimeter);
    // The layout converts and rounds the margins between units, so a tenth of a millimetre is
    // allowed.
    EXPECT_NEAR(margins.left(), LandscapeSetup::kMargins.left(), 0.1);
    EXPECT_NEAR(margins.top(), LandscapeSetup::kMargins.top(), 0.1);
    EXPECT_NEAR(margins.right(), LandscapeSetup::kMargins.right(), 0.1);
    EXPECT_NEAR(margins.bottom(), LandscapeSetup::kMargins.bottom(), 0.1);
    // The pages on both sides of the accepted set-up must not be A5, or finding A5 in the middle
    // would say nothing.
    EXPECT_NE(dialogs.printed[0].pageSize().id(), QPageSize::A5);
    EXPECT_NE(dialogs.printed[2].pageSize().id(), QPageSize::A5);
    ResetPrinterSetup();
}

// ---- Window placement ------------------------------------------------------------------

// The window system places a window by its outer frame and sizes it by its
// client area: saved and restored any number of times, with any borders, the
// window keeps its rectangle; the record holds the outer one.
TEST(WindowPlacement, SavedAndRestoredTheClientRectangleStaysPut)
{
    const QRect client(100, 137, 900, 600);
    for (const QMargins& frame : {QMargins(), QMargins(4, 17, 4, 4), QMargins(1, 30, 1, 1), QMargins(0, 17, 0, 0)}) {
        QRect now = client;
        for (int start = 0; start < 5; ++start) {
            // With borders 4, 17, 4, 4 the client at 100, 137 of 900 by 600 is recorded as an
            // outer window at 96, 120 of 908 by 621.
            const WINDOWPLACEMENT record = placement::Make(now, frame, SW_SHOWNORMAL);
            // 44 is the size of the Win32 structure, by which a reader recognises the record.
            EXPECT_EQ(record.length, 44u);
            EXPECT_EQ(placement::OuterRect(record), client.marginsAdded(frame));
            // The right edge lies one past the last pixel, as in Win32, so the difference is the
            // full width; QRect::right() would give one less.
            EXPECT_EQ(record.rcNormalPosition.right - record.rcNormalPosition.left, 900 + frame.left() + frame.right());
            const std::optional<QRect> restored = placement::RestoredClient(record, frame);
            ASSERT_TRUE(restored);
            // The restored rectangle is what gets saved in the next round. Mixing up outer and
            // client would move the window by the borders each time, so five rounds make even a
            // one-pixel slip visible.
            now = *restored;
        }
        EXPECT_EQ(now, client) << "borders " << frame.left() << "," << frame.top();
    }
}

TEST(WindowPlacement, DamagedRecordsAreNotUsed)
{
    const WINDOWPLACEMENT good = placement::Make(QRect(10, 20, 300, 200), QMargins(2, 20, 2, 2), SW_SHOWNORMAL);
    // The undamaged record has to work, so that each refusal below is due to the one field that
    // was changed.
    ASSERT_TRUE(placement::RestoredClient(good, QMargins(2, 20, 2, 2)));
    WINDOWPLACEMENT wrongLength = good;
    wrongLength.length = 40;
    // A window of no width, then one whose bottom lies above its top, then one far wider than any
    // screen.
    WINDOWPLACEMENT empty = good;
    empty.rcNormalPosition.right = empty.rcNormalPosition.left;
    WINDOWPLACEMENT inverted = good;
    inverted.rcNormalPosition.bottom = inverted.rcNormalPosition.top - 5;
    WINDOWPLACEMENT huge = good;
    huge.rcNormalPosition.right = 2000000000;
    for (const WINDOWPLACEMENT& bad : {wrongLength, empty, inverted, huge})
        EXPECT_FALSE(placement::RestoredClient(bad, QMargins(2, 20, 2, 2)));
    // The recorded outer window is 222 high, so a top border of 500 would leave a client of
    // negative height.
    EXPECT_FALSE(placement::RestoredClient(good, QMargins(0, 500, 0, 0))) << "borders larger than the window";
    EXPECT_FALSE(placement::RestoredClient(good, QMargins(-3, 0, 0, 0)));
}

// A placement saved on a larger screen (or at a smaller scale) comes back
// whole on this one: moved in, and cut only where it is larger than the work
// area; one inside keeps its rectangle.
TEST(WindowPlacement, ARestoredWindowFitsTheScreensWorkArea)
{
    // The work area reaches from 0 to 1024 across and from 30 to 730 down. Less the borders, a
    // client may start at 4, 50 and be at most 1016 by 676.
    const QRect available(0, 30, 1024, 700);  // a panel above
    const QMargins frame(4, 20, 4, 4);
    // Third case traced: the outer window spans 496 to 1304 and 380 to 904. It is 280 too far
    // right and 174 too low, so the client moves from 500, 400 to 220, 226 and keeps its size.
    struct Case {
        QRect client;
        QRect fitted;
    } cases[] = {
        {{100, 137, 600, 400}, {100, 137, 600, 400}},    // inside: kept
        {{4, 50, 1016, 676}, {4, 50, 1016, 676}},        // the whole work area exactly
        {{500, 400, 800, 500}, {220, 226, 800, 500}},    // over the right and bottom edges: moved in
        {{-300, 0, 800, 500}, {4, 50, 800, 500}},        // over the left and top edges (and the panel)
        {{60, 85, 1600, 1000}, {4, 50, 1016, 676}},      // larger than the screen: cut to it
        {{900, 60, 1500, 300}, {4, 60, 1016, 300}},      // wider only: cut across, its height kept
    };
    for (const Case& c : cases) {
        const QRect fitted = placement::FitToScreen(c.client, frame, available);
        EXPECT_EQ(fitted, c.fitted) << c.client.x() << "," << c.client.y() << " " << c.client.width() << "x"
                                    << c.client.height();
        // The borders must fit too: the title bar is part of the outer window and would otherwise
        // be out of reach.
        EXPECT_TRUE(available.contains(fitted.marginsAdded(frame)));
    }
}

TEST_F(MainFrameTest, APlacementLargerThanTheScreenComesBackInsideIt)
{
    const QMargins frameMargins(2, 20, 2, 2);
    placement::Save(placement::Make(QRect(-40, 10, 5000, 3000), frameMargins, SW_SHOWNORMAL), frameMargins);
    OpenFrame();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // OpenFrame asks for 1600 by 1000 before showing the window, so the stored placement is
    // applied later and wins. geometry() is the client area, hence the work area less the stored
    // borders.
    EXPECT_EQ(frame->geometry(), available.marginsRemoved(frameMargins));
}

TEST_F(MainFrameTest, FiveStartsLeaveTheWindowWhereItWasPut)
{
    const QRect put(60, 85, 1000, 640);
    OpenFrame();
    frame->setGeometry(put);
    Settle();
    // This is the window's own CloseFrame, which stores the placement; the fixture's method of the
    // same name, called next, destroys the window.
    ASSERT_TRUE(frame->CloseFrame());
    CloseFrame();
    const std::optional<placement::Stored> stored = placement::Load();
    ASSERT_TRUE(stored);
    // The record holds the outer window together with the borders it had when it was saved, so the
    // client can be worked out again from the two.
    EXPECT_EQ(placement::OuterRect(stored->record), put.marginsAdded(stored->frame));
    for (int start = 0; start < 5; ++start) {
        // OpenFrame is not used here, as it would set a size first; the geometry has to come from
        // the record alone.
        frame = std::make_unique<MainFrame>();
        app->SetMainWnd(frame->GetMessageTarget());
        frame->SetDocument(doc.get());
        frame->show();
        Settle();
        EXPECT_EQ(frame->geometry(), put) << "start " << start;
        // Each start saves again on closing, so a small shift would add up over the five rounds.
        ASSERT_TRUE(frame->CloseFrame());
        CloseFrame();
    }
}

TEST_F(MainFrameTest, APlacementOnNoScreenLeavesTheCreationSize)
{
    placement::Save(placement::Make(QRect(50000, 50000, 800, 600), QMargins(), SW_SHOWNORMAL), QMargins());
    OpenFrame();
    // The record is sound but lies on no screen, so it is ignored and the size OpenFrame gave
    // before showing the window remains.
    EXPECT_EQ(frame->size(), QSize(1600, 1000));
}
