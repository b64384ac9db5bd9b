/*
 * Builds the main frame over the fixture's document and follows three links: from frame to control
 * panel, from a document hint to the selected tab and page, and from the symbol box back to a new
 * chart. The chart is added before the frame, so the charts tab must pick up what already exists.
 */
#include "tests/shell/ui/panel/PanelFixture.h"

#include "account/ui/panel/ControlTabAccount.h"
#include "platform/framework/MessageBoxService.h"
#include "platform/framework/Services.h"
#include "prefs/ControlTabPrefs.h"
#include "shell/ui/MainFrm.h"
#include "shell/ui/panel/ControlFrm.h"
#include "shell/ui/panel/ControlTabCharts.h"
#include "shell/ui/panel/OpenChartBar.h"
#include "shell/ui/panel/SymbolDropBox.h"

#include <QToolBar>

namespace qrn::test {
namespace {

class QuietBoxes : public IMessageBox {
public:
    int Show(const MessageBoxRequest&) override { return IDYES; }
};

TEST_F(PanelFixture, TheMainFrameHoldsTheControlPanelAndTheSymbolBox)
{
    QuietBoxes boxes;
    ScopedService installed(static_cast<IMessageBox&>(boxes));
    AddSymbolChart("AAA", 30, 1.0);
    auto frame = std::make_unique<MainFrame>();
    auto* panel = qobject_cast<ControlFrm*>(frame->GetControlPaneView());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetDocument(), doc.get());
    EXPECT_EQ(panel->ChartsTab()->Rows().size(), 1u);
    int code = 5;
    // The hint passes its argument by address, and its effect is expected as soon as the call
    // returns.
    doc->UpdateAllViews(HINT_SHOW_TOOL_PAGE, &code);
    EXPECT_EQ(panel->SelectedKind(), TAB_PREFERENCES);
    EXPECT_EQ(panel->PrefsTab()->CurrentPage(), prefs::PageForSelection(5));
    // The Account tab holds the account's order placement panel.
    auto* account = panel->findChild<ControlTabAccount*>();
    ASSERT_NE(account, nullptr);
    EXPECT_GE(panel->indexOf(account), 0) << "a page of the tab widget";

    auto* bar = frame->OpenChartBar()->findChild<::OpenChartBar*>();
    ASSERT_NE(bar, nullptr);
    // The spaces must be trimmed: the chart is looked up as "IBM".
    bar->SymbolBox()->setEditText("  IBM  ");
    bar->OnOpenChart();
    EXPECT_NE(doc->FindChartBySymbol("IBM"), nullptr);
    EXPECT_TRUE(bar->SymbolBox()->currentText().isEmpty());
    // Destroying the frame first makes the update below reach a panel that failed to unregister.
    frame.reset();
    doc->UpdateAllViews(HINT_CHART_LIST);  // the panel left the book with the frame
}

} // namespace
} // namespace qrn::test
