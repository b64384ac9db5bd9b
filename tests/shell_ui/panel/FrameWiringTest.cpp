/*
 * Builds the real main frame around the fixture's document and checks that its parts reach each
 * other. One test follows a document hint to the preferences tab, finds the account panel and
 * opens a chart from the symbol box; the other runs the lookup dialog from that box to the charts
 * it opens. Both destroy the frame first and then send the document another update, which must not
 * reach the destroyed views.
 */
#include "tests/shell_ui/panel/PanelFixture.h"

#include "account_ui/panel/ControlTabAccount.h"
#include "platform/framework/MessageBoxService.h"
#include "platform/framework/Services.h"
#include "prefs/ControlTabPrefs.h"
#include "shell_ui/MainFrm.h"
#include "shell_ui/panel/ControlFrm.h"
#include "shell_ui/panel/ControlTabCharts.h"
#include "shell_ui/panel/OpenChartBar.h"
#include "shell_ui/panel/SymbolDropBox.h"
#include "shell_ui/panel/SymbolDropItems.h"

#include "marketdata/YQClient.h"
#include "marketdata_ui/DLG_Lookup_Keyword.h"
#include "platform/framework/MessageTarget.h"

#include <QApplication>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>

namespace qrn::test {
namespace {

// Answers yes to every box, so that no modal question can stop a test.
class QuietBoxes : public IMessageBox {
public:
    int Show(const MessageBoxRequest&) override { return IDYES; }
};

TEST_F(PanelFixture, TheMainFrameHoldsTheControlPanelAndTheSymbolBox)
{
    QuietBoxes boxes;
    ScopedService installed(static_cast<IMessageBox&>(boxes));
    AddSymbolChart("AAA", 30, 1.0);
    // The frame is not handed a document; its panel has to find the fixture's by itself.
    auto frame = std::make_unique<MainFrame>();
    auto* panel = qobject_cast<ControlFrm*>(frame->GetControlPaneView());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetDocument(), doc.get());
    EXPECT_EQ(panel->ChartsTab()->Rows().size(), 1u);
    // The hint carries a pointer to the selection code, so the variable must outlive the call.
    int code = 5;
    doc->UpdateAllViews(HINT_SHOW_TOOL_PAGE, &code);
    EXPECT_EQ(panel->SelectedKind(), TAB_PREFERENCES);
    EXPECT_EQ(panel->PrefsTab()->CurrentPage(), prefs::PageForSelection(5));
    // The Account tab holds the account's order placement panel.
    auto* account = panel->findChild<ControlTabAccount*>();
    ASSERT_NE(account, nullptr);
    // On a page of the tab widget, inside the scroll area a short pane scrolls.
    QWidget* page = account;
    // Climbs from the account panel to the ancestor that is itself a page; indexOf gives -1 for a
    // widget that is not one.
    while (page && panel->indexOf(page) < 0)
        page = page->parentWidget();
    ASSERT_NE(page, nullptr) << "on a page of the tab widget";
    EXPECT_EQ(page->objectName(), "accountTabScroller");

    auto* bar = frame->OpenChartBar()->findChild<::OpenChartBar*>();
    ASSERT_NE(bar, nullptr);
    // The chart is found under "IBM", so the blanks around the symbol are dropped. The box is
    // emptied once the chart is open.
    bar->SymbolBox()->setEditText("  IBM  ");
    bar->OnOpenChart();
    EXPECT_NE(doc->FindChartBySymbol("IBM"), nullptr);
    EXPECT_TRUE(bar->SymbolBox()->currentText().isEmpty());
    frame.reset();
    doc->UpdateAllViews(HINT_CHART_LIST);  // the panel left the book with the frame
}

// "Lookup Keyword" in the Open Chart bar runs the lookup dialog, which is the
// data clients' lookup window while it is open; the symbols chosen there
// open as charts.
TEST_F(PanelFixture, TheSymbolBoxLookupRunsTheDialogTheAnswersReach)
{
    QuietBoxes boxes;
    ScopedService installed(static_cast<IMessageBox&>(boxes));
    auto frame = std::make_unique<MainFrame>();
    std::vector<TargetHandle> windows;
    // Records each change of the lookup window: the dialog's handle when it opens and an empty one
    // when it closes, which makes two entries.
    frame->m_lookupWindowSink = [&](TargetHandle window) { windows.push_back(window); };
    auto* bar = frame->OpenChartBar()->findChild<::OpenChartBar*>();
    ASSERT_NE(bar, nullptr);

    bool answered = false;
    int waited = 0;
    // OnSelChange does not return while the modal dialog is open, so the timer plays the user from
    // inside the dialog's event loop.
    QTimer driver;
    driver.setInterval(10);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto* dialog = dynamic_cast<DLG_Lookup_Keyword*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // After 500 ticks of 10 ms, about five seconds with the dialog open, it is rejected so
        // that a missing answer fails the test instead of hanging it.
        if (++waited > 500) {
            dialog->reject();
            return;
        }
        // The answer is sent once, and only if the registered window is this very dialog.
        if (!answered && windows.size() == 1 && windows[0] == dialog->Handle()) {
            auto hits = std::make_unique<std::vector<api::YQ::SymbolLookupResult>>();
            for (const char* s : {"AAA", "BBB", "CCC"})
                hits->push_back({s, std::string(s) + " INC", "NYQ", "NYSE", "New York Stock Exchange", "S", "Equity"});
            // The message is queued, so the rows appear later; the branch below waits for them on
            // a following tick.
            PostMessage(windows[0], UWM_YAHOO_SYMBOL_LOOKUP_MSG, 0, 0, MessagePayload(std::move(hits)));
            answered = true;
        } else if (answered && !dialog->IsSearching() && dialog->List()->rowCount() == 3) {
            // Without multiple selection, choosing row 2 would drop row 0.
            dialog->List()->setSelectionMode(QAbstractItemView::MultiSelection);
            dialog->List()->selectRow(0);
            dialog->List()->selectRow(2);
            dialog->OnOKButton();
        }
    });
    driver.start();
    SymbolDropBox* box = bar->SymbolBox();
    box->OnDropDown();
    ASSERT_EQ(box->itemData(0).toInt(), panel::SYMBOL_ITEM_LOOKUP);
    box->OnSelChange(0);
    driver.stop();

    EXPECT_TRUE(answered) << "the dialog was not the registered lookup window";
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_FALSE(windows[1]) << "the lookup window is cleared when the dialog closes";
    EXPECT_NE(doc->FindChartBySymbol("AAA"), nullptr);
    // Row 1 was not selected, so its symbol must not open a chart.
    EXPECT_EQ(doc->FindChartBySymbol("BBB"), nullptr);
    EXPECT_NE(doc->FindChartBySymbol("CCC"), nullptr);
    frame.reset();
    doc->UpdateAllViews(HINT_CHART_LIST);
}

} // namespace
} // namespace qrn::test
