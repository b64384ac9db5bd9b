// Numbers a page can store and changes the book is told of: every number edit
// of the chart, overlay and study pages refuses what lies outside the range its
// setting's row declares (with the beep and the text it had), and a stored
// change of what the book keeps marks the book modified, while loading a page
// marks nothing.
#include "chart/IndicatorWindow.h"
#include "prefs/ControlTabPrefs.h"
#include "prefs/Fields.h"
#include "prefs/TablePage.h"
#include "prefs/pages/chart/DataMode.h"
#include "prefs/pages/overlays/ControlTabPrefsOverlays.h"
#include "prefs/pages/session/ControlTabPrefsTZone.h"
#include "prefs/pages/studies/ControlTabPrefsIndicator.h"
#include "prefs/pages/studies/StudyPageRows.h"
#include "studies/IndSettings.h"
#include "tests/prefs/PrefsTestSupport.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

#include <cmath>
#include <string>
#include <vector>

namespace prefs {
namespace {

using namespace qrn::test;

// Every number edit of a page whose setting has bounds: typing a number far
// above them, then one below them, leaves the setting within its bounds; the
// number above is refused with a beep and the edit shows its text again.
// Returns the number of edits tried.
int CheckEveryBoundedEdit(TablePage& page, const std::function<std::unique_ptr<Target>()>& acquire,
                          const std::function<std::size_t()>& beeps, const std::string& where)
{
    int tried = 0;
    for (const ControlSpec& spec : page.Spec().controls) {
        if (spec.kind != ControlKind::IntEdit && spec.kind != ControlKind::RealEdit)
            continue;
        const std::optional<Bounds> bounds = KeyBounds(spec.field);
        auto* edit = page.Ctl<QLineEdit>(spec.id);
        if (!bounds || !edit || !edit->isEnabled())
            continue;
        ++tried;
        auto stored = [&] {
            const std::unique_ptr<Target> target = acquire();
            const auto slot = target ? target->Slot(spec.field) : std::nullopt;
            return slot ? ReadReal(*slot) : std::nan("");
        };
        const double before = stored();
        const QString shown = edit->text();
        const std::size_t beepsBefore = beeps();
        TypeText(edit, QStringLiteral("99999999999"));
        EXPECT_EQ(stored(), before) << where << " edit " << spec.id << " " << spec.field.key;
        EXPECT_EQ(edit->text(), shown) << where << " edit " << spec.id;
        EXPECT_GT(beeps(), beepsBefore) << where << " edit " << spec.id;
        TypeText(edit, QString::number(bounds->low - 1));
        const double after = stored();
        EXPECT_GE(after, bounds->low) << where << " edit " << spec.id << " " << spec.field.key;
        EXPECT_LE(after, bounds->high) << where << " edit " << spec.id << " " << spec.field.key;
    }
    return tried;
}

class PageBoundsTest : public PrefsFixture {};

TEST_F(PageBoundsTest, NoOverlayPageStoresANumberOutsideItsBounds)
{
    FakeBook book;
    std::shared_ptr<CChart> chart = book.AddChart(1);
    ControlTabPrefsOverlays list(book.Source());
    ASSERT_TRUE(list.Create(ControlTabPrefsOverlays::kTemplateId, nullptr));
    int tried = 0;
    for (int index = 0; index < OVERLAY_COUNT; ++index) {
        list.LoadSettings(index);
        OverlayPage& page = *list.Page(index);
        // The band groups of the lights are shown one at a time.
        for (int formula : {0, 3, 4, 5}) {
            if (index != OVERLAY_RLGL && formula != 0)
                continue;
            if (index == OVERLAY_RLGL) {
                chart->MutablePrefs().VAL_OVERLAY_RLGL_FORMULA = formula;
                chart->MutablePrefs().BOOL_OVERLAY_RLGL_HIST = false; // "Show on" is open
                chart->MutablePrefs().BOOL_OVERLAY_RLGL_BARSBEFORE = true;
                chart->MutablePrefs().VAL_OVERLAY_RLGL_KLT_WHICH = 1;
                list.LoadSettings(index);
            }
            tried += CheckEveryBoundedEdit(
                page, [&page] { return page.Policy().Acquire(Op::Handler); }, [this] { return Beeps(); },
                page.objectName().toStdString());
        }
    }
    EXPECT_GT(tried, 30);
}

TEST_F(PageBoundsTest, NoStudyPageStoresANumberOutsideItsBounds)
{
    FakeBook book;
    ControlTabPrefsIndicator indicators(book.Source());
    ASSERT_TRUE(indicators.Create(ControlTabPrefsIndicator::kTemplateId, nullptr));
    int tried = 0;
    for (int kind = 0; kind < 64; ++kind) {
        if (!StudyPageOfKind(kind) || kind == kRibbonKind)
            continue;
        book.charts.clear();
        book.activeId = -1;
        std::shared_ptr<CChart> chart = book.AddChart(1);
        CP_IndSettings* study = CP_IndSettings::Create();
        study->m_studyId = kind;
        ASSERT_TRUE(chart->AddIndicatorWindow(study));
        indicators.LoadSettings(0);
        auto* page = dynamic_cast<TablePage*>(indicators.StudyPage(kind));
        ASSERT_NE(page, nullptr) << kind;
        tried += CheckEveryBoundedEdit(
            *page, [page] { return page->Policy().Acquire(Op::Handler); }, [this] { return Beeps(); },
            page->objectName().toStdString());
    }
    EXPECT_GT(tried, 40);
}

// The moving-average period edits carry an offset: neither part may leave
// its bounds, "1e9" included.
TEST_F(PageBoundsTest, MovingAveragePeriodAndOffsetStayWithinTheirBounds)
{
    FakeBook book;
    std::shared_ptr<CChart> chart = book.AddChart(1);
    ControlTabPrefsOverlays list(book.Source());
    ASSERT_TRUE(list.Create(ControlTabPrefsOverlays::kTemplateId, nullptr));
    list.LoadSettings(OVERLAY_MA);
    auto* edit = list.Page(OVERLAY_MA)->Ctl<QLineEdit>(1229);
    ASSERT_NE(edit, nullptr);
    TypeText(edit, QStringLiteral("20 -3"));
    ASSERT_EQ(chart->Prefs().VAL_OVERLAY_MA_PERIOD_1, 20);
    ASSERT_EQ(chart->Prefs().VAL_OVERLAY_MA_OFFSET_1, -3);
    const struct {
        const char* text;
    } refused[] = {{"1e9"}, {"100001"}, {"20 99999999999"}, {"20 -100001"}};
    for (const auto& c : refused) {
        const std::size_t beeps = Beeps();
        TypeText(edit, QString::fromLatin1(c.text));
        EXPECT_EQ(chart->Prefs().VAL_OVERLAY_MA_PERIOD_1, 20) << c.text;
        EXPECT_EQ(chart->Prefs().VAL_OVERLAY_MA_OFFSET_1, -3) << c.text;
        EXPECT_EQ(edit->text(), QStringLiteral("20 -3")) << c.text;
        EXPECT_EQ(Beeps(), beeps + 1) << c.text;
    }
    TypeText(edit, QStringLiteral("100000 -100000"));
    EXPECT_EQ(chart->Prefs().VAL_OVERLAY_MA_PERIOD_1, 100000);
    EXPECT_EQ(chart->Prefs().VAL_OVERLAY_MA_OFFSET_1, -100000);
}

// "Show on N bars" of the lights: 0 and up; a negative count is refused.
TEST_F(PageBoundsTest, NegativeShowOnBarsIsRefused)
{
    FakeBook book;
    std::shared_ptr<CChart> chart = book.AddChart(1);
    chart->MutablePrefs().BOOL_OVERLAY_RLGL_HIST = false;
    ControlTabPrefsOverlays list(book.Source());
    ASSERT_TRUE(list.Create(ControlTabPrefsOverlays::kTemplateId, nullptr));
    list.LoadSettings(OVERLAY_RLGL);
    auto* edit = list.Page(OVERLAY_RLGL)->Ctl<QLineEdit>(1550);
    ASSERT_NE(edit, nullptr);
    TypeText(edit, QStringLiteral("0"));
    EXPECT_EQ(chart->Prefs().VAL_OVERLAY_RLGL_NUMBARS, 0);
    const std::size_t beeps = Beeps();
    TypeText(edit, QStringLiteral("-4"));
    EXPECT_EQ(chart->Prefs().VAL_OVERLAY_RLGL_NUMBARS, 0);
    EXPECT_EQ(edit->text(), QStringLiteral("0"));
    EXPECT_EQ(Beeps(), beeps + 1);
}

class BookModifiedTest : public PrefsFixture {};

TEST_F(BookModifiedTest, AStoredChangeOfWhatTheBookKeepsMarksItModified)
{
    FakeBook book;
    std::shared_ptr<CChart> chart = book.AddChart(1);
    ControlTabPrefsOverlays list(book.Source());
    ASSERT_TRUE(list.Create(ControlTabPrefsOverlays::kTemplateId, nullptr));
    for (int index = 0; index < OVERLAY_COUNT; ++index)
        list.LoadSettings(index);
    EXPECT_EQ(book.modified, 0) << "loading stores nothing";

    list.LoadSettings(OVERLAY_BB);
    TypeText(list.Page(OVERLAY_BB)->Ctl<QLineEdit>(1221), QStringLiteral("30"));
    EXPECT_EQ(chart->Prefs().VAL_OVERLAY_BB_PERIOD, 30);
    EXPECT_EQ(book.modified, 1);

    // A refused number stores nothing and changes nothing.
    TypeText(list.Page(OVERLAY_BB)->Ctl<QLineEdit>(1221), QStringLiteral("99999999999"));
    EXPECT_EQ(book.modified, 1);
}

TEST_F(BookModifiedTest, TheChartPagesPriceBarTypeAndTheHostsButtonsMarkIt)
{
    FakeBook book;
    std::shared_ptr<CChart> chart = book.AddChart(1);
    ControlTabPrefs host(book.Source());
    ASSERT_NE(host.Create(ControlTabPrefs::kTemplateId, nullptr), 0);
    host.ShowPageForObject(-1);
    EXPECT_EQ(book.modified, 0);
    auto* barType = host.Page(PREFS_CHART)->Window()->findChild<QComboBox*>(QStringLiteral("ctl_1215"));
    ASSERT_NE(barType, nullptr);
    Choose(barType, 0);
    EXPECT_EQ(chart->Prefs().VAL_CHART_TIC_TYPE[chart->GetTimeFrame()], 0);
    EXPECT_GE(book.modified, 1);

    const int before = book.modified;
    host.OnFactoryDefault();
    EXPECT_GT(book.modified, before);
}

// Only a change of what the book keeps marks it: the session a page shows is
// the page's choice, and the intraday pivots are kept by neither the book nor
// the settings file; their neighbours (a session's colour, the daily pivots)
// are the book's.
TEST_F(BookModifiedTest, ThePagesOwnChoicesAndTheIntradayPivotsLeaveItUnmarked)
{
    ScopedDataMode forex(true);  // "Show Intra Day" is a forex box
    FakeBook book;
    std::shared_ptr<CChart> chart = book.AddChart(1);
    chart->MutablePrefs().VAL_CHART_TYPE = 2;  // an intraday chart: the box is open

    ControlTabPrefsTZone sessions(book.Source());
    ASSERT_TRUE(sessions.Create(ControlTabPrefsTZone::kTemplateId, nullptr));
    sessions.LoadSettings(0);
    Choose(sessions.Ctl<QComboBox>(ControlTabPrefsTZone::kSelector), 2);
    EXPECT_EQ(book.modified, 0) << "picking a session";
    auto* colour = sessions.Ctl<QComboBox>(1217);
    Choose(colour, colour->findText(colour->currentText() == "Red" ? "Blue" : "Red"));
    EXPECT_EQ(book.modified, 1) << "the session's colour";

    ControlTabPrefsOverlays list(book.Source());
    ASSERT_TRUE(list.Create(ControlTabPrefsOverlays::kTemplateId, nullptr));
    list.LoadSettings(OVERLAY_PVT);
    auto* intraday = list.Page(OVERLAY_PVT)->Ctl<QAbstractButton>(1292);
    ASSERT_TRUE(intraday->isEnabled());
    Click(intraday);
    EXPECT_TRUE(chart->Prefs().showPivotsIntraday);
    EXPECT_EQ(book.modified, 1) << "Show Intra Day";
    Click(list.Page(OVERLAY_PVT)->Ctl<QAbstractButton>(1289));
    EXPECT_EQ(book.modified, 2) << "Show Daily";

    // The zig-zag's retracement target has no key either, but the book keeps it.
    list.LoadSettings(OVERLAY_ZIGZAG);
    Click(list.Page(OVERLAY_ZIGZAG)->Ctl<QAbstractButton>(1512));
    EXPECT_EQ(book.modified, 3) << "Show Retracement Target";
}

// A setting only the settings file keeps changes nothing the book saves.
TEST_F(BookModifiedTest, KeysOfTheSettingsFileOnlyAreNotTheBooks)
{
    EXPECT_FALSE(KeyInBook(Key("BOOL_CHART_SHOW_BUY_SELL")));
    EXPECT_FALSE(KeyInBook(Key("BOOL_OVERLAY_SHOW_PVT_INTRADAY")));
    EXPECT_FALSE(KeyInBook(Key("NO_SUCH_KEY")));
    EXPECT_TRUE(KeyInBook(Key("BOOL_OVERLAY_SHOW_ZZ_TARGET")));
    EXPECT_TRUE(KeyInBook(Key("VAL_OVERLAY_BB_PERIOD")));
    EXPECT_TRUE(KeyInBook(Key("VAL_CHART_TIC_TYPE", 5)));
}

} // namespace
} // namespace prefs
