// The main window's input that reaches it from outside its own controls:
// Shift+F1's help mode and the help commands, files dropped from a file
// manager, a drag of the accounting pane's bar on each control-panel tab, and
// the Charts list following the chart a right-click makes active.
#include "chart/Chart.h"
#include "controls/CListCtrlEX.h"
#include "controls/CustomSplitter.h"
#include "foundation/DataFolder.h"
#include "foundation/PreferenceStore.h"
#include "platform/framework/DisplayMetrics.h"
#include "platform/framework/ScriptedMessageBox.h"
#include "platform/framework/Services.h"
#include "platform/framework/UrlOpener.h"
#include "platform/framework/UserRegistry.h"
#include "platform/gdi/LocaleTexts.h"
#include "platform/widgets/CommandActions.h"
#include "shell/QRN.h"
#include "shell/QRNDoc.h"
#include "shell_ui/ChartView.h"
#include "shell_ui/MainFrm.h"
#include "shell_ui/frame/ContextHelpMode.h"
#include "shell_ui/frame/FrameCommandRules.h"
#include "shell_ui/frame/FrameIds.h"
#include "shell_ui/frame/MainMenuButtons.h"
#include "shell_ui/panel/ControlFrm.h"
#include "shell_ui/panel/ControlTabCharts.h"
#include "tests/shell_ui/frame/MainFrameFixture.h"
#include "tests/support/TestData.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QSplitterHandle>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <gtest/gtest.h>

#include <fstream>

using namespace frame;

namespace {

// Every test here starts with the window open, active and without a chart; a test that needs one
// adds it itself. The base's TearDown closes the window, so there is no teardown of its own.
class MainFrameInputTest : public MainFrameFixture {
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        OpenFrame();
        frame->activateWindow();
        // Qt offers window shortcuts only to the active window, so a key sent earlier could go
        // unheard. When this ASSERT fails, GoogleTest skips the test body but still runs TearDown.
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
        Settle();
    }
    // A chart with bars, so that the drawing-tool buttons are enabled.
    void AddChart()
    {
        // This method hides the base's AddChart, hence the qualified name; a test that needs the
        // chart itself calls the base's directly.
        MainFrameFixture::AddChart(20);
        // Asks the update handlers now: the buttons would otherwise stay grey until the next idle
        // update, and a click on a grey button does nothing.
        frame->Actions().UpdateAll();
    }
    std::string HelpPage(int node) const
    {
        return framecmd::SiteAddress(framecmd::Site::Education) + "node/" + std::to_string(node);
    }
    // A drawing-tool button of the first toolbar that is not the one in use.
    QToolButton* ToolButton() const
    {
        for (QAction* action : frame->Toolbar(0)->actions()) {
            const UINT command = CommandActions::CommandIdOf(action);
            // The first tool command and the tool in use are passed over, so that running the
            // returned button must change GetToolCommand(); the tests rely on that change to tell
            // whether a click ran it or was taken for help.
            if (command >= frame::ID_TOOL_FIRST + 1 && command <= frame::ID_TOOL_LAST
                && static_cast<int>(command) != doc->GetToolCommand())
                return qobject_cast<QToolButton*>(frame->Toolbar(0)->widgetForAction(action));
        }
        return nullptr;
    }
    // Files dropped on the window as a file manager drops them.
    bool Drop(const QList<QUrl>& urls)
    {
        QMimeData data;
        data.setUrls(urls);
        const QPoint at = frame->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(frame.get(), &enter);
        // As in a real drag, a window that refuses the enter event gets no drop, and the caller
        // sees false.
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(frame.get(), &drop);
        Settle();
        return drop.isAccepted();
    }
    CustomSplitter* OuterSplitter() const
    {
        // Qt::Vertical stacks the panes, so the bar of this splitter moves up and down.
        // findChildren searches the whole window tree and the first match is taken.
        for (CustomSplitter* splitter : frame->findChildren<CustomSplitter*>()) {
            if (splitter->orientation() == Qt::Vertical)
                return splitter;
        }
        return nullptr;
    }
};

} // namespace

TEST_F(MainFrameInputTest, ShiftF1ThenAClickShowsTheHelpOfWhatWasClickedInsteadOfRunningIt)
{
    AddChart();
    QToolButton* button = ToolButton();
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    const UINT command = CommandActions::CommandIdOf(button->defaultAction());
    const int toolBefore = doc->GetToolCommand();

    QTest::keyClick(frame->GetChartView(), Qt::Key_F1, Qt::ShiftModifier);
    Settle();
    // overrideCursor() is null when no cursor is set; the arrow takes its place so that the
    // comparison fails instead of reading through null.
    EXPECT_EQ(QGuiApplication::overrideCursor() ? QGuiApplication::overrideCursor()->shape() : Qt::ArrowCursor,
              Qt::WhatsThisCursor);
    QTest::mouseClick(button, Qt::LeftButton);
    Settle();
    ASSERT_EQ(urls.Urls().size(), 1u);
    EXPECT_EQ(urls.Urls()[0], HelpPage(1620)) << "a button's context is its command's, the general page";
    EXPECT_EQ(doc->GetToolCommand(), toolBefore) << "the click asked for help; the button did not act";
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // The button has a context of its own, base plus command, although its page is the general
    // one; the chart view's context is built on another base.
    EXPECT_EQ(HelpContextAt(button, QPoint(1, 1)), kHelpBaseCommand + command);
    EXPECT_EQ(HelpContextAt(frame->GetChartView(), QPoint(1, 1)), kHelpBaseResource + 1128);

    // The mode lasts for one click: the next one runs the button.
    QTest::mouseClick(button, Qt::LeftButton);
    Settle();
    // The same click on the same button now changes the tool, which shows that the earlier one was
    // stopped by the mode and not by the button's state. The count of pages stays at one.
    EXPECT_EQ(doc->GetToolCommand(), static_cast<int>(command));
    EXPECT_EQ(urls.Urls().size(), 1u);
}

TEST_F(MainFrameInputTest, InHelpModeMenusStillOpenAndAnItemShowsItsHelpWithoutRunning)
{
    QMenu* file = frame->TopMenu(0);
    ASSERT_NE(file, nullptr);
    QAction* fileNew = nullptr;
    for (QAction* action : file->actions())
        if (CommandActions::CommandIdOf(action) == ID_FILE_NEW)
            fileNew = action;
    ASSERT_NE(fileNew, nullptr);
    // The book gets a path so that a File New that ran would show: a new book has no path, and the
    // comparison at the end would fail.
    const std::string path = m_dir.Path() + "/kept.QRNKV";
    ASSERT_TRUE(doc->SaveBook(path));

    QTest::keyClick(frame->GetChartView(), Qt::Key_F1, Qt::ShiftModifier);
    QMenuBar* bar = frame->menuBar();
    // A menu's title and its items are drawn by the bar and the menu and are no widgets of their
    // own, so each click goes to the parent at the rectangle of the action.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file->menuAction()).center());
    Settle();
    ASSERT_TRUE(file->isVisible()) << "the menu opens in help mode";
    QTest::mouseClick(file, Qt::LeftButton, {}, file->actionGeometry(fileNew).center());
    Settle();
    EXPECT_FALSE(file->isVisible());
    ASSERT_EQ(urls.Urls().size(), 1u);
    EXPECT_EQ(urls.Urls()[0], HelpPage(1620));
    EXPECT_EQ(doc->GetPathName(), path) << "File New did not run";
    EXPECT_EQ(HelpContextAt(file, file->actionGeometry(fileNew).center()), kHelpBaseCommand + ID_FILE_NEW);
}

TEST_F(MainFrameInputTest, EscapeOrARightClickLeavesTheHelpModeWithoutHelp)
{
    AddChart();
    QToolButton* button = ToolButton();
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    const UINT command = CommandActions::CommandIdOf(button->defaultAction());

    // Each way out gets its own Shift+F1, and the cursor is checked after each, so that one way
    // out cannot cover for the other.
    QTest::keyClick(frame->GetChartView(), Qt::Key_F1, Qt::ShiftModifier);
    QTest::keyClick(frame->GetChartView(), Qt::Key_Escape);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    QTest::keyClick(frame->GetChartView(), Qt::Key_F1, Qt::ShiftModifier);
    QTest::mouseClick(button, Qt::RightButton);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    Settle();
    EXPECT_TRUE(urls.Urls().empty());
    EXPECT_EQ(doc->GetToolCommand(), static_cast<int>(command));
}

TEST_F(MainFrameInputTest, TheFrameworkHelpCommandsReachTheHelpPagesOnlyWithABook)
{
    QTest::keyClick(frame->GetChartView(), Qt::Key_F1);  // the window's own help
    ASSERT_TRUE(frame->Router().Dispatch(ID_HELP));
    ASSERT_TRUE(frame->Router().Dispatch(ID_DEFAULT_HELP));
    const std::vector<std::string> expected(3, HelpPage(1620));
    EXPECT_EQ(urls.Urls(), expected);

    // Without an active book the two commands and a Shift+F1 click must open nothing, so the count
    // stays at three. The commands' return values are left open.
    QRNDoc::SetActiveDocument(nullptr);
    frame->Router().Dispatch(ID_HELP);
    frame->Router().Dispatch(ID_DEFAULT_HELP);
    QTest::keyClick(frame->GetChartView(), Qt::Key_F1, Qt::ShiftModifier);
    QTest::mouseClick(frame->GetChartView(), Qt::LeftButton, {}, QPoint(20, 20));
    QRNDoc::SetActiveDocument(doc.get());
    EXPECT_EQ(urls.Urls().size(), 3u);
}

TEST_F(MainFrameInputTest, ABookDroppedFromAFileManagerOpensAsABook)
{
    const std::string dropped = m_dir.Path() + "/dropped.QRNKV";
    const std::string other = m_dir.Path() + "/other.QRNKV";
    ASSERT_TRUE(doc->SaveBook(dropped));
    // The second save moves the book's path to the other file. Without it the path would already
    // be the dropped one and the drop would prove nothing.
    ASSERT_TRUE(doc->SaveBook(other));
    ASSERT_EQ(doc->GetPathName(), other);

    EXPECT_TRUE(Drop({QUrl::fromLocalFile(QString::fromStdString(dropped))}));
    EXPECT_EQ(doc->GetPathName(), dropped);
    EXPECT_EQ(boxes.ShownCount(), 0u);

    // Addresses of elsewhere are no files: the window does not take them.
    EXPECT_FALSE(Drop({QUrl("https://example.com/book.QRNKV")}));
    EXPECT_EQ(doc->GetPathName(), dropped);
}

TEST_F(MainFrameInputTest, ADroppedFileThatIsNoBookSaysSoAndKeepsTheBook)
{
    const std::string book = m_dir.Path() + "/kept.QRNKV";
    ASSERT_TRUE(doc->SaveBook(book));
    const std::string notes = m_dir.Path() + "/notes.txt";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // drop.
    std::ofstream(notes) << "not a book\n";

    boxes.AnswerCaption("Invalid File Type!", IDOK);
    Drop({QUrl::fromLocalFile(QString::fromStdString(notes))});
    ASSERT_EQ(boxes.ShownCount(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "The file you are attempting to load\ndoes not appear to be valid.");
    EXPECT_EQ(doc->GetPathName(), book);
}

TEST_F(MainFrameInputTest, ADragOnTheAccountTabLeavesThePaneOfTheOtherTabsAsItWas)
{
    auto* panel = qobject_cast<ControlFrm*>(frame->GetControlPaneView());
    ASSERT_NE(panel, nullptr);
    CustomSplitter* outer = OuterSplitter();
    ASSERT_NE(outer, nullptr);
    const struct {
        int tab;
        bool pulledOpen;
    } cases[] = {{TAB_ACCOUNT, false}, {TAB_CHARTS, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        bool pulled = false;
        SetPref("ACCOUNTING_PULLED_OPEN", &pulled, sizeof pulled, PREF_LITTLE_BOOL, -1);
        // The stored height starts at -1 in each case, so a height above 0 afterwards can only
        // come from this case's drag.
        int height = -1;
        SetPref("VAL_SPLITTER_ACCOUNTING_HEIGHT", &height, sizeof height, PREF_INT, -1);
        panel->ShowTab(c.tab);
        Settle();
        ASSERT_EQ(panel->SelectedKind(), c.tab);

        // The user drags the accounting pane's bar up.
        QSplitterHandle* handle = outer->handle(1);
        ASSERT_NE(handle, nullptr);
        QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(50, 2));
        QTest::mouseMove(handle, QPoint(50, -60));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(50, -60));
        Settle();

        GetPref("VAL_SPLITTER_ACCOUNTING_HEIGHT", &height, sizeof height, PREF_INT, -1);
        EXPECT_GT(height, 0) << "the drag was heard";
        // Starts as the opposite of what is expected, so the check passes only if GetPref writes
        // the value: for the Account tab true must become false.
        pulled = !c.pulledOpen;
        GetPref("ACCOUNTING_PULLED_OPEN", &pulled, sizeof pulled, PREF_LITTLE_BOOL, -1);
        EXPECT_EQ(pulled, c.pulledOpen);
    }
}

// A right-click on a chart makes it active; the Charts list selects its row
// as a click in the list would have.
TEST_F(MainFrameInputTest, TheChartsListSelectsTheChartARightClickMakesActive)
{
    const std::shared_ptr<CChart> first = MainFrameFixture::AddChart(20);
    const std::shared_ptr<CChart> second = MainFrameFixture::AddChart(20);
    second->SetSymbol("IBM");
    doc->SetSoloChartId(-1);
    doc->UpdateAllViews(HINT_CHART_LIST);
    doc->RedrawChart(-1);
    auto* panel = dynamic_cast<ControlFrm*>(frame->GetControlPaneView());
    ASSERT_NE(panel, nullptr);
    ControlTabCharts* charts = panel->ChartsTab();
    // The first chart is made active and its row selected, so that the selection has to move for
    // the test to pass.
    doc->SetActiveChart(first->GetChartId(), 0);
    charts->SelectChartRow(first->GetChartId());
    Settle();
    // Turns the selected row into a chart's id through Rows(), whose order must match the list's.
    // No row, several rows or a row beyond the ids give -1.
    const auto selectedChart = [&] {
        const QModelIndexList rows = charts->List()->selectionModel()->selectedRows();
        if (rows.size() != 1)
            return -1;
        const std::vector<int>& ids = charts->Rows();
        const int row = rows.first().row();
        return row >= 0 && row < static_cast<int>(ids.size()) ? ids[static_cast<std::size_t>(row)] : -1;
    };
    ASSERT_EQ(selectedChart(), first->GetChartId());

    QWidget* view = frame->GetChartView();
    const CPoint centre = ChartView::CellPaintRect(second->GetGridCell(), view->width(), view->height(),
                                                   doc->GetGridRows(), doc->GetGridColumns())
                              .CenterPoint();
    ASSERT_EQ(doc->GetChartAtPoint(centre.x, centre.y), second) << "the chart is painted where it stands";
    // The chart's menu is closed once it shows.
    QTimer closer;
    // A menu run in a nested event loop would keep mouseClick from returning, but timers still
    // fire in such a loop. The timer repeats every 20 ms, and a tick that finds no popup does
    // nothing.
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* menu = QApplication::activePopupWidget())
            menu->close();
    });
    closer.start(20);
    QTest::mouseClick(view, Qt::RightButton, {}, QPoint(centre.x, centre.y));
    closer.stop();
    Settle();
    ASSERT_EQ(doc->GetActiveChartIndex(), second->GetChartId());
    EXPECT_EQ(selectedChart(), second->GetChartId());
}
