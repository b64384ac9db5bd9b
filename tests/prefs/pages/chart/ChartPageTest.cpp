// The chart page: what it shows for the active chart, what each control
// stores and sets off, and the host's four buttons.
#include "controls/ColorPickerCB.h"
#include "controls/LineCombos.h"
#include "prefs/KeyCheck.h"
#include "prefs/adapt/UpDownBuddy.h"
#include "prefs/pages/chart/ChartLookPolicy.h"
#include "prefs/pages/chart/ControlTabPrefsChart.h"
#include "prefs/pages/chart/DataMode.h"
#include "tests/prefs/PrefsTestSupport.h"
#include "tests/support/FakeChartHost.h"
#include "tests/support/UserDecimals.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

#include <cstring>

namespace prefs {
namespace {

using namespace qrn::test;

// Checks the chart page against a fake book and a host that writes down what it is asked to do:
// what the controls show after a load, what a choice, click or typed text stores, and which host
// calls and redraws follow. Only a frame switch has an effect in this host, since it writes the
// new frame into the chart unless told to refuse. Many settings are arrays indexed by the chart's
// time frame, so a test usually sets VAL_CHART_TYPE first, then loads, then acts. Load empties the
// redraw list, which leaves there only what the test's own action caused.
class RecordingHost : public ChartPageHost {
public:
    explicit RecordingHost(FakeBook& book) : m_book(book) {}

    void SetTimeFrame(CChart& chart, int frame) override
    {
        // Logged before the refusal is considered, so a refused switch still appears in frames
        // while the chart keeps its old frame.
        frames.emplace_back(&chart, frame);
        chart.MutablePrefs().VAL_CHART_TYPE = refuse ? chart.Prefs().VAL_CHART_TYPE : frame;
    }
    void RebuildBars(CChart&, const COleDateTime& from) override { rebuilds.push_back(from); }
    void RedrawViews(CChart& chart) override { viewRedraws.push_back(&chart); }
    // Read from the book at each call, so a test can switch the hold on midway by setting
    // book.held.
    bool IsRedrawHeld() const override { return m_book.held; }
    void SendLayoutHint() override { ++hints; }
    BookTime PlayToDate() const override { return BookTime(playTo); }
    void ReprocessOrders(const COleDateTime& at) override { reprocessed.push_back(at); }

    std::vector<std::pair<CChart*, int>> frames;
    std::vector<COleDateTime> rebuilds;
    std::vector<CChart*> viewRedraws;
    std::vector<COleDateTime> reprocessed;
    int hints = 0;
    bool refuse = false;
    COleDateTime playTo = COleDateTime(2008, 1, 11, 0, 0, 0);

private:
    // Held by reference: the book must outlive this host. The fixture declares its book before the
    // host, and so destroys it after.
    FakeBook& m_book;
};

// Every test starts on a forex page with one chart. A test that needs stocks drops the page,
// empties the book and calls Open(false) itself.
class ChartPage : public PrefsFixture {
protected:
    void Open(bool forex)
    {
        // The data mode is set before the chart and page exist, because the page's list and
        // visible controls depend on it. On a second Open, emplace ends the earlier mode object
        // before it builds the new one.
        mode.emplace(forex);
        chart = book.AddChart(1);
        host = std::make_shared<RecordingHost>(book);
        page = std::make_unique<ControlTabPrefsChart>(book.Source(), host);
        ASSERT_TRUE(page->Create(ControlTabPrefsChart::kTemplateId, nullptr));
    }
    void SetUp() override
    {
        PrefsFixture::SetUp();
        Open(true);
    }
    void TearDown() override
    {
        // The page is destroyed while the data mode it was opened under still holds.
        page.reset();
        mode.reset();
        PrefsFixture::TearDown();
    }
    void Load()
    {
        page->LoadSettings();
        // Drops the redraws recorded so far, so later checks count only what follows. The host's
        // own lists are not cleared here.
        book.redraws.clear();
    }
    int Tf() const { return chart->GetTimeFrame(); }
    template <class W>
    W* Ctl(int id)
    {
        return page->Ctl<W>(id);
    }
    QString Text(int id) { return Ctl<QLineEdit>(id)->text(); }
    void AddDailyBars(int count)
    {
        const auto bars = chart->Bars();
        for (int i = 0; i < count; ++i) {
            // Bar i falls on 1 January 2008 plus i days, weekends included. Bar 10 is thus 11
            // January, the host's default play-to date.
            const COleDateTime day = COleDateTime(2008, 1, 1, 0, 0, 0) + COleDateTimeSpan(i, 0, 0, 0);
            bars->emplace_back(day.GetYear(), day.GetMonth(), day.GetDay(), 0, 0, 0, 10, 11, 9, 10, 100, 0,
                                       PriceBar::kNoSplit);
        }
    }

    std::optional<ScopedDataMode> mode;
    FakeBook book;
    std::shared_ptr<CChart> chart;
    std::shared_ptr<RecordingHost> host;
    std::unique_ptr<ControlTabPrefsChart> page;
};

TEST_F(ChartPage, ForexSlotsFillTheTimeFrameList)
{
    chart->MutablePrefs().VAL_CHART_TYPE = 2;
    Load();
    auto* list = Ctl<QComboBox>(1025);
    const QStringList expected{"5 MIN", "10 MIN", "15 MIN", "30 MIN", "60 MIN", "DAILY", "WEEKLY", "MONTHLY"};
    ASSERT_EQ(list->count(), expected.size());
    for (int i = 0; i < list->count(); ++i)
        EXPECT_EQ(list->itemText(i), expected[i]);
    // With all eight frames listed, the index equals the frame number: 2 is "15 MIN".
    EXPECT_EQ(list->currentIndex(), 2);
    EXPECT_EQ(Ctl<QLabel>(1468)->text(), QStringLiteral("Settings for 15 MIN Charts"));
}

TEST_F(ChartPage, StocksShowTheLongFramesOnly)
{
    // Undoes the forex page from SetUp. The page goes before the chart it works on, and the book
    // is left without charts or an active id for the next Open.
    page.reset();
    book.charts.clear();
    book.activeId = -1;
    Open(false);
    // Qt reports a child as not visible until its window is shown; without this the visibility
    // checks below would fail or prove nothing.
    page->show();
    chart->MutablePrefs().VAL_CHART_TYPE = 6;
    Load();
    auto* list = Ctl<QComboBox>(1025);
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->currentText(), QStringLiteral("WEEKLY"));
    EXPECT_EQ(Ctl<QLabel>(1468)->text(), QStringLiteral("Settings for Weekly Charts"));
    for (int id : {1135, 1575, 1371, 1381, 1388, 1392, 1383, 1387})
        EXPECT_FALSE(page->Control(id)->isVisible()) << id;
    // Guards the loop above: a page on which nothing is visible would pass that loop but fail
    // here.
    EXPECT_TRUE(page->Control(1373)->isVisible());

    // The list's entries are the long frames: "DAILY" is 5, "WEEKLY" 6.
    Choose(list, 0);
    ASSERT_EQ(host->frames.size(), 1u);
    EXPECT_EQ(host->frames[0].second, 5);
    EXPECT_EQ(list->currentText(), QStringLiteral("DAILY"));
    Choose(list, 1);
    EXPECT_EQ(host->frames.back().second, 6);
    EXPECT_EQ(list->currentText(), QStringLiteral("WEEKLY"));
    // A switch the chart refuses shows the chart's frame again.
    host->refuse = true;
    Choose(list, 2);
    EXPECT_EQ(host->frames.back().second, 7);
    EXPECT_EQ(list->currentText(), QStringLiteral("WEEKLY"));
}

TEST_F(ChartPage, AStockChartServedByTheDataServerOffersItsIntradayRows)
{
    page.reset();
    book.charts.clear();
    book.activeId = -1;
    FakeChartHost server;
    // The server is set up and registered before Open, so the page is created with the data server
    // already in place.
    server.Program().SetAppMode(0);
    server.Program().m_bStocksViaKDS = true;
    FakeChartHost::SetActiveDocument(&server);
    Open(false);
    page->show();
    // Frame 1 takes its name from the slot's minutes, so "20 MIN" replaces the usual "10 MIN" in
    // the list and in the caption.
    chart->SetCustomMinutes(1, 20);
    chart->MutablePrefs().VAL_CHART_TYPE = 1;
    Load();
    auto* list = Ctl<QComboBox>(1025);
    const QStringList expected{"5 MIN", "20 MIN", "15 MIN", "30 MIN", "60 MIN", "DAILY", "WEEKLY", "MONTHLY"};
    ASSERT_EQ(list->count(), expected.size());
    for (int i = 0; i < list->count(); ++i)
        EXPECT_EQ(list->itemText(i), expected[i]);
    EXPECT_EQ(list->currentText(), QStringLiteral("20 MIN"));
    EXPECT_EQ(Ctl<QLabel>(1468)->text(), QStringLiteral("Settings for 20 MIN Charts"));
    for (int id : {1381, 1388, 1392, 1383, 1387})
        EXPECT_TRUE(page->Control(id)->isVisible()) << id;
    for (int id : {1135, 1575, 1371})
        EXPECT_FALSE(page->Control(id)->isVisible()) << id << " is forex's own";

    // The minutes of a slot can be set, and the list's entries are the frames.
    Ctl<QLineEdit>(1384)->setText(QStringLiteral("25"));
    // setText alone is enough to store the minutes; no key press or focus change is needed.
    EXPECT_EQ(chart->GetCustomMinutes()[1], 25);
    Choose(list, 3);
    // With the eight entries present, index 3 is frame 3. In the three-entry list of a plain stock
    // chart, index 0 would be frame 5.
    EXPECT_EQ(host->frames.back().second, 3);
    Choose(list, 5);
    EXPECT_EQ(host->frames.back().second, 5);

    // Once the stocks come from the web service again, a daily chart has no slots.
    server.Program().m_bStocksViaKDS = false;
    // The last choice left the chart on frame 5, so the reloaded short list has "DAILY" as its
    // current entry.
    Load();
    EXPECT_EQ(list->count(), 3);
    EXPECT_EQ(list->currentText(), QStringLiteral("DAILY"));
    for (int id : {1381, 1388, 1383})
        EXPECT_FALSE(page->Control(id)->isVisible()) << id;
    // The page is closed and the registration removed before the local server leaves scope, so no
    // later test finds a dangling document.
    page.reset();
    FakeChartHost::SetActiveDocument(nullptr);
}

TEST_F(ChartPage, ValuesShowAsTheUserReadsThem)
{
    // 90 minutes reads as "1:30" in the edit but as "90 MIN" in the list; exactly 60 stays "60"
    // and does not become "1:00".
    chart->SetCustomMinutes(0, 90);
    chart->SetCustomMinutes(1, 60);
    // Font heights are held in tenths: 85 shows as 8.5 with the user's decimal sign, and 90 as a
    // plain 9.
    chart->MutablePrefs().FONT_RULER_FG.lfHeight = 85;
    chart->MutablePrefs().FONT_OVERLAY_HUD.lfHeight = 90;
    chart->MutablePrefs().VAL_CHART_TYPE = 5;
    chart->MutablePrefs().VAL_CHART_TIC_TYPE[5] = -1;
    // The slider runs against the stored width: position is 71 minus width, so 70 gives 1 and 1
    // gives 70.
    chart->MutablePrefs().VAL_CHART_TIC_WIDTHS[5] = 70;
    Load();
    EXPECT_EQ(Text(1383), QStringLiteral("1:30"));
    EXPECT_EQ(Text(1384), QStringLiteral("60"));
    EXPECT_EQ(Ctl<QComboBox>(1025)->itemText(0), QStringLiteral("90 MIN"));
    EXPECT_EQ(Ctl<QComboBox>(1029)->currentText(), UserText("8.5"));
    EXPECT_EQ(Ctl<QComboBox>(1158)->currentText(), QStringLiteral("9"));
    EXPECT_EQ(Ctl<QComboBox>(1215)->currentText(), QStringLiteral("None"));
    EXPECT_EQ(Ctl<TrackBar>(1470)->Position(), 1);
    chart->MutablePrefs().VAL_CHART_TIC_WIDTHS[5] = 1;
    Load();
    EXPECT_EQ(Ctl<TrackBar>(1470)->Position(), 70);
}

// Modes 0, 3, 4 and 5 each enable one anchor control, modes 1 and 2 none. Comparing id ==
// c.enabled for all four controls also catches a second one left enabled from the previous case.
TEST_F(ChartPage, GridModeEnablesItsAnchor)
{
    struct Case {
        int frame, mode;
        int enabled;  // the one anchor control enabled, 0 for none
    } cases[] = {{5, 1, 0}, {5, 2, 0}, {5, 0, 1324}, {6, 3, 1378}, {7, 4, 1379}, {5, 5, 1380}};
    for (const Case& c : cases) {
        chart->MutablePrefs().VAL_CHART_TYPE = c.frame;
        chart->MutablePrefs().VAL_CHART_HORZ_RULING_MODE[c.frame] = c.mode;
        chart->MutablePrefs().VAL_CHART_HORZ_RULING[c.frame] = 4;
        Load();
        for (int id : {1324, 1378, 1379, 1380})
            EXPECT_EQ(page->Control(id)->isEnabled(), id == c.enabled) << c.mode << " " << id;
        // The periods edit shows the stored value in every mode, including those in which it is
        // disabled.
        EXPECT_EQ(Text(1324), QStringLiteral("4"));
    }
    // Radios by time frame: intraday frames offer "Hourly", long ones the calendar modes.
    chart->MutablePrefs().VAL_CHART_TYPE = 1;
    Load();
    EXPECT_TRUE(page->Control(1381)->isEnabled());
    EXPECT_FALSE(page->Control(1372)->isEnabled());
}

TEST_F(ChartPage, LoadingStoresNothing)
{
    chart->MutablePrefs().VAL_CHART_TYPE = 5;
    // Four decimals on purpose: if loading wrote a two-decimal text back, 0.0005 would become 0
    // and the comparison below would fail.
    chart->MutablePrefs().VAL_CHART_VERT_RULING[5] = 0.0005;
    chart->MutablePrefs().BOOL_CHART_H_SCALE_AUTO[5] = 0;
    const ChartPrefsData before = chart->Prefs();
    Load();
    EXPECT_EQ(Text(1322), UserText("0.0005"));
    // The copy is of type ChartPrefsData, so the chart's preferences are viewed as that type too
    // and the same bytes are compared.
    EXPECT_EQ(std::memcmp(static_cast<const ChartPrefsData*>(&chart->Prefs()), &before, sizeof before), 0);
    EXPECT_TRUE(book.redraws.empty());
    // Load does not clear this list, so it shows that loading triggered no frame switch.
    EXPECT_TRUE(host->frames.empty());
}

TEST_F(ChartPage, PriceGridShowsAsItsModeCounts)
{
    chart->MutablePrefs().VAL_CHART_TYPE = 5;
    chart->MutablePrefs().VAL_CHART_VERT_RULING[5] = 12.5;
    chart->MutablePrefs().BOOL_CHART_H_SCALE_AUTO[5] = 1;
    Load();
    // With the flag at 1 the value counts as a whole number and 12.5 shows as "12"; with 0 it is a
    // price step and gets at least two decimals.
    EXPECT_EQ(Text(1322), QStringLiteral("12"));
    chart->MutablePrefs().BOOL_CHART_H_SCALE_AUTO[5] = 0;
    Load();
    EXPECT_EQ(Text(1322), UserText("12.50"));
}

TEST_F(ChartPage, PriceGridRefusesNothingness)
{
    chart->MutablePrefs().VAL_CHART_TYPE = 5;
    chart->MutablePrefs().VAL_CHART_VERT_RULING[5] = 2.0;
    Load();
    for (const char* text : {"0", "-3", "", "abc"}) {
        // Each bad text beeps once and leaves 2.0 stored, four beeps in all.
        TypeText(Ctl<QLineEdit>(1322), QString::fromUtf8(text));
        EXPECT_DOUBLE_EQ(chart->Prefs().VAL_CHART_VERT_RULING[5], 2.0) << text;
    }
    EXPECT_EQ(Beeps(), 4u);
    TypeText(Ctl<QLineEdit>(1322), QStringLiteral("0.0005"));
    EXPECT_DOUBLE_EQ(chart->Prefs().VAL_CHART_VERT_RULING[5], 0.0005);
    // Counted since the load, so the four refused texts sent no layout hint and only the accepted
    // one did.
    EXPECT_EQ(host->hints, 1);
    EXPECT_EQ(book.redraws, std::vector<int>{1});
}

TEST_F(ChartPage, FixedLinesRewritesTheGrid)
{
    chart->MutablePrefs().VAL_CHART_TYPE = 5;
    chart->MutablePrefs().VAL_CHART_VERT_RULING[5] = 0.25;
    chart->MutablePrefs().BOOL_CHART_H_SCALE_AUTO[5] = 0;
    Load();
    Click(Ctl<QAbstractButton>(1321));
    // Switching to a count cuts 0.25 down to 0, which is then raised to the smallest allowed
    // count, 1. The rewritten number is stored as well as shown.
    EXPECT_EQ(chart->Prefs().BOOL_CHART_H_SCALE_AUTO[5], 1);
    EXPECT_EQ(Text(1322), QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(chart->Prefs().VAL_CHART_VERT_RULING[5], 1.0);

    // Changed without telling the page, whose edit still says "1". The next click shows "5.00", so
    // the text is built from the stored value and not from the edit.
    chart->MutablePrefs().VAL_CHART_VERT_RULING[5] = 5.0;
    Click(Ctl<QAbstractButton>(1321));
    EXPECT_EQ(chart->Prefs().BOOL_CHART_H_SCALE_AUTO[5], 0);
    EXPECT_EQ(Text(1322), UserText("5.00"));
}

// Unlike the price grid, which refuses a bad value with a beep, the periods edit replaces it: "0"
// and empty text both become 1, in the store and on screen.
TEST_F(ChartPage, PeriodsAreAtLeastOneWithoutABeep)
{
    chart->MutablePrefs().VAL_CHART_TYPE = 5;
    chart->MutablePrefs().VAL_CHART_HORZ_RULING_MODE[5] = 0;
    chart->MutablePrefs().VAL_CHART_HORZ_RULING[5] = 4;
    Load();
    for (const char* text : {"0", ""}) {
        TypeText(Ctl<QLineEdit>(1324), QString::fromUtf8(text));
        EXPECT_EQ(chart->Prefs().VAL_CHART_HORZ_RULING[5], 1) << text;
        EXPECT_EQ(Text(1324), QStringLiteral("1"));
    }
    TypeText(Ctl<QLineEdit>(1324), QStringLiteral("12"));
    EXPECT_EQ(chart->Prefs().VAL_CHART_HORZ_RULING[5], 12);
    EXPECT_EQ(chart->Prefs().VAL_CHART_HORZ_RULING_MODE[5], 0);
    EXPECT_EQ(Beeps(), 0u);
    // The spin writes its edit, whose handler stores.
    page->PeriodsSpin()->StepUp();
    // One step up from the 12 typed before.
    EXPECT_EQ(chart->Prefs().VAL_CHART_HORZ_RULING[5], 13);
}

TEST_F(ChartPage, GridRadiosStoreModeAndValue)
{
    chart->MutablePrefs().VAL_CHART_TYPE = 5;
    chart->MutablePrefs().VAL_CHART_HORZ_RULING_MODE[5] = 0;
    chart->MutablePrefs().VAL_CHART_HORZ_RULING[5] = 7;
    Load();
    // A grid radio stores its mode together with a fresh starting value, so the 7 left from mode 0
    // is not read as a calendar choice: mode 4 starts at 0, mode 2 at 1.
    Click(Ctl<QRadioButton>(1377));
    EXPECT_EQ(chart->Prefs().VAL_CHART_HORZ_RULING_MODE[5], 4);
    EXPECT_EQ(chart->Prefs().VAL_CHART_HORZ_RULING[5], 0);
    EXPECT_TRUE(page->Control(1379)->isEnabled());
    EXPECT_FALSE(Ctl<QRadioButton>(1374)->isChecked());
    Choose(Ctl<QComboBox>(1379), 12);
    // For this combo the chosen index is stored as it is.
    EXPECT_EQ(chart->Prefs().VAL_CHART_HORZ_RULING[5], 12);
    Click(Ctl<QRadioButton>(1373));
    EXPECT_EQ(chart->Prefs().VAL_CHART_HORZ_RULING_MODE[5], 2);
    EXPECT_EQ(chart->Prefs().VAL_CHART_HORZ_RULING[5], 1);
    EXPECT_FALSE(page->Control(1379)->isEnabled());
}

TEST_F(ChartPage, MinutesRebuildTheBarsOfTheSlotShown)
{
    chart->MutablePrefs().VAL_CHART_TYPE = 0;
    Load();
    TypeText(Ctl<QLineEdit>(1383), QStringLiteral("2:05"));
    // Hours and minutes: 2 * 60 + 5 = 125.
    EXPECT_EQ(chart->GetCustomMinutes()[0], 125);
    ASSERT_EQ(host->frames.size(), 1u);
    // The frame does not change here; switching to the frame already shown, 0, is how the page
    // gets its bars rebuilt.
    EXPECT_EQ(host->frames[0], std::make_pair(chart.get(), 0));
    // Another slot's minutes rebuild nothing; below one stores 1 and keeps the text.
    TypeText(Ctl<QLineEdit>(1384), QStringLiteral("-5"));
    EXPECT_EQ(chart->GetCustomMinutes()[1], 1);
    EXPECT_EQ(Text(1384), QStringLiteral("-5"));
    // Slot 1 is not the frame on screen, so its new length is stored without a second rebuild.
    EXPECT_EQ(host->frames.size(), 1u);
    EXPECT_EQ(Beeps(), 0u);
}

TEST_F(ChartPage, SpacingKeepsThePlayToBarInPlace)
{
    chart->MutablePrefs().VAL_CHART_TYPE = 5;
    chart->MutablePrefs().VAL_CHART_TIC_WIDTHS[5] = 9;
    AddDailyBars(50);
    host->playTo = chart->Bars()[10].GetDate();
    Load();
    // Width 9 sits at 71 - 9 = 62, so dragging to 63 makes the bars one narrower, 8.
    ASSERT_EQ(Ctl<TrackBar>(1470)->Position(), 62);
    const int before = chart->GetScroll().x;
    DragTo(Ctl<TrackBar>(1470), 63);
    EXPECT_EQ(chart->Prefs().VAL_CHART_TIC_WIDTHS[5], 8);
    // Bars 10 to 49 are 40 bars, each one unit narrower, which matches a scroll change of -40.
    EXPECT_EQ(chart->GetScroll().x - before, -40);
}

TEST_F(ChartPage, LogarithmicScaleDropsEveryOverlay)
{
    chart->MutablePrefs().VAL_CHART_TYPE = 5;
    Load();
    // Marked as computed only after the load, so the cleared bits must be the doing of the scale
    // choice.
    chart->MutablePrefs().computed.set();
    Choose(Ctl<QComboBox>(1024), 1);
    EXPECT_EQ(chart->Prefs().BOOL_CHART_SCALE_LOG[5], 1);
    EXPECT_TRUE(chart->Prefs().computed.none());
    EXPECT_EQ(host->hints, 1);
    EXPECT_EQ(book.redraws, std::vector<int>{1});
    // Under the book's hold only the setting changes.
    chart->MutablePrefs().computed.set();
    book.held = true;
    Choose(Ctl<QComboBox>(1024), 0);
    EXPECT_EQ(chart->Prefs().BOOL_CHART_SCALE_LOG[5], 0);
    EXPECT_TRUE(chart->Prefs().computed.all());
    // Still the single hint from the first choice: under the hold the setting is stored, but
    // nothing is cleared or laid out again.
    EXPECT_EQ(host->hints, 1);
}

TEST_F(ChartPage, PriceBasisRebuildsFromTheFirstBar)
{
    chart->MutablePrefs().VAL_CHART_TYPE = 5;
    // Bars are needed first, because the rebuild starts from the first bar's date and the check
    // calls front(). They run from 1 to 5 January while play-to is the 11th, so mixing up the two
    // dates would show.
    AddDailyBars(5);
    Load();
    chart->MutablePrefs().computed.set();
    Choose(Ctl<QComboBox>(1135), 1);
    EXPECT_EQ(chart->Prefs().VAL_CHART_FXDISP_AS, 1);
    ASSERT_EQ(host->rebuilds.size(), 1u);
    EXPECT_EQ(host->rebuilds[0], chart->Bars()->front().GetDate());
    EXPECT_TRUE(chart->Prefs().computed.none());
    ASSERT_EQ(host->reprocessed.size(), 1u);
    // Orders are processed again at the play-to date, not at the date the bars are rebuilt from.
    EXPECT_EQ(host->reprocessed[0], host->playTo);
    EXPECT_EQ(Ctl<QComboBox>(1135)->currentIndex(), 1);
}

TEST_F(ChartPage, TableControlsStoreIntoTheCurrentTimeFrame)
{
    chart->MutablePrefs().VAL_CHART_TYPE = 6;
    Load();
    // Entry 5 stands for no tic type and is stored as -1; entries below it, such as 4, are stored
    // as their index.
    Choose(Ctl<QComboBox>(1215), 5);
    EXPECT_EQ(chart->Prefs().VAL_CHART_TIC_TYPE[6], -1);
    Choose(Ctl<QComboBox>(1215), 4);
    EXPECT_EQ(chart->Prefs().VAL_CHART_TIC_TYPE[6], 4);
    Click(Ctl<QCheckBox>(1462));
    EXPECT_EQ(chart->Prefs().BOOL_CHART_PROP_WIDTH[6], Ctl<QCheckBox>(1462)->isChecked() ? 1 : 0);
    Click(Ctl<QCheckBox>(1688));
    // This box reapplies the current frame. A count of one also shows that the tic and width
    // controls used before it did not.
    ASSERT_EQ(host->frames.size(), 1u);
    EXPECT_EQ(host->frames[0].second, 6);
    auto* width = Ctl<LineThickCombo>(1368);
    Choose(width, width->findText("Thick"));
    // One width choice feeds two pens. One pen is checked on x and the other on y, with "Thick" as
    // 4.
    EXPECT_EQ(chart->Prefs().PEN_CHART_LAST_LINE.lopnWidth.x, 4);
    EXPECT_EQ(chart->Prefs().PEN_CHART_CURSOR_LINE.lopnWidth.y, 4);
    Click(Ctl<QRadioButton>(1515));
    EXPECT_EQ(chart->Prefs().BOOL_CHART_BY_CLOSE, 0);
    EXPECT_FALSE(Ctl<QRadioButton>(1514)->isChecked());
    // This test does not show the page, so isVisible would be false for both controls; isHidden
    // tells which one was hidden explicitly.
    EXPECT_TRUE(page->Control(1014)->isHidden());
    EXPECT_FALSE(page->Control(1012)->isHidden());
    const int shown = chart->GetShowTypes()[2];
    Click(Ctl<QCheckBox>(1390));
    // The old value is reduced to 0 or 1 first, so the check asks whether the box really flipped
    // the flag.
    EXPECT_NE(chart->GetShowTypes()[2], shown != 0);
}

TEST_F(ChartPage, WithoutAChartNothingChanges)
{
    chart->MutablePrefs().VAL_CHART_TYPE = 5;
    Load();
    book.activeId = -1;
    // Moves the chart to monthly after the page lost sight of it. A load that still reached the
    // chart would replace "DAILY".
    chart->MutablePrefs().VAL_CHART_TYPE = 7;
    page->LoadSettings();
    EXPECT_EQ(Ctl<QComboBox>(1025)->currentText(), QStringLiteral("DAILY"));
    Choose(Ctl<QComboBox>(1215), 2);
    TypeText(Ctl<QLineEdit>(1324), QStringLiteral("9"));
    EXPECT_TRUE(host->frames.empty());
    EXPECT_TRUE(book.redraws.empty());
}

TEST_F(ChartPage, FactoryDefaultRebuildsASlotWhoseLengthChanged)
{
    chart->MutablePrefs().VAL_CHART_TYPE = 0;
    chart->SetCustomMinutes(0, 90);
    Load();
    page->LoadFactoryDefaults();
    // The factory length of slot 0 is 5 minutes. Since that slot is on screen and went from 90 to
    // 5, the defaults also have to reapply frame 0.
    EXPECT_EQ(chart->GetCustomMinutes()[0], 5);
    ASSERT_EQ(host->frames.size(), 1u);
    EXPECT_EQ(host->frames[0].second, 0);
    EXPECT_EQ(Text(1383), QStringLiteral("5"));
    EXPECT_EQ(book.redraws, std::vector<int>{1});
}

TEST_F(ChartPage, DefaultsReapplyTheFrameWhenHeikinAshiChanges)
{
    chart->MutablePrefs().VAL_CHART_TYPE = 6;
    chart->MutablePrefs().BOOL_CHART_USE_HEIKIN[6] = 1;
    Load();
    page->LoadFactoryDefaults();
    // Here no slot length is on screen: it is the flag going from 1 to 0 that makes the page
    // reapply weekly, frame 6.
    EXPECT_EQ(chart->Prefs().BOOL_CHART_USE_HEIKIN[6], 0);
    ASSERT_EQ(host->frames.size(), 1u);
    EXPECT_EQ(host->frames[0].second, 6);
}

TEST_F(ChartPage, ApplyToAllCarriesTheLook)
{
    auto second = book.AddChart(2);
    auto third = book.AddChart(3);
    book.charts[4] = nullptr;
    chart->MutablePrefs().COLOR_CHART_BACKGROUND = RGB(1, 2, 3);
    // With a solo chart the look is still copied to the others, but their views are not repainted.
    book.soloId = 1;
    page->ApplyToAll();
    EXPECT_EQ(second->Prefs().COLOR_CHART_BACKGROUND, RGB(1, 2, 3));
    EXPECT_EQ(third->Prefs().COLOR_CHART_BACKGROUND, RGB(1, 2, 3));
    EXPECT_TRUE(host->viewRedraws.empty());
    // In the grid the other charts repaint.
    book.soloId = -1;
    page->ApplyToAll();
    // The chart the look came from is not in the list; only the two receivers are repainted.
    EXPECT_EQ(host->viewRedraws, (std::vector<CChart*>{second.get(), third.get()}));
}

TEST(ChartPageTexts, EveryKeyResolves)
{
    FakeBook book;
    // The page is never created, because only its table of controls is read.
    ControlTabPrefsChart page(book.Source(), std::make_shared<RecordingHost>(book));
    PageSpec spec = page.Spec();
    // The controls the page's code runs bind nothing; the slots' own settings
    // belong to the chart, not to its preferences.
    std::erase_if(spec.controls, [](const ControlSpec& c) {
        return !c.field.IsSet() || c.field.key.starts_with("BOOL_CHART_SHOWTYPE_");
    });
    // Entries tied to the current time frame carry a marker and no real index. There is no chart
    // to resolve it here, so frame 7 is put in before the keys are checked.
    for (ControlSpec& c : spec.controls) {
        if (c.field.element == kCurrentTimeFrame)
            c.field.element = 7;
    }
    // Comparing with an empty list makes a failure print the strings that came back, which a bare
    // empty() check would not.
    EXPECT_EQ(CheckPageKeys(spec), std::vector<std::string>{});
}

TEST(ChartPageTexts, Forms)
{
    EXPECT_EQ(ControlTabPrefsChart::MinutesText(90), "1:30");
    EXPECT_EQ(ControlTabPrefsChart::MinutesText(60), "60");
    EXPECT_EQ(ControlTabPrefsChart::MinutesText(125), "2:05");
    EXPECT_EQ(ControlTabPrefsChart::MinutesFromText("1:30"), 90);
    // The shortest slot is one minute, so 0 is raised to 1. Trailing letters are ignored: "15x"
    // gives 15.
    EXPECT_EQ(ControlTabPrefsChart::MinutesFromText("0"), 1);
    EXPECT_EQ(ControlTabPrefsChart::MinutesFromText("15x"), 15);
    EXPECT_EQ(ControlTabPrefsChart::PriceGridText(12.5, false), qrn::ToUserDecimal("12.50"));
    // Two decimals are the least, not the limit: a small step such as 0.0005 keeps all it needs.
    EXPECT_EQ(ControlTabPrefsChart::PriceGridText(0.0005, false), qrn::ToUserDecimal("0.0005"));
    // As a count the fraction is cut off, not rounded: 12.9 gives "12".
    EXPECT_EQ(ControlTabPrefsChart::PriceGridText(12.9, true), "12");
    // The minutes matter for an intraday frame only; monthly is named without them.
    EXPECT_EQ(ControlTabPrefsChart::TimeframeCaption(2, 15), "Settings for 15 MIN Charts");
    EXPECT_EQ(ControlTabPrefsChart::TimeframeCaption(7, 0), "Settings for Monthly Charts");
}

} // namespace
} // namespace prefs
