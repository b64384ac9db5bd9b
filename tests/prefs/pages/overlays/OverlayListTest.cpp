// The overlay list page: choosing, showing and loading an overlay's page, its
// help topics, the default buttons passed on to the page, and Apply To All.
#include "platform/framework/UrlOpener.h"
#include "tests/prefs/pages/overlays/OverlayTestSupport.h"

#include <QGroupBox>
#include <QPushButton>

namespace prefs {
namespace {

using namespace qrn::test;

// The tests drive the list through its own calls and read the result back from three places: the
// active chart's settings, the controls on the current page, and a fake book whose redraws vector
// records the ids of repainted charts in order. The chart from the fixture has id 1 and is the
// active one. Because a plain load repaints too, tests that count the repaints of a later step
// clear that vector first. MarkAllComputed likewise comes before the step under test, so that a
// series found not computed afterwards was dropped by that step.
class OverlayList : public OverlayFixture {};

TEST_F(OverlayList, LoadingShowsTheOverlayUnderItsCaptionAndStoresNothing)
{
    SetInt("VAL_OVERLAY_BB_PERIOD", 20);
    MarkAllComputed();
    const ChartPrefsData before = chart->Prefs();
    list->LoadSettings(OVERLAY_BB);
    EXPECT_EQ(list->Frame()->title(), QStringLiteral("Bollinger Bands"));
    EXPECT_EQ(Ctl<QLineEdit>(OVERLAY_BB, 1221)->text(), QStringLiteral("20"));
    EXPECT_EQ(Ctl<QComboBox>(OVERLAY_BB, 1226)->currentText(), QStringLiteral("Simple"));
    // Both sides are read as ChartPrefsData and the length is that type's size, so a load that
    // wrote back even one changed byte of the settings would fail here.
    EXPECT_EQ(std::memcmp(static_cast<const ChartPrefsData*>(&chart->Prefs()), &before, sizeof before), 0);
    EXPECT_TRUE(chart->Prefs().computed.all());
    EXPECT_EQ(book.redraws, std::vector<int>{1});

    // Under the book's redraw hold the load paints nothing.
    book.redraws.clear();
    // The vector was just cleared, so a single entry after this load would mean that the hold was
    // ignored.
    book.held = true;
    list->LoadSettings(OVERLAY_BB);
    EXPECT_TRUE(book.redraws.empty());
}

TEST_F(OverlayList, OnlyTheCurrentPageIsShown)
{
    // In Qt a child of a hidden window is never visible, so without this call isVisible would be
    // false for the current page as well.
    list->show();
    list->LoadSettings(OVERLAY_KLT);
    EXPECT_EQ(list->Frame()->title(), QStringLiteral("Keltner Bands"));
    for (int i = 0; i < OVERLAY_COUNT; ++i)
        EXPECT_EQ(list->Page(i)->isVisible(), i == OVERLAY_KLT) << i;
    // -1 reloads the current page.
    SetInt("VAL_OVERLAY_KLT_PERIOD", 33);
    // The period was changed behind the page, so finding 33 in the box proves that the reload
    // reads the chart again.
    list->LoadSettings(-1);
    EXPECT_EQ(list->CurrentOverlay(), OVERLAY_KLT);
    EXPECT_EQ(Ctl<QLineEdit>(OVERLAY_KLT, 1407)->text(), QStringLiteral("33"));
}

TEST_F(OverlayList, WithoutAChartNothingChanges)
{
    list->LoadSettings(OVERLAY_DON);
    // With no active chart the load must stop before it switches pages, so index and caption both
    // stay on Donchian.
    book.activeId = -1;
    list->LoadSettings(OVERLAY_PSAR);
    EXPECT_EQ(list->CurrentOverlay(), OVERLAY_DON);
    EXPECT_EQ(list->Frame()->title(), QStringLiteral("Donchian Channels"));
    book.open = false;
    list->LoadSettings(OVERLAY_PSAR);
    EXPECT_EQ(list->CurrentOverlay(), OVERLAY_DON);
}

TEST_F(OverlayList, HelpOpensTheOverlaysTopic)
{
    const std::pair<int, DWORD> cases[] = {{OVERLAY_BB, 181}, {OVERLAY_RIB, 192}, {OVERLAY_PAT, 194},
                                           {OVERLAY_VOLBP, 193}, {OVERLAY_KLT, 189}};
    for (const auto& [index, context] : cases) {
        list->LoadSettings(index);
        list->HelpButton()->click();
        // Calling back() on an empty vector is undefined, so the test stops here if the click
        // asked for no help.
        ASSERT_FALSE(help.Contexts().empty());
        EXPECT_EQ(help.Contexts().back(), context) << index;
    }
}

// Without a browser, the page's Help says so in a box and shows the address
// of the topic's page, as the Help menu does.
TEST_F(OverlayList, HelpWithoutABrowserShowsTheAddress)
{
    struct NoBrowser : IUrlOpener {
        bool OpenUrl(const std::string&) override { return false; }
        bool OpenFile(const std::string&) override { return false; }
    } noBrowser;
    // Declared after the object it refers to, so it is destroyed first and the service never
    // outlives its target.
    ScopedService<IUrlOpener> urls(noBrowser);
    TopicHelp topics;
    // The resolver appends the context number, so the 181 of Bollinger Bands must come back at the
    // end of the address in the box.
    topics.SetResolver([](DWORD context) -> std::optional<std::string> {
        return "https://help.test/node/" + std::to_string(context);
    });
    ScopedService<IHelp> helpScope(topics);
    // The answer has to be ready before the click, because the box is raised while the click is
    // handled.
    boxes.Answer(IDOK);
    list->LoadSettings(OVERLAY_BB);
    list->HelpButton()->click();
    ASSERT_EQ(boxes.ShownCount(), 1u);
    EXPECT_EQ(boxes.Shown()[0].caption, "Cannot Open Page");
    EXPECT_EQ(boxes.Shown()[0].text, UnopenedPageText("https://help.test/node/181"));
}

TEST_F(OverlayList, FactoryDefaultResetsTheSectionKeepsTheSwitchAndRepaintsTwice)
{
    list->LoadSettings(OVERLAY_DON);
    SetInt("VAL_OVERLAY_DON_PERIOD", 30);
    SetInt("BOOL_OVERLAY_SHOW_DON", 1);
    MarkAllComputed();
    book.redraws.clear();
    list->LoadFactoryDefaults();
    EXPECT_EQ(Int("VAL_OVERLAY_DON_PERIOD"), 14);
    EXPECT_EQ(Pen("LOGPEN_OVERLAY_DON_UPPER").lopnColor, RGB(188, 143, 143));
    EXPECT_EQ(Pen("LOGPEN_OVERLAY_DON_LOWER").lopnColor, RGB(138, 43, 226));
    EXPECT_EQ(Int("BOOL_OVERLAY_SHOW_DON"), 1);
    // Series 1 depends on the Donchian settings and is dropped; series 0 belongs to Bollinger
    // Bands and must survive a reset of another section.
    EXPECT_FALSE(Computed(1));
    EXPECT_TRUE(Computed(0));
    EXPECT_EQ(Ctl<QLineEdit>(OVERLAY_DON, 1224)->text(), QStringLiteral("14"));
    EXPECT_EQ(book.redraws, (std::vector<int>{1, 1}));
}

TEST_F(OverlayList, MyDefaultLoadsWhatWasSaved)
{
    list->LoadSettings(OVERLAY_PSAR);
    SetInt("VAL_OVERLAY_PSAR_LIMIT_ACC", 150);
    list->SaveAsMyDefaults();
    // Overwriting the saved 150 with 300 makes sure that the 150 read below comes from the saved
    // defaults and not from the chart.
    SetInt("VAL_OVERLAY_PSAR_LIMIT_ACC", 300);
    list->LoadMyDefaults();
    EXPECT_EQ(Int("VAL_OVERLAY_PSAR_LIMIT_ACC"), 150);
    EXPECT_EQ(Ctl<QLineEdit>(OVERLAY_PSAR, 1271)->text(), QStringLiteral("150"));
}

TEST_F(OverlayList, ApplyToAllCarriesTheSectionAndRedrawsEveryChartItChanges)
{
    auto second = book.AddChart(2);
    auto third = book.AddChart(3);
    book.charts[4] = nullptr;  // an empty handle is passed over
    // The two charts start with opposite switches, so a switch copied from the active chart would
    // show on one of them whatever value it had.
    SetInt("BOOL_OVERLAY_SHOW_DON", 0, second.get());
    SetInt("BOOL_OVERLAY_SHOW_DON", 1, third.get());
    list->LoadSettings(OVERLAY_DON);
    SetInt("VAL_OVERLAY_DON_PERIOD", 27);
    MarkAllComputed(second.get());
    book.redraws.clear();
    list->ApplyToAll();
    EXPECT_EQ(Int("VAL_OVERLAY_DON_PERIOD", second.get()), 27);
    EXPECT_EQ(Int("VAL_OVERLAY_DON_PERIOD", third.get()), 27);
    EXPECT_EQ(Int("BOOL_OVERLAY_SHOW_DON", second.get()), 0);
    EXPECT_EQ(Int("BOOL_OVERLAY_SHOW_DON", third.get()), 1);
    // The carried settings are computed afresh on every chart.
    EXPECT_FALSE(Computed(1, second.get()));
    EXPECT_TRUE(Computed(0, second.get()));
    // The active chart is repainted along with the others, and the empty handle under id 4 leaves
    // no entry.
    EXPECT_EQ(book.redraws, (std::vector<int>{1, 2, 3}));
}

TEST_F(OverlayList, ApplyToAllLeavesEachChartsKeylessSettings)
{
    auto second = book.AddChart(2);
    list->LoadSettings(OVERLAY_ZIGZAG);
    // Loading defaults turns this switch on, so both charts start at 0 to show that Apply To All
    // does not do the same.
    SetInt("BOOL_OVERLAY_SHOW_ZZ_TARGET", 0);
    SetInt("BOOL_OVERLAY_SHOW_ZZ_TARGET", 0, second.get());
    list->ApplyToAll();
    EXPECT_EQ(Int("BOOL_OVERLAY_SHOW_ZZ_TARGET"), 0);
    EXPECT_EQ(Int("BOOL_OVERLAY_SHOW_ZZ_TARGET", second.get()), 0);

    list->LoadSettings(OVERLAY_PVT);
    // Here the charts differ: 1 on the active chart and 0 on the second must both stay as they
    // are.
    SetInt("BOOL_OVERLAY_SHOW_PVT_INTRADAY", 1);
    list->ApplyToAll();
    EXPECT_EQ(Int("BOOL_OVERLAY_SHOW_PVT_INTRADAY"), 1);
    EXPECT_EQ(Int("BOOL_OVERLAY_SHOW_PVT_INTRADAY", second.get()), 0);
}

TEST_F(OverlayList, FrameAndPagesGrowWithTheList)
{
    list->show();
    list->resize(list->width() + 100, list->height() + 80);
    const QRect frame = list->Frame()->geometry();
    // QRect::right() is the last column inside the rectangle. For a list 400 wide the last column
    // is 399, so a frame ending at 398 leaves one free column; the bottom works the same way.
    EXPECT_EQ(frame.right(), list->width() - 2);
    EXPECT_EQ(frame.bottom(), list->height() - 2);
    // The page is inset by 3 pixels at the left, right and bottom and by 13 at the top: a frame
    // from (10, 10) to (398, 298) gives a page from (13, 23) to (395, 295).
    EXPECT_EQ(list->Page(OVERLAY_BB)->geometry(), frame.adjusted(3, 13, -3, -3));
}

} // namespace
} // namespace prefs
