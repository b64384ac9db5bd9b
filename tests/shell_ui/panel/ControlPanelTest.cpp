/*
 * Exercises the tabbed control panel, its lists and its symbol entry boxes from the outside: tests
 * change the document, send hints through UpdateAllViews, or press keys and click, then read back
 * rows, texts, preferences or charts. The fixture attaches a new panel to the document for each of
 * its tests and records the message boxes and the accounting pane requests that follow.
 * Preferences, application mode, clipboard and mouse pointer are shared state outside the panel. A
 * test that needs stored widths or another mode therefore sets them first and builds its own
 * Charts tab afterwards. The tests of pure list logic run without a panel.
 */
#include "tests/shell_ui/panel/PanelFixture.h"

#include "foundation/PreferenceStore.h"
#include "platform/core/ClassicNumbers.h"
#include "platform/framework/KeyboardState.h"
#include "platform/framework/ScriptedMessageBox.h"
#include "platform/framework/Services.h"
#include "prefs/ControlTabPrefs.h"
#include "shell_ui/ChartViewCommandIds.h"
#include "shell_ui/panel/ChartList.h"
#include "shell_ui/panel/ControlFrm.h"
#include "shell_ui/panel/ControlTabBar.h"
#include "shell_ui/panel/ControlTabCharts.h"
#include "shell_ui/panel/ControlTabData.h"
#include "shell_ui/panel/ControlTabNotes.h"
#include "shell_ui/panel/DataListCtrl.h"
#include "shell_ui/panel/OpenChartBar.h"
#include "shell_ui/panel/SymbolDropBox.h"
#include "shell_ui/panel/SymbolDropItems.h"
#include "controls/PlainTextBox.h"
#include "controls/ResourceIcons.h"

#include <QAction>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTest>

namespace qrn::test {
namespace {

// Answers every box with Yes (the offer to connect among them) and keeps them.
class AnsweringBoxes : public IMessageBox {
public:
    int Show(const MessageBoxRequest& request) override
    {
        // The request is copied, so a test can still read its caption and text after the caller's
        // own request is gone.
        shown.push_back(request);
        return IDYES;
    }
    std::vector<MessageBoxRequest> shown;
};

// Gives each test a panel attached to the fixture's document. The panel gets a plain pointer to
// that document and a hook that writes into this object, so it has to be destroyed before either
// of them.
class ControlPanelTest : public PanelFixture {
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        // The box service is in place before the panel is made, so a box raised during creation
        // would be recorded too instead of waiting for a user.
        installed = std::make_unique<ScopedService<IMessageBox>>(boxes);
        panel = std::make_unique<ControlFrm>();
        // The hook keeps the requests in order, true for open and false for closed, so a test can
        // look at the latest one.
        panel->m_showAccountingPane = [this](bool open) { accountingPane.push_back(open); };
        panel->resize(450, 600);
        // A failed Create leaves SetUp here, before the document is attached. GoogleTest then
        // skips the test body but still runs TearDown.
        ASSERT_TRUE(panel->Create());
        panel->SetDocument(doc.get());
    }
    void TearDown() override
    {
        // This undoes SetUp in reverse: the panel goes while the box service and the document
        // still exist, and the base fixture comes last. A test may already have reset the panel,
        // and a second reset does nothing.
        panel.reset();
        installed.reset();
        PanelFixture::TearDown();
    }

    // Gives the row a symbol has on screen at this moment. With GOOG, IBM, MSFT listed, MSFT gives
    // 2. A symbol that is not listed gives the number of rows, here 3, and not -1.
    int RowOf(const std::string& symbol) const
    {
        const std::vector<std::string> symbols = Symbols();
        return static_cast<int>(std::find(symbols.begin(), symbols.end(), symbol) - symbols.begin());
    }

    // Turns the list's chart ids, in row order, into symbols, so that sort tests can compare
    // readable names. Each id is looked up and dereferenced, so the rows must belong to charts the
    // document still holds.
    std::vector<std::string> Symbols() const
    {
        std::vector<std::string> out;
        for (int id : panel->ChartsTab()->Rows())
            out.push_back(doc->GetChart(id)->GetSymbolCopy());
        return out;
    }

    // Declared ahead of installed, which is built from it: members are destroyed in reverse order,
    // so the boxes outlive the service.
    AnsweringBoxes boxes;
    std::unique_ptr<ScopedService<IMessageBox>> installed;
    std::unique_ptr<ControlFrm> panel;
    // Filled by the hook from SetUp while the panel lives. TearDown destroys the panel before this
    // vector goes.
    std::vector<bool> accountingPane;
};

TEST_F(ControlPanelTest, TabsReadChartsAccountPreferencesDataNotes)
{
    ASSERT_EQ(panel->count(), 5);
    // The order counts as much as the words, because other tests address tabs by position, such as
    // widget(1) for Account and tabRect(3) for Data.
    const char* captions[] = {"Charts", "Account", "Preferences", "Data", "Notes"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(panel->tabText(i).toStdString(), captions[i]);
    EXPECT_EQ(panel->SelectedKind(), TAB_CHARTS);
}

// Each tab shows its picture of the panel's strip: Charts 0, Account 1,
// Preferences 9, Data 4, Notes 5, at the strip's 14 by 16 pixels.
TEST_F(ControlPanelTest, EachTabShowsItsPicture)
{
    // Listed in tab order, so that one index picks both the tab and its expected picture.
    const int pictures[] = {TAB_PICTURE_CHARTS, TAB_PICTURE_ACCOUNT, TAB_PICTURE_PREFERENCES, TAB_PICTURE_DATA,
                            TAB_PICTURE_NOTES};
    EXPECT_EQ(panel->iconSize(), QSize(14, 16));
    for (int i = 0; i < 5; ++i) {
        const QImage shown = panel->tabIcon(i).pixmap(14, 16).toImage();
        const QImage strip = ResourceStripIcon(BITMAP_CONTROL_TABS, pictures[i]).pixmap(14, 16).toImage();
        ASSERT_FALSE(shown.isNull()) << panel->tabText(i).toStdString();
        // QImage's comparison also looks at the pixel format, so both sides are converted to the
        // same one before the pixels are compared.
        EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32), strip.convertToFormat(QImage::Format_ARGB32))
            << panel->tabText(i).toStdString();
    }
}

// A user's change of tab is asked first: a key or Ctrl+Tab while the pointer
// is over no tab is refused and leaves the page shown; with the pointer on a
// tab it goes ahead and hides the old page; a click on a tab always switches.
TEST_F(ControlPanelTest, TabChangeIsRefusedWhenThePointerIsOverNoTab)
{
    // The panel must be on screen, because isVisible is false for a page whose window is hidden,
    // and the tab positions used below need a finished layout.
    panel->show();
    QCoreApplication::processEvents();
    ControlTabBar* bar = panel->TabBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(panel->tabBar(), bar);
    QWidget* charts = panel->ChartsTab();
    // Halfway across and 10 pixels above the bottom edge, which is (225, 590) in a 450 by 600
    // panel: a point on the page, well away from the tabs.
    const QPoint away = panel->mapToGlobal(QPoint(panel->width() / 2, panel->height() - 10));
    ASSERT_LT(bar->TabAtScreenPoint(away), 0);

    QCursor::setPos(away);
    // A key press carries no position, so the test has to move the real pointer. This stops the
    // test on a platform that does not move it as asked.
    ASSERT_EQ(QCursor::pos(), away);
    QTest::keyClick(bar, Qt::Key_Right);
    EXPECT_EQ(panel->currentIndex(), 0);
    EXPECT_TRUE(charts->isVisible());
    // QTabWidget handles Ctrl+Tab itself while its bar handles the arrow keys, so the refusal is
    // checked on both routes.
    QTest::keyClick(panel.get(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(panel->currentIndex(), 0);
    EXPECT_TRUE(charts->isVisible());
    EXPECT_FALSE(panel->OnSelChanging(away));

    // The pointer rests on tab 3 while the key moves from tab 0 to tab 1. It only has to be over
    // some tab, not over the one being chosen.
    QCursor::setPos(bar->mapToGlobal(bar->tabRect(3).center()));
    QTest::keyClick(bar, Qt::Key_Right);
    EXPECT_EQ(panel->SelectedKind(), TAB_ACCOUNT);
    EXPECT_FALSE(charts->isVisible());
    // A key at the last tab changes nothing and keeps its page on screen.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(bar, Qt::Key_Right);
    // Three more keys went from index 1 to index 4, the last of the five tabs, so the next key has
    // nowhere to go.
    ASSERT_EQ(panel->SelectedKind(), TAB_NOTES);
    QTest::keyClick(bar, Qt::Key_Right);
    EXPECT_EQ(panel->SelectedKind(), TAB_NOTES);
    EXPECT_TRUE(panel->NotesTab()->isVisible());

    // With the pointer back over no tab, a key would be refused. The click succeeds through the
    // position it carries itself.
    QCursor::setPos(away);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(3).center());
    EXPECT_EQ(panel->SelectedKind(), TAB_DATA);
    EXPECT_TRUE(panel->DataTab()->isVisible());
    EXPECT_FALSE(panel->NotesTab()->isVisible());
}

TEST_F(ControlPanelTest, ToolPageHintShowsPreferencesWithTheToolPage)
{
    // A hint's argument travels as a pointer, so the value sits in a local variable that lives
    // through the call.
    int code = 5;
    doc->UpdateAllViews(HINT_SHOW_TOOL_PAGE, &code);
    EXPECT_EQ(panel->SelectedKind(), TAB_PREFERENCES);
    EXPECT_EQ(panel->currentIndex(), 2);
    EXPECT_EQ(panel->PrefsTab()->CurrentPage(), prefs::PageForSelection(5));
    // The equality above would also hold if code 5 led to some general page. This pins it to the
    // tool pages.
    EXPECT_GE(panel->PrefsTab()->CurrentPage(), prefs::PREFS_FIRST_TOOL);
}

TEST_F(ControlPanelTest, ShowTabHintAndTheAccountTabOpensTheAccountingPane)
{
    int tab = TAB_ACCOUNT;
    doc->UpdateAllViews(HINT_SHOW_TAB, &tab);
    EXPECT_EQ(panel->SelectedKind(), TAB_ACCOUNT);
    // Guards the calls to back below, which are undefined on an empty vector.
    ASSERT_FALSE(accountingPane.empty());
    EXPECT_TRUE(accountingPane.back());
    bool open = false;
    // With this preference false, leaving the Account tab asks for the pane to be closed. It has
    // to be stored before the switch to Notes for that switch to follow it.
    SetPref("ACCOUNTING_PULLED_OPEN", &open, sizeof open, PREF_LITTLE_BOOL, -1);
    tab = TAB_NOTES;
    doc->UpdateAllViews(HINT_SHOW_TAB, &tab);
    EXPECT_EQ(panel->SelectedKind(), TAB_NOTES);
    EXPECT_FALSE(accountingPane.back());
}

// Writes each call into one list, so a single comparison checks which methods the hints reached,
// with which id, how often and in what order.
class RecordingAccountTab : public ControlPanelAccountTab {
public:
    QWidget* Widget() override { return &page; }
    void OnChartSelected(int id) override { calls.push_back("selected " + std::to_string(id)); }
    void RepaintPanels() override { calls.push_back("repaint"); }
    void RefreshAll() override { calls.push_back("refresh"); }
    void RefreshOrderPanel() override { calls.push_back("orders"); }
    void FocusConfirmButton() override { calls.push_back("confirm"); }
    QWidget page;
    std::vector<std::string> calls;
};

TEST_F(ControlPanelTest, HintsReachTheAccountTab)
{
    auto tab = std::make_unique<RecordingAccountTab>();
    // The plain pointer is taken before the panel receives ownership. It is good only until the
    // panel is destroyed at the end of the test.
    RecordingAccountTab* account = tab.get();
    panel->SetAccountTab(std::move(tab));
    EXPECT_EQ(panel->widget(1), &account->page);
    // The page is a member of the recording tab and not a heap object. Qt deletes the children of
    // a destroyed parent, so the page must have no parent by the time the panel goes.
    account->page.setParent(nullptr);  // the test owns the page
    int id = 7;
    doc->UpdateAllViews(HINT_ORDER_ENTRY);
    doc->UpdateAllViews(HINT_SELECT_CHART, &id);
    doc->UpdateAllViews(HINT_FOCUS_ACCOUNT);
    doc->UpdateAllViews(HINT_ACCOUNT_CHANGED);
    // The list has no "refresh" entry: none of these four hints may reach RefreshAll, and a
    // repeated call would fail the comparison as well.
    const std::vector<std::string> expected = {"orders", "selected 7", "confirm", "repaint"};
    EXPECT_EQ(account->calls, expected);
    panel.reset();
}

TEST_F(ControlPanelTest, NotesFollowTheirChart)
{
    ControlTabNotes* notes = panel->NotesTab();
    // The hint carries -1 each time in this test. Whose notes are shown is decided by the
    // document's active chart.
    int selection = -1;
    doc->UpdateAllViews(HINT_SELECTION, &selection);
    // With no chart in the document there is nothing to write notes to, so the editor is emptied
    // and disabled.
    EXPECT_FALSE(notes->Editor()->isEnabled());
    EXPECT_TRUE(notes->Editor()->toPlainText().isEmpty());

    auto a = AddSymbolChart("AAA", 50, 1.0);
    auto b = AddSymbolChart("BBB", 50, 2.0);
    doc->SetActiveChart(a->GetChartId(), 1);
    doc->UpdateAllViews(HINT_SELECTION, &selection);
    ASSERT_TRUE(notes->Editor()->isEnabled());
    notes->Editor()->setPlainText("buy the dip\nwatch 200");
    // The edit reaches the chart at once, with no save step. The line feed is stored as CR LF, so
    // the 21 characters typed become 22.
    EXPECT_EQ(a->GetNotes(), "buy the dip\r\nwatch 200");
    doc->SetActiveChart(b->GetChartId(), 1);
    doc->UpdateAllViews(HINT_SELECTION, &selection);
    EXPECT_TRUE(notes->Editor()->toPlainText().isEmpty());
    doc->SetActiveChart(a->GetChartId(), 1);
    doc->UpdateAllViews(HINT_SELECTION, &selection);
    // Emptying the editor for BBB must not have written through to AAA. Its notes come back whole,
    // with CR LF turned into a single line feed again.
    EXPECT_EQ(notes->Editor()->toPlainText().toStdString(), "buy the dip\nwatch 200");
}

// Ctrl+V in the notes takes only text: nothing on the clipboard (as an X
// clipboard no program owns hands out) leaves the notes as they are.
TEST_F(ControlPanelTest, CtrlVInTheNotesPastesOnlyText)
{
    ControlTabNotes* notes = panel->NotesTab();
    auto chart = AddSymbolChart("AAA", 50, 1.0);
    doc->SetActiveChart(chart->GetChartId(), 1);
    int selection = -1;
    doc->UpdateAllViews(HINT_SELECTION, &selection);
    ASSERT_TRUE(notes->Editor()->isEnabled());
    notes->Editor()->setPlainText("watch");
    // The clipboard takes ownership of the QMimeData, so nothing here deletes it. An object
    // without any format stands for a clipboard that holds no text.
    QGuiApplication::clipboard()->setMimeData(new QMimeData);
    QTest::keyClick(notes->Editor(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(chart->GetNotes(), "watch");
    QGuiApplication::clipboard()->setText(" 200");
    // Setting the text leaves the cursor at the start. Without this key the paste would give "
    // 200watch".
    QTest::keyClick(notes->Editor(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(notes->Editor(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(chart->GetNotes(), "watch 200");
    // The clipboard is shared with later tests, so the pasted text is not left on it.
    QGuiApplication::clipboard()->clear();
}

TEST_F(ControlPanelTest, SortingByPriceTwiceReverses)
{
    auto mid = AddSymbolChart("MID", 30, 2.0);
    auto low = AddSymbolChart("LOW", 30, 1.0);
    auto high = AddSymbolChart("HIGH", 30, 3.0);
    auto same = AddSymbolChart("SAME", 30, 2.0);
    panel->ChartsTab()->RefreshList();
    // Before any click on a heading the rows are in symbol order.
    EXPECT_EQ(Symbols(), (std::vector<std::string>{"HIGH", "LOW", "MID", "SAME"}));
    panel->ChartsTab()->OnHeaderClick(panel::STOCK_PRICE);
    EXPECT_EQ(Symbols(), (std::vector<std::string>{"LOW", "MID", "SAME", "HIGH"}));
    panel->ChartsTab()->OnHeaderClick(panel::STOCK_PRICE);
    // MID and SAME share a price and keep their order in both directions. A plain reversal of the
    // rows would have given HIGH, SAME, MID, LOW.
    EXPECT_EQ(Symbols(), (std::vector<std::string>{"HIGH", "MID", "SAME", "LOW"}));
    // A refresh sorts again by the same key and direction. Only a click on the heading turns the
    // direction round.
    panel->ChartsTab()->RefreshList();
    EXPECT_EQ(Symbols(), (std::vector<std::string>{"HIGH", "MID", "SAME", "LOW"}));
    (void)mid, (void)low, (void)high, (void)same;
}

// Whatever sorts the Charts list, its highlighted row is the active chart's:
// a click on a heading; prices that move under a sort by price (the list
// sorted again as it refreshes); a click on a heading with no row
// highlighted (the user took the highlight off with Ctrl+click).
TEST_F(ControlPanelTest, TheHighlightFollowsTheActiveChartThroughEverySort)
{
    auto goog = AddSymbolChart("GOOG", 30, 3.0);
    auto msft = AddSymbolChart("MSFT", 30, 1.0);
    auto ibm = AddSymbolChart("IBM", 30, 2.0);
    panel->show();
    ASSERT_EQ(panel->ShowTab(TAB_CHARTS), TAB_CHARTS);
    panel->ChartsTab()->RefreshList();
    doc->SetActiveChart(msft->GetChartId(), 0);
    QTableView* list = panel->ChartsTab()->List();
    QCoreApplication::processEvents();
    // Names the chart of the one highlighted row. With none or several it returns a text such as
    // "(0 rows)", which matches no symbol and tells in the failure message what was found.
    const auto highlighted = [&]() -> std::string {
        const QModelIndexList rows = list->selectionModel()->selectedRows();
        if (rows.size() != 1)
            return "(" + std::to_string(rows.size()) + " rows)";
        const int id = panel->ChartsTab()->Rows()[static_cast<std::size_t>(rows.front().row())];
        return doc->GetChart(id)->GetSymbolCopy();
    };
    // Clicks the middle of a heading, away from the dividers, where a press would start a resize.
    // The click goes to the viewport because that is the widget that receives a header view's
    // mouse events.
    const auto clickHeading = [&](int column) {
        QHeaderView* heading = list->horizontalHeader();
        const QPoint at(heading->sectionViewportPosition(column) + heading->sectionSize(column) / 2,
                        heading->height() / 2);
        QTest::mouseClick(heading->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QCoreApplication::processEvents();
    };
    ASSERT_EQ(highlighted(), "MSFT");

    clickHeading(panel::STOCK_PRICE);
    // The factors 1, 2 and 3 put MSFT first, so its row moves from 2 to 0 and the highlight has to
    // move with it.
    ASSERT_EQ(Symbols(), (std::vector<std::string>{"MSFT", "IBM", "GOOG"}));
    EXPECT_EQ(highlighted(), "MSFT") << "after a click on the Price heading";

    {
        // Four times the prices lifts MSFT from factor 1 to 4, above IBM at 2 and GOOG at 3. All
        // four prices of a bar are scaled, which keeps its high and low around its open and close.
        // The block lets go of daily before the bars are rebuilt.
        const auto daily = msft->Daily();
        for (PriceBar& bar : *daily)
            bar.SetOpen(bar.GetOpenValue() * 4).SetHigh(bar.GetHighValue() * 4).SetLow(bar.GetLowValue() * 4)
                .SetClose(bar.GetCloseValue() * 4);
    }
    // Every daily bar was changed in place, so the rebuild starts at the first date.
    msft->RebuildBars(msft->Daily()->front().GetDate());
    doc->UpdateAllViews(HINT_CHART_LIST);
    QCoreApplication::processEvents();
    ASSERT_EQ(Symbols(), (std::vector<std::string>{"IBM", "GOOG", "MSFT"}));
    EXPECT_EQ(highlighted(), "MSFT") << "after MSFT's price rose above the others";

    // A click on a different column starts in ascending order, although the price sort was in use
    // until now. The second click on this heading further down is the one that reverses it.
    clickHeading(panel::STOCK_SYMBOL);
    ASSERT_EQ(Symbols(), (std::vector<std::string>{"GOOG", "IBM", "MSFT"}));
    EXPECT_EQ(highlighted(), "MSFT") << "after a click on the Symbol heading";

    // The row is clicked in its Name column and found by symbol, because the sorts above have
    // moved it.
    const QRect msftRow = list->visualRect(list->model()->index(RowOf("MSFT"), panel::STOCK_NAME));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, msftRow.center());
    QCoreApplication::processEvents();
    ASSERT_EQ(highlighted(), "MSFT");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, msftRow.center());
    QCoreApplication::processEvents();
    ASSERT_TRUE(list->selectionModel()->selectedRows().isEmpty()) << "Ctrl+click takes the highlight off";
    clickHeading(panel::STOCK_SYMBOL);
    ASSERT_EQ(Symbols(), (std::vector<std::string>{"MSFT", "IBM", "GOOG"}));
    EXPECT_EQ(highlighted(), "MSFT") << "after a click on a heading with no row highlighted";
    // Taking off the highlight did not change the active chart, and that is what lets the sort put
    // the highlight back on the right row.
    EXPECT_EQ(doc->GetActiveChartIndex(), msft->GetChartId());
    (void)goog, (void)ibm;
}

TEST_F(ControlPanelTest, CellTextsOfTheStockColumns)
{
    auto chart = AddSymbolChart("MID", 30, 2.0);
    chart->SetSecurityName("Middle Corp");
    // These are the chart's bars before its factor of 2.0 is applied, so twice the last close is
    // the price the cell must show.
    const std::vector<PriceBar> history = History(30);
    char price[32];
    qrn::ClassicSnprintf(price, sizeof price, "$%4.2f", history.back().GetCloseValue() * 2.0);
    EXPECT_EQ(panel::ChartCellText(*doc, *chart, 0, panel::STOCK_SYMBOL), "MID");
    EXPECT_EQ(panel::ChartCellText(*doc, *chart, 0, panel::STOCK_NAME), "Middle Corp");
    EXPECT_EQ(panel::ChartCellText(*doc, *chart, 0, panel::STOCK_PRICE), price);
    EXPECT_EQ(panel::ChartCellText(*doc, *chart, 0, panel::STOCK_POSITION), "");
    const std::string change = panel::ChartCellText(*doc, *chart, 0, panel::STOCK_CHANGE);
    // The text ends in the percent sign here. Once the chart is weekly, the frame follows it as "
    // (W)".
    EXPECT_EQ(change.back(), '%');
    chart->MutablePrefs().VAL_CHART_TYPE = TIMEFRAME_WEEKLY;
    EXPECT_NE(panel::ChartCellText(*doc, *chart, 0, panel::STOCK_CHANGE).find("% (W)"), std::string::npos);
}

TEST(ChartListLogic, ForexBuyAndSellAroundTheClose)
{
    // Half the spread is taken off the close to buy and added to sell, counted in units of the
    // last decimal. A spread of 3 at 4 decimals gives 1.5 * 0.0001 = 0.00015; a spread of 4 at 2
    // decimals gives 2 * 0.01, so 110.25 becomes 110.23.
    EXPECT_DOUBLE_EQ(panel::ForexBuyPrice(1.2345, 3, 4), 1.2345 - 0.00015);
    EXPECT_DOUBLE_EQ(panel::ForexSellPrice(1.2345, 3, 4), 1.2345 + 0.00015);
    EXPECT_DOUBLE_EQ(panel::ForexBuyPrice(110.25, 4, 2), 110.23);
}

TEST(ChartListLogic, SymbolListsSplitAtCommasAndBlanks)
{
    EXPECT_EQ(panel::SplitSymbolList("A B,C"), (std::vector<std::string>{"A", "B", "C"}));
    // Neighbouring separators, and those at the ends, make no empty symbols.
    EXPECT_EQ(panel::SplitSymbolList(" IBM ,, MSFT "), (std::vector<std::string>{"IBM", "MSFT"}));
    EXPECT_TRUE(panel::SplitSymbolList("").empty());
    EXPECT_TRUE(panel::SplitSymbolList(" , ").empty());
}

TEST_F(ControlPanelTest, ThreeSymbolsOpenThreeCharts)
{
    ControlTabCharts* charts = panel->ChartsTab();
    charts->SymbolBox()->setEditText("A B,C");
    charts->OnOpenChart();
    EXPECT_EQ(doc->GetCharts().size(), 3u);
    EXPECT_TRUE(charts->SymbolBox()->currentText().isEmpty());
    // The first call emptied the box, so a second one finds no symbol and opens nothing.
    charts->OnOpenChart();
    EXPECT_EQ(doc->GetCharts().size(), 3u);
}

TEST_F(ControlPanelTest, SelectingTheNextGridChartWrapsAfterTheSoloChart)
{
    auto a = AddSymbolChart("AAA", 30, 1.0);
    auto b = AddSymbolChart("BBB", 30, 1.0);
    auto c = AddSymbolChart("CCC", 30, 1.0);
    panel->ChartsTab()->RefreshList();
    const std::vector<int> rows = panel->ChartsTab()->Rows();
    // The rows are AAA, BBB, CCC. After the last one the search starts over at row 0; after AAA it
    // goes to row 1.
    doc->SetSoloChartId(c->GetChartId());
    EXPECT_EQ(panel::ChartRowToSelect(*doc, rows, -1), 0);
    doc->SetSoloChartId(a->GetChartId());
    EXPECT_EQ(panel::ChartRowToSelect(*doc, rows, -1), 1);
    // With BBB out of the grid, the step from AAA passes over it to row 2. Asked for by its id,
    // BBB is still found at row 1. An empty list gives -1.
    doc->RemoveChartFromGrid(b->GetChartId());
    EXPECT_EQ(panel::ChartRowToSelect(*doc, rows, -1), 2);
    EXPECT_EQ(panel::ChartRowToSelect(*doc, rows, b->GetChartId()), 1);
    EXPECT_EQ(panel::ChartRowToSelect(*doc, {}, -1), -1);
}

TEST_F(ControlPanelTest, RightClickBelowTheLastRowOpensNoMenu)
{

    AddSymbolChart("AAA", 30, 1.0);
    ControlTabCharts* charts = panel->ChartsTab();
    panel->show();
    charts->RefreshList();
    QCoreApplication::processEvents();
    const QRect list = charts->List()->viewport()->rect();
    // One row fills only the top of the list. The height check makes sure that the point 5 pixels
    // above the bottom lies on empty ground.
    ASSERT_GT(list.height(), 60);
    EXPECT_EQ(charts->BuildRowMenu(QPoint(5, list.height() - 5)), nullptr);
    EXPECT_NE(charts->BuildRowMenu(QPoint(5, 5)), nullptr);
}

TEST_F(ControlPanelTest, StockColumnWidthsComeFromTheSettings)
{
    // Without stored widths: the dialog's widths, the symbol, price and
    // change columns widened until a five-letter symbol, a four-digit price
    // and a weekly or monthly change fit beside their icons in the list's font.
    QTableView* list = panel->ChartsTab()->List();
    const QFontMetrics metrics(list->font());
    EXPECT_GE(list->columnWidth(0), 55);
    EXPECT_GE(list->columnWidth(0), metrics.horizontalAdvance("MMMMM") + list->iconSize().width() + 4);
    EXPECT_GE(list->columnWidth(2), metrics.horizontalAdvance("$0000.00") + list->iconSize().width() + 4);
    EXPECT_EQ(list->columnWidth(1), 175);
    EXPECT_GE(list->columnWidth(3), 85);
    for (const char* change : {"-00.00% (W)", "-00.00% (M)"})
        EXPECT_GE(list->columnWidth(3), metrics.horizontalAdvance(change) + list->iconSize().width() + 4) << change;
    const int stored[7] = {40, 41, 42, 43, 44, 45, 46};
    SetPref("CHARTS_TAB_LIST_COLUMN_WIDTHS", stored, sizeof(int), PREF_INT_ARRAY, 7);
    // The panel's own Charts tab was built in SetUp, before these widths were stored, so a new tab
    // is needed to read them.
    ControlTabCharts charts;
    // The columns that hold the symbol, the price and the change keep room
    // for their captions and texts; the others take the stored widths.
    for (const int column : {1, 4, 5, 6})
        EXPECT_EQ(charts.List()->columnWidth(column), stored[column]) << "column " << column;
    for (const int column : {0, 2, 3})
        EXPECT_GE(charts.List()->columnWidth(column), stored[column]) << "column " << column;
}

// The end of a divider drag in the list's heading stores every column's
// width (stocks mode only).
TEST_F(ControlPanelTest, DraggingAColumnDividerStoresTheWidths)
{
    struct Case {
        int mode;
        bool stored;
    } cases[] = {{1, false}, {0, true}};  // forex first: nothing stored yet
    for (const Case& c : cases) {
        // The mode is set before the tab is built, so that the tab comes up with that mode's
        // columns.
        app->SetAppMode(c.mode);
        ControlTabCharts charts;
        charts.resize(700, 300);
        charts.show();
        QHeaderView* heading = charts.List()->horizontalHeader();
        const int before = charts.List()->columnWidth(1);
        // The last pixel inside column 1, where a press takes hold of its right edge. With column
        // 0 at 55 and column 1 at 175 wide, that is 55 + 175 - 1 = 229.
        const int divider = heading->sectionViewportPosition(1) + heading->sectionSize(1) - 1;
        const QPoint from(divider, heading->height() / 2);
        QTest::mousePress(heading->viewport(), Qt::LeftButton, Qt::NoModifier, from);
        const QPointF to(from + QPoint(30, 0));
        // Built by hand so that the left button counts as held. QHeaderView drops a drag when a
        // move arrives with no button down.
        QMouseEvent move(QEvent::MouseMove, to, heading->viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(heading->viewport(), &move);
        QTest::mouseRelease(heading->viewport(), Qt::LeftButton, Qt::NoModifier, to.toPoint());
        // Proves that the drag took hold. Otherwise the forex case would find nothing stored
        // merely because nothing had moved.
        ASSERT_EQ(charts.List()->columnWidth(1), before + 30) << "mode " << c.mode;
        // Filled with -1, which no column width can be, so an entry that was not read shows.
        int stored[7] = {-1, -1, -1, -1, -1, -1, -1};
        const int read = GetPref("CHARTS_TAB_LIST_COLUMN_WIDTHS", stored, sizeof(int), PREF_INT_ARRAY, 7);
        if (c.stored) {
            ASSERT_EQ(read, 1);
            for (int i = 0; i < 7; ++i)
                EXPECT_EQ(stored[i], charts.List()->columnWidth(i)) << "column " << i;
        } else {
            EXPECT_EQ(stored[1], -1) << "forex widths are not stored";
        }
    }
    app->SetAppMode(0);
}

// Closing the tab keeps the leading columns' widths under the mode's key:
// four in stocks mode, three in forex mode.
TEST_F(ControlPanelTest, ClosingTheChartsTabStoresTheLeadingWidthsPerMode)
{
    struct Case {
        int mode;
        const char* key;
        int count;
    } cases[] = {{0, "VAL_CHARTLIST_WIDTHS_SIMULATOR", 4}, {1, "VAL_CHARTLIST_WIDTHS_FXCM", 3}};
    for (const Case& c : cases) {
        app->SetAppMode(c.mode);
        {
            // The tab lives only in this block, because its destruction is what stores the widths.
            // Values from 30 upwards differ per column, so a mix-up of columns would show.
            ControlTabCharts charts;
            for (int i = 0; i < charts.List()->model()->columnCount(); ++i)
                charts.List()->setColumnWidth(i, 30 + i);
        }
        // Five places for at most four widths, so that stored[c.count] is a valid element in both
        // modes, index 4 for stocks and 3 for forex.
        int stored[5] = {-1, -1, -1, -1, -1};
        ASSERT_EQ(GetPref(c.key, stored, sizeof(int), PREF_INT_ARRAY, c.count), 1) << c.key;
        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ(stored[i], 30 + i) << c.key << " column " << i;
        EXPECT_EQ(stored[c.count], -1) << "only the leading columns";
    }
    app->SetAppMode(0);
}

TEST_F(ControlPanelTest, DataTabRowsFollowTheBarsHint)
{
    auto chart = AddSymbolChart("AAA", 40, 1.0);
    doc->SetActiveChart(chart->GetChartId(), 1);
    // Making a chart active does not fill the hidden Data tab. Its rows are read when the tab is
    // shown, one for each of the 40 bars.
    EXPECT_TRUE(panel->DataTab()->IsStale());
    int tab = TAB_DATA;
    doc->UpdateAllViews(HINT_SHOW_TAB, &tab);
    EXPECT_FALSE(panel->DataTab()->IsStale());
    EXPECT_EQ(panel->DataTab()->Grid()->Model()->rowCount(), 40);
}

TEST_F(ControlPanelTest, CtrlACtrlCCopiesEveryRowAsCrLfLines)
{
    auto chart = AddSymbolChart("AAA", 3, 1.0);
    doc->SetActiveChart(chart->GetChartId(), 1);
    ControlTabData* data = panel->DataTab();
    // The tab is not shown in this test, so its rows are loaded by hand before they can be copied.
    data->RefreshData();
    DataListCtrl* grid = data->Grid();
    QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    const std::string text = QGuiApplication::clipboard()->text().toStdString();
    // Three lines with three line ends: the last row is closed like the others. Tabs stand only
    // between columns, so seven columns would give 3 * 6 = 18 of them.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 3);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\t'), 3 * (grid->Model()->columnCount() - 1));
}

TEST_F(ControlPanelTest, GridRefusesAnInvalidEditWithAMessage)
{
    auto chart = AddSymbolChart("AAA", 10, 1.0);
    doc->SetActiveChart(chart->GetChartId(), 1);
    ControlTabData* data = panel->DataTab();
    data->RefreshData();
    const std::string before = data->Table().CellText(0, 5);
    // The fields are row, column, text and the key that ended the edit. Column 5 is the close, and
    // a refused text leaves the old value in the table.
    data->Grid()->OnEndLabelEdit({0, 5, std::string("oops"), VK_RETURN});
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].text.find("\"oops\" is not a valid close price"), std::string::npos);
    EXPECT_EQ(data->Table().CellText(0, 5), before);
    // Escape drops even a valid number. The same text ended with Return is stored and shown with
    // two decimals, 99.50.
    data->Grid()->OnEndLabelEdit({0, 5, std::string("99.5"), VK_ESCAPE});
    EXPECT_EQ(data->Table().CellText(0, 5), before);
    data->Grid()->OnEndLabelEdit({0, 5, std::string("99.5"), VK_RETURN});
    EXPECT_EQ(data->Table().CellText(0, 5), "99.50");
}

// ---- Open Chart bar and symbol drop box ----

TEST_F(ControlPanelTest, OpenChartBarTrimsOpensAndEmptiesTheBox)
{
    OpenChartBar bar;
    bar.SetDocument(doc.get());
    bar.SymbolBox()->setEditText("  IBM  ");
    bar.OnOpenChart();
    ASSERT_EQ(doc->GetCharts().size(), 1u);
    EXPECT_EQ(doc->GetCharts()[0]->GetSymbolCopy(), "IBM");
    EXPECT_TRUE(bar.SymbolBox()->currentText().isEmpty());
    bar.SymbolBox()->setEditText("   ");
    bar.OnOpenChart();
    EXPECT_EQ(doc->GetCharts().size(), 1u);
    // A text of blanks opens nothing and stays in the box, which is emptied only after a symbol
    // was taken.
    EXPECT_EQ(bar.SymbolBox()->currentText().toStdString(), "   ");
}

// Whatever its characters, a symbol the user types opens, unless a book
// could not keep it: then a box refuses it and no chart is made, in the Open
// Chart bar and on the Charts tab alike.
TEST_F(ControlPanelTest, TheBarAndTheChartsTabRefuseOnlyASymbolABookCannotKeep)
{
    const QString tooLong = QString(17, QChar(0x0416));  // 17 letters of two bytes each
    const struct {
        QString typed;
        const char* opened;  // nullptr: refused
    } cases[] = {
        {"BRK B", "BRK B"}, {"A/B", "A/B"}, {"..", ".."}, {tooLong, nullptr}, {"IB\tM", nullptr},
    };
    // Counts by caption, so that other boxes, such as the offer to connect, do not disturb the
    // numbers.
    const auto refusals = [this] {
        return std::count_if(boxes.shown.begin(), boxes.shown.end(),
                             [](const MessageBoxRequest& box) { return box.caption == "Invalid Symbol"; });
    };
    OpenChartBar bar;
    bar.SetDocument(doc.get());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // The charts and boxes of earlier cases remain, so each case is measured against the
        // counts just before it.
        const std::size_t charts = doc->GetCharts().size();
        const auto told = refusals();
        // The bar takes its text as one symbol, so "BRK B" opens a single chart. The Charts tab
        // would split it at the blank into two.
        bar.SymbolBox()->setEditText(c.typed);
        bar.OnOpenChart();
        EXPECT_EQ(doc->GetCharts().size(), c.opened ? charts + 1 : charts);
        EXPECT_EQ(refusals(), c.opened ? told : told + 1);
        if (c.opened && doc->GetActiveChart()) {
            EXPECT_EQ(doc->GetActiveChart()->GetSymbolCopy(), c.opened);
        }
    }
    ControlTabCharts* tab = panel->ChartsTab();
    const std::size_t charts = doc->GetCharts().size();
    const auto told = refusals();
    // The refused symbol comes first, to show that it does not keep the ones after the comma from
    // opening.
    tab->SymbolBox()->setEditText(tooLong + ",QQQ");
    tab->OnOpenChart();
    EXPECT_EQ(doc->GetCharts().size(), charts + 1) << "QQQ opens, the other is refused";
    EXPECT_EQ(refusals(), told + 1);
}

TEST_F(ControlPanelTest, EnterInTheBarOpensTheChart)
{
    OpenChartBar bar;
    bar.SetDocument(doc.get());
    bar.show();
    QTest::keyClicks(bar.SymbolBox()->lineEdit(), "msft");
    // Letters become capitals as they are typed, before Enter is pressed.
    EXPECT_EQ(bar.SymbolBox()->currentText().toStdString(), "MSFT");
    QTest::keyClick(bar.SymbolBox()->lineEdit(), Qt::Key_Return);
    ASSERT_EQ(doc->GetCharts().size(), 1u);
    EXPECT_EQ(doc->GetCharts()[0]->GetSymbolCopy(), "MSFT");
}

TEST_F(ControlPanelTest, StocksDropDownListsLookupSeparatorAndRecentSymbols)
{
    SymbolDropBox box;
    box.SetDocument(doc.get());
    box.OnDropDown();
    ASSERT_EQ(box.count(), 2);
    EXPECT_EQ(box.itemText(0).toStdString(), "Lookup Keyword");
    EXPECT_EQ(box.itemData(0).toInt(), panel::SYMBOL_ITEM_LOOKUP);
    EXPECT_EQ(box.itemText(1).toStdString(), "--------------------");
    // Slots 0 and 4 are filled with a gap between them. Empty slots are passed over, so the
    // symbols land at items 2 and 3, in slot order.
    SetPrefString("SYBOLDROP_0", "IBM");
    SetPrefString("SYBOLDROP_4", "AAPL");
    // Each drop builds the list anew: two fixed items and two symbols make 4, not the 6 that
    // appending would give.
    box.OnDropDown();
    ASSERT_EQ(box.count(), 4);
    EXPECT_EQ(box.itemText(2).toStdString(), "IBM");
    EXPECT_EQ(box.itemText(3).toStdString(), "AAPL");
    // Choosing the separator only takes the selection back to none and opens no chart.
    box.OnSelChange(1);  // the separator
    EXPECT_EQ(box.currentIndex(), -1);
    EXPECT_TRUE(doc->GetCharts().empty());
    box.OnSelChange(3);
    ASSERT_EQ(doc->GetCharts().size(), 1u);
    EXPECT_EQ(doc->GetCharts()[0]->GetSymbolCopy(), "AAPL");
}

TEST_F(ControlPanelTest, LookupOpensEverySymbolChosen)
{
    // The runner is static and so shared by every symbol box. It answers at once in place of a
    // dialog.
    SymbolDropBox::SetLookupRunner([](QWidget*) { return std::vector<std::string>{"AA", "BB", "CC"}; });
    SymbolDropBox box;
    box.SetDocument(doc.get());
    box.OnDropDown();
    box.OnSelChange(0);
    // The runner is cleared before the checks, because a failing ASSERT leaves the test at that
    // point and later tests would still get these symbols.
    SymbolDropBox::SetLookupRunner({});
    ASSERT_EQ(doc->GetCharts().size(), 3u);
    // The symbols open in the order chosen, and the last one opened becomes the active chart.
    EXPECT_EQ(doc->GetActiveChart()->GetSymbolCopy(), "CC");
}

TEST(SymbolDropItemsLogic, ForexListsTheTwentyTwoPairs)
{
    // Mode 1 is forex. Its list holds pairs alone, without the lookup item and separator of the
    // stocks list.
    const auto items = panel::SymbolDropItems(1);
    ASSERT_EQ(items.size(), 22u);
    EXPECT_EQ(items.front().text, "AUDCAD");
    EXPECT_EQ(items.back().text, "USDJPY");
    for (const auto& item : items)
        EXPECT_EQ(item.kind, panel::SYMBOL_ITEM_SYMBOL);
    EXPECT_EQ(panel::SymbolBoxTextLimit(true, true), 14);
    EXPECT_EQ(panel::SymbolBoxTextLimit(false, false), 14);
    EXPECT_EQ(panel::SymbolBoxTextLimit(true, false), 20);
}

// The charts' Tidemark arrows when the Charts list is sorted by its Trend
// column: the list, refreshed while the chart's daily frame is chosen again
// (as when its history arrives), reads every trend before the chart is
// drawn; the chart then shows the arrows of an overlay computed afresh.
TEST_F(ControlPanelTest, ChartsSortedByTrendKeepTheirTidemarkArrowsThroughATimeFrameChoice)
{
    auto chart = AddChart(250);
    AddChart(200);
    ShowGrid();
    ASSERT_TRUE(chart->Prefs().BOOL_OVERLAY_SHOW_RLGL);
    panel->show();
    QHeaderView* heading = panel->ChartsTab()->List()->horizontalHeader();
    const QPoint trendHeading(heading->sectionViewportPosition(panel::STOCK_TREND) +
                                  heading->sectionSize(panel::STOCK_TREND) / 2,
                              heading->height() / 2);
    QTest::mouseClick(heading->viewport(), Qt::LeftButton, Qt::NoModifier, trendHeading);
    // Makes sure that the click really chose the Trend column, since the refresh reads the trends
    // only for that sort.
    ASSERT_EQ(doc->GetChartSortKey(0).first, int(panel::STOCK_TREND));

    view->DrawChart(-1);
    doc->SetActiveChart(chart->GetChartId(), 1);
    const CRect& pane = chart->GetArea(5);
    auto menu = view->BuildContextMenu(MK_RBUTTON, CPoint(pane.left + pane.Width() / 2, pane.top + pane.Height() / 2));
    ASSERT_TRUE(menu);
    QAction* daily = nullptr;
    // Walks the popup and its submenus with a stack of menus still to visit, and ends once the
    // daily command is found. The pointers belong to menu, which has to live until the action has
    // been triggered.
    std::vector<QMenu*> menus{menu.get()};
    while (!menus.empty() && !daily) {
        QMenu* each = menus.back();
        menus.pop_back();
        for (QAction* action : each->actions()) {
            if (ChartView::MenuCommandId(action) == chartview::ID_TIMEFRAME_FIRST + TIMEFRAME_DAILY)
                daily = action;
            else if (action->menu())
                menus.push_back(action->menu());
        }
    }
    ASSERT_NE(daily, nullptr) << "the popup offers the daily frame";
    daily->trigger();
    // Draws the chart and keeps a deep copy, so that the next drawing cannot change a picture
    // already taken.
    auto picture = [&] {
        view->DrawChart(-1);
        return view->BackBuffer().copy();
    };
    const QImage chosen = picture();

    // The same chart with its overlay computed afresh, and without arrows.
    chart->InvalidateStudies();
    // The marks on the price row's overlay column are cleared as well, so that the fresh picture
    // shows only what the new computation sets.
    chart->ClearSignalBits(-1, ChartBar::kPriceRow, ChartBar::kOverlayColumn);
    const QImage fresh = picture();
    // A third picture without arrows serves as a check on the test itself: if it equalled the
    // fresh one, the comparison at the end would pass without any arrow having been drawn.
    chart->MutablePrefs().BOOL_CHART_SHOW_BUY_SELL = false;
    const QImage arrowless = picture();
    chart->MutablePrefs().BOOL_CHART_SHOW_BUY_SELL = true;
    ASSERT_NE(fresh, arrowless) << "the chart shows Tidemark arrows";
    EXPECT_EQ(chosen, fresh) << "the Tidemark arrows are drawn after the list read the trends";
}

} // namespace
} // namespace qrn::test
