// The host with the program's pages: a tool's selection shows its page, the
// reload code -999 fills the shown page while the book holds its redraws,
// the chart and session pages by their request codes, and Apply To All from
// every page over a chart map with an empty handle.
#include "account/Account.h"
#include "chart/ChartHost.h"
#include "controls/ColorPickerCB.h"
#include "controls/LineCombos.h"
#include "prefs/ControlTabPrefs.h"
#include "prefs/TablePage.h"
#include "prefs/ToolPages.h"
#include "prefs/pages/session/ControlTabPrefsTZone.h"
#include "tests/prefs/PrefsTestSupport.h"
#include "tools/ToolType.h"

#include <functional>
#include <map>
#include <set>

namespace prefs {
namespace {

using namespace qrn::test;

// Fixture with the complete host over a fake book of two charts, IBM on chart 1 and MSFT on chart
// 2, and an account for the orders page. Tests send the host a selection or hint code, ask which
// page is current and look at that page's controls, while the book records redraws and holds.
class HostWiring : public PrefsFixture {
protected:
    void SetUp() override
    {
        PrefsFixture::SetUp();
        // The book is given a pointer to the account member, which lives as long as the book is
        // used.
        book.account = &account;
        active = book.AddChart(1);
        active->SetSymbol("IBM");
        book.AddChart(2)->SetSymbol("MSFT");
        host = std::make_unique<ControlTabPrefs>(book.Source());
        ASSERT_NE(host->Create(ControlTabPrefs::kTemplateId, nullptr), 0);
    }
    void TearDown() override
    {
        // Destroys the host and its pages while the account, the book and the base fixture are
        // still alive.
        host.reset();
        PrefsFixture::TearDown();
    }

    Account account;
    FakeBook book;
    std::shared_ptr<CChart> active;
    std::unique_ptr<ControlTabPrefs> host;
};

TEST_F(HostWiring, EveryToolSelectionShowsItsPageAndReloadsItUnderTheHold)
{
    for (const ToolPageRow& row : ToolPageRows()) {
        SCOPED_TRACE(row.className);
        DrawingTool* tool = book.AddTool(*active, row.kind, true);
        OnPrefsSelectionChange(*host, row.kind);
        EXPECT_EQ(host->CurrentPage(), row.prefsPage);
        ASSERT_NE(host->Page(row.prefsPage)->Window(), nullptr);
        EXPECT_FALSE(host->Page(row.prefsPage)->Window()->isHidden());

        // The tool changes on the chart; the reload shows it and repaints nothing.
        LOGPEN pen = tool->GetForegroundPen();
        // A width set directly on the tool, so the page can know it only by reading the tool
        // again.
        pen.lopnWidth = {4, 4};
        tool->SetForegroundPen(pen);
        // The records left by the selection are dropped, so the checks below see the reload alone.
        book.redraws.clear();
        book.holds.clear();
        OnPrefsSelectionChange(*host, -999);
        // One hold, taken and then released; a missing false would leave redraws held after the
        // reload.
        EXPECT_EQ(book.holds, (std::vector<bool>{true, false}));
        EXPECT_TRUE(book.redraws.empty());
        EXPECT_EQ(host->CurrentPage(), row.prefsPage);
        // A page that is not a TablePage has no control table to search and is skipped, as are
        // controls not bound to the foreground pen's width.
        if (auto* page = dynamic_cast<TablePage*>(host->Page(row.prefsPage))) {
            for (const ControlSpec& spec : page->Spec().controls) {
                if (spec.kind == ControlKind::PenWidth && spec.field.key == "TOOL_PEN_FRG") {
                    EXPECT_EQ(page->Ctl<LineThickCombo>(spec.id)->GetSelectedWidth(), 4);
                }
            }
        }
        // Taken away so that the next row's tool is the one selected on the chart.
        active->RemoveTool(tool);
    }
}

TEST_F(HostWiring, TheChartAndSessionPagesByTheirRequestCodes)
{
    EXPECT_TRUE(OnPrefsHint(*host, HINT_SHOW_SETTINGS_PAGE, -1));
    EXPECT_EQ(host->CurrentPage(), PREFS_CHART);
    // Changed before the session page is requested, so the colour found there shows that the page
    // was filled on being shown.
    active->MutablePrefs().COLOR_T_ZONE[0] = RGB(1, 2, 3);
    EXPECT_TRUE(OnPrefsHint(*host, HINT_SHOW_SETTINGS_PAGE, -2));
    EXPECT_EQ(host->CurrentPage(), PREFS_TIME_ZONES);
    auto* sessions = dynamic_cast<ControlTabPrefsTZone*>(host->Page(PREFS_TIME_ZONES));
    ASSERT_NE(sessions, nullptr);
    EXPECT_FALSE(sessions->isHidden());
    EXPECT_EQ(sessions->Ctl<ColorPickerCB>(1217)->GetSelectedColor(), RGB(1, 2, 3));
    // A code of 0 or more leads to the overlays page, here 5, while -1 and -2 above name the chart
    // and session pages.
    EXPECT_TRUE(OnPrefsHint(*host, HINT_SHOW_SETTINGS_PAGE, 5));
    EXPECT_EQ(host->CurrentPage(), PREFS_OVERLAYS);
    EXPECT_TRUE(OnPrefsHint(*host, HINT_SHOW_OVERLAY_PAGE, -2));
    EXPECT_EQ(host->CurrentPage(), PREFS_TIME_ZONES);
    EXPECT_TRUE(OnPrefsHint(*host, HINT_SELECTION, 30));
    EXPECT_EQ(host->CurrentPage(), PREFS_ORDERS);
    EXPECT_TRUE(OnPrefsHint(*host, HINT_SHOW_TOOL_PAGE, TOOL_PITCHFORK));
    EXPECT_EQ(host->CurrentPage(), 16);
    // A hint that concerns no page is reported as not handled.
    EXPECT_FALSE(OnPrefsHint(*host, HINT_BARS_CHANGED, 0));
}

TEST_F(HostWiring, ApplyToAllFromEveryPageSkipsAnEmptyHandle)
{
    std::map<int, std::pair<DrawingTool*, DrawingTool*>> tools;  // page: target and a tool elsewhere
    for (const ToolPageRow& row : ToolPageRows()) {
        DrawingTool* target = book.AddTool(*active, row.kind, true);
        // The two flag values differ, 0x80 against 0, so equality after Apply To All means that
        // they were copied.
        target->SetFlags(0x80);
        DrawingTool* elsewhere = book.AddTool(*book.charts[2], row.kind, false);
        elsewhere->SetFlags(0);
        tools[row.prefsPage] = {target, elsewhere};
    }
    // The orders page needs a selected order as its target, as the tool pages need a selected
    // tool.
    const int order = account.AddUnconfirmedOrder("IBM", COleDateTime(2024, 1, 2, 0, 0, 0), 10.0, 0, 1, true,
                                                  ORDER_LMT, true);
    ASSERT_TRUE(account.SelectOrder("IBM", order));
    // Keys 0 and 9 lie on either side of the real charts 1 and 2.
    book.charts[0] = nullptr;
    book.charts[9] = nullptr;
    // Every page by the way the control panel reaches it.
    std::vector<std::function<void()>> shows = {[&] { host->ShowPageForObject(-1); },
                                                [&] { host->ShowPageForObject(-27); },
                                                [&] { host->ShowChartOrOverlaysPage(0); },
                                                [&] { host->ShowChartOrOverlaysPage(-2); },
                                                [&] { host->ShowPageForObject(30); }};
    // The kind is captured by value because the closures run after this loop, when row no longer
    // exists.
    for (const ToolPageRow& row : ToolPageRows())
        shows.push_back([&, kind = row.kind] { host->ShowPageForObject(kind); });
    std::set<int> shown;
    for (const auto& show : shows) {
        show();
        const int index = host->CurrentPage();
        shown.insert(index);
        SCOPED_TRACE(index);
        host->OnApplyToAll();
        // The chart, session, overlay and order pages have no entry in tools, so for them the test
        // is that the call completes.
        if (const auto it = tools.find(index); it != tools.end()) {
            EXPECT_EQ(it->second.second->GetFlags(), it->second.first->GetFlags());
        }
        // The defaults run after the comparison, since they may change the target's flags.
        host->OnSaveAsMyDefault();
        host->OnMyDefault();
        host->OnFactoryDefault();
    }
    // The set holds distinct page indexes, so this size means that the list of ways to show a page
    // reached every one.
    EXPECT_EQ(shown.size(), static_cast<std::size_t>(PREFS_PAGE_COUNT));
    // Symbol and id serve as the key; GetOrder fills in the rest.
    AccountOrder stored;
    stored.SetSymbol("IBM");
    stored.SetId(order);
    ASSERT_TRUE(account.GetOrder(stored));
    // Factory defaults were the last action on the orders page, so the stored order must carry the
    // factory flags.
    EXPECT_EQ(stored.style.flags, OrderDisplayStyle::kFactoryFlags);
}

} // namespace
} // namespace prefs
