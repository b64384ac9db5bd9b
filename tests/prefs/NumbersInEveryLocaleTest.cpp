// Numbers on the preference pages in the plain locale and in two that write
// a decimal comma: a number typed with the locale's separator or with a point
// is stored exactly, and a stored number is shown with the locale's separator
// and reads back unchanged. Every page with a decimal field, spin, slider or
// font size is tried.
#include "controls/CNumSpinCtrl.h"
#include "platform/core/ClassicNumbers.h"
#include "platform/framework/UserNumbers.h"
#include "prefs/ControlTabPrefs.h"
#include "prefs/TablePage.h"
#include "prefs/ToolPages.h"
#include "prefs/adapt/FieldText.h"
#include "prefs/pages/overlays/ControlTabPrefsOverlays.h"
#include "prefs/pages/studies/ControlTabPrefsIndicator.h"
#include "prefs/pages/studies/StudyPageRows.h"
#include "studies/IndSettings.h"
#include "tests/prefs/PrefsTestSupport.h"
#include "tests/support/ScopedLocale.h"
#include "tests/support/UserDecimals.h"
#include "tools/ToolType.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QTest>
#include <QLineEdit>

#include <functional>
#include <utility>
#include <string>

namespace prefs {
namespace {

using namespace qrn::test;

// Each test runs once for every locale in kNumberLocales. The locale is a member, so it is in
// force before SetUp and before any page is created, and pages format and read their numbers under
// it from the start.
class NumbersInEveryLocale : public PrefsFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so a missing locale is
        // reported as such and not as a string of wrong separators.
        ASSERT_TRUE(m_locale.Ok()) << GetParam() << " is not installed (scripts/setup.sh --tests generates it)";
        PrefsFixture::SetUp();
        chart = book.AddChart(1);
    }

    // The overlay list, created in the test's locale.
    ControlTabPrefsOverlays& Overlays()
    {
        // Built on first use and then kept. Later ShowOverlay calls reload the same pages, and the
        // tests rely on this when they go on using an edit pointer after showing the overlay
        // again.
        if (!m_overlays) {
            m_overlays = std::make_unique<ControlTabPrefsOverlays>(book.Source());
            // Not an ASSERT, because those return without a value and this method has to return a
            // reference.
            EXPECT_TRUE(m_overlays->Create(ControlTabPrefsOverlays::kTemplateId, nullptr));
        }
        return *m_overlays;
    }
    OverlayPage& ShowOverlay(int index)
    {
        Overlays().LoadSettings(index);
        return *Overlays().Page(index);
    }
    double Real(const char* key)
    {
        // The slot is looked up at every call, so the value is what the preferences hold now and
        // not what the page shows. An unknown key fails the test and reads as 0.
        const auto slot = ChartPrefsSlot(chart->MutablePrefs(), Key(key));
        EXPECT_TRUE(slot) << key;
        return slot ? ReadReal(*slot) : 0.0;
    }
    void SetReal(const char* key, double value)
    {
        // An unknown key is passed over silently here; reading it back with Real reports it.
        if (const auto slot = ChartPrefsSlot(chart->MutablePrefs(), Key(key)))
            WriteReal(*slot, value);
    }

    // Members are destroyed in reverse order: the overlay pages go first, then the chart and the
    // book they work on, and the locale is restored last. Keep this order when adding members.
    ScopedLocale m_locale{GetParam()};
    FakeBook book;
    std::shared_ptr<CChart> chart;
    std::unique_ptr<ControlTabPrefsOverlays> m_overlays;
};

TEST_P(NumbersInEveryLocale, TheKeltnerMultiplierTakesAFractionWithEitherSeparator)
{
    OverlayPage& page = ShowOverlay(OVERLAY_KLT);
    auto* edit = page.Ctl<QLineEdit>(1418);
    ASSERT_NE(edit, nullptr);
    // The stored 2.5 is shown with six decimals, so a locale with a decimal comma shows 2,500000.
    EXPECT_EQ(edit->text(), UserText("2.500000"));
    for (const QString& typed : {QStringLiteral("0.75"), UserText("0.75")}) {
        // The 3 clears away the result of the round before; without it the second spelling would
        // pass on the 0.75 already stored.
        TypeText(edit, QStringLiteral("3"));
        TypeText(edit, typed);
        EXPECT_EQ(Real("VAL_OVERLAY_KLT_MULT"), 0.75) << typed.toStdString();
    }
    EXPECT_EQ(Beeps(), 0u);
    ShowOverlay(OVERLAY_KLT);
    // Typing leaves the text as entered; loading the page again formats it, so 0.75 comes back
    // with six decimals. The load must not change the stored value either.
    EXPECT_EQ(edit->text(), UserText("0.750000"));
    EXPECT_EQ(Real("VAL_OVERLAY_KLT_MULT"), 0.75);
}

// The multiplier typed key by key, as a user types it: "0", "0." and "0,"
// read as 0, which its rule refuses, yet they are left alone until the
// user finishes the edit; the finished fraction is stored.
TEST_P(NumbersInEveryLocale, TheKeltnerMultiplierTypedKeyByKeyKeepsItsFraction)
{
    OverlayPage& page = ShowOverlay(OVERLAY_KLT);
    auto* edit = page.Ctl<QLineEdit>(1418);
    ASSERT_NE(edit, nullptr);
    // Both separators are tried in every locale, also without a leading zero: ",5" and ".5" both
    // mean 0.5.
    const std::pair<const char*, double> cases[] = {{"0.75", 0.75}, {"0,75", 0.75}, {",5", 0.5}, {".5", 0.5}};
    for (const auto& [typed, value] : cases) {
        SCOPED_TRACE(typed);
        // Starting from 2.5 each time keeps a value stored by an earlier case from passing for
        // this one.
        SetReal("VAL_OVERLAY_KLT_MULT", 2.5);
        ShowOverlay(OVERLAY_KLT);
        edit->setFocus();
        edit->selectAll();
        const std::string keys = typed;
        // After key n the edit must hold exactly the first n characters: "0", "0.", "0.7", "0.75".
        // If the rule were applied during typing, the first "0" would turn into "1" and the
        // fraction could not be completed.
        for (std::size_t n = 1; n <= keys.size(); ++n) {
            QTest::keyClick(edit, keys[n - 1]);
            EXPECT_EQ(edit->text().toStdString(), keys.substr(0, n)) << "after the key " << n;
        }
        QTest::keyClick(edit, Qt::Key_Return);
        // Return accepts the number but does not rewrite it, so ",5" stays ",5" until the page is
        // loaded again.
        EXPECT_EQ(edit->text().toStdString(), keys);
        EXPECT_EQ(Real("VAL_OVERLAY_KLT_MULT"), value);
    }
    EXPECT_EQ(Beeps(), 0u);
}

// What the user leaves in the edit, what arrives by a paste, and a spin's
// step still meet the rule: "1" goes back, with the beep.
TEST_P(NumbersInEveryLocale, AFinishedOrPastedZeroStillMeetsTheRule)
{
    OverlayPage& page = ShowOverlay(OVERLAY_KLT);
    auto* edit = page.Ctl<QLineEdit>(1418);
    ASSERT_NE(edit, nullptr);
    struct Case {
        const char* typed;
        bool pasted;
    };
    // A lone separator and a lone minus sign are unfinished numbers; once finished they are
    // corrected to 1 just like a zero.
    const Case cases[] = {{"0", false}, {"0.", false}, {",", false}, {"-", false}, {"0", true}};
    // The beep count runs on through the whole test, so each case is measured against the count
    // left by the one before.
    std::size_t beeps = Beeps();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.pasted ? " pasted" : " typed"));
        SetReal("VAL_OVERLAY_KLT_MULT", 2.5);
        ShowOverlay(OVERLAY_KLT);
        edit->setFocus();
        edit->selectAll();
        if (c.pasted) {
            QGuiApplication::clipboard()->setText(QString::fromLatin1(c.typed));
            // No Return follows the paste: pasted text has to be checked as soon as it arrives,
            // while typed text waits for the edit to be finished.
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClicks(edit, QString::fromLatin1(c.typed));
            EXPECT_EQ(edit->text(), QString::fromLatin1(c.typed)) << "left alone while typed";
            EXPECT_EQ(Beeps(), beeps);
            QTest::keyClick(edit, Qt::Key_Return);
        }
        EXPECT_EQ(edit->text(), QStringLiteral("1"));
        EXPECT_EQ(Real("VAL_OVERLAY_KLT_MULT"), 1.0);
        // Exactly one beep for each correction; a second would mean that the rule ran again on its
        // own replacement.
        EXPECT_EQ(Beeps(), beeps + 1);
        beeps = Beeps();
    }
}

TEST_P(NumbersInEveryLocale, TheZigZagSliderAndItsEndsKeepTheirHundredths)
{
    OverlayPage& page = ShowOverlay(OVERLAY_ZIGZAG);
    // The slider counts in hundredths, so position 650 is stored as 6.5 and shown with two
    // decimals.
    DragTo(page.Ctl<TrackBar>(1560), 650);
    EXPECT_EQ(Real("VAL_OVERLAY_ZZ_CHANGE"), 6.5);
    EXPECT_EQ(page.Ctl<QLineEdit>(1305)->text(), UserText("6.50"));
    TypeText(page.Ctl<QLineEdit>(1561), UserText("7.25"));
    TypeText(page.Ctl<QLineEdit>(1562), QStringLiteral("1.75"));
    EXPECT_EQ(Real("VAL_OVERLAY_ZZ_UPPER"), 7.25);
    EXPECT_EQ(Real("VAL_OVERLAY_ZZ_LOWER"), 1.75);
    // The new ends, 1.75 and 7.25, still enclose 6.5, so moving them must leave the value alone.
    EXPECT_EQ(Real("VAL_OVERLAY_ZZ_CHANGE"), 6.5);
    // Shown again, the three read back as they are.
    ShowOverlay(OVERLAY_ZIGZAG);
    EXPECT_EQ(page.Ctl<QLineEdit>(1561)->text(), UserText("7.25"));
    EXPECT_EQ(page.Ctl<QLineEdit>(1562)->text(), UserText("1.75"));
    // The position is checked as well as the texts, since a lost fraction in either end or in the
    // value could shift the slider on loading, and a shifted slider could write a rounded value
    // back.
    EXPECT_EQ(page.Ctl<TrackBar>(1560)->Position(), 650);
    EXPECT_EQ(Real("VAL_OVERLAY_ZZ_CHANGE"), 6.5);
    EXPECT_EQ(Real("VAL_OVERLAY_ZZ_UPPER"), 7.25);
    EXPECT_EQ(Real("VAL_OVERLAY_ZZ_LOWER"), 1.75);
}

TEST_P(NumbersInEveryLocale, TheCandlestickRatioKeepsItsTenth)
{
    SetReal("VAL_PAT_3WS3BC_LBMM", 2.1);
    OverlayPage& page = ShowOverlay(OVERLAY_PAT);
    auto* edit = page.Ctl<QLineEdit>(1758);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), UserText("2.1"));
    TypeText(edit, UserText("2.3"));
    EXPECT_EQ(Real("VAL_PAT_3WS3BC_LBMM"), 2.3);
    TypeText(edit, QStringLiteral("2.1"));
    EXPECT_EQ(Real("VAL_PAT_3WS3BC_LBMM"), 2.1);
    // The spin is a separate control beside the edit, found by its object name, "ctl_" followed by
    // the control's id.
    auto* spin = page.findChild<CNumSpinCtrl*>(QStringLiteral("ctl_1759"));
    ASSERT_NE(spin, nullptr);
    // One step is a tenth: 2.1 goes up to 2.2, then two steps down give 2.0. The stored doubles
    // are compared without a tolerance, so a step may leave no rounding residue.
    spin->stepBy(1);
    EXPECT_EQ(edit->text(), UserText("2.2"));
    EXPECT_EQ(Real("VAL_PAT_3WS3BC_LBMM"), 2.2);
    spin->stepBy(-2);
    EXPECT_EQ(Real("VAL_PAT_3WS3BC_LBMM"), 2.0);
    EXPECT_EQ(Beeps(), 0u);
}

TEST_P(NumbersInEveryLocale, TheChartPagesPriceStepKeepsItsDecimals)
{
    // Both settings are kept per time frame; the test has to write and read the element of the
    // chart's current one, which is the one the page edits.
    const int frame = chart->GetTimeFrame();
    chart->MutablePrefs().BOOL_CHART_H_SCALE_AUTO[frame] = false;  // a price step, not a count of lines
    chart->MutablePrefs().VAL_CHART_VERT_RULING[frame] = 0.0005;
    const BookSource source = book.Source();
    // The lambda holds its own copy of the source and makes each page the host asks for.
    ControlTabPrefs host(source, [source](int index) { return MakePrefsPage(index, source); });
    ASSERT_EQ(host.Create(0, nullptr), 1);
    host.Page(PREFS_CHART)->LoadSettings(0);
    auto* step = host.Page(PREFS_CHART)->Window()->findChild<QLineEdit*>(QStringLiteral("ctl_1322"));
    ASSERT_NE(step, nullptr);
    // All four decimals must show; a format with fewer would display the step as zero.
    EXPECT_EQ(step->text(), UserText("0.0005"));
    TypeText(step, UserText("0.25"));
    EXPECT_EQ(chart->Prefs().VAL_CHART_VERT_RULING[frame], 0.25);
    TypeText(step, QStringLiteral("0.125"));
    EXPECT_EQ(chart->Prefs().VAL_CHART_VERT_RULING[frame], 0.125);
    host.Page(PREFS_CHART)->LoadSettings(0);
    EXPECT_EQ(step->text(), UserText("0.125"));
    EXPECT_EQ(Beeps(), 0u);
}

// What one page does with its decimal fields and font sizes; counts what was
// tried.
struct Tried {
    int reals = 0;
    int fonts = 0;
};

// Types a number into each usable decimal field and font size of the page, once with the locale's
// separator and once with a point, checks what is stored, then reloads the page and checks what is
// shown. Works from the page's own control table, so a field added there is tried without a change
// here.
void CheckPageNumbers(TablePage& page, Tried& tried)
{
    const std::string where = page.objectName().toStdString();
    // Asks the page's policy for its target at each call, as a handler would, and so reads the
    // place the page edits at that moment. Gives nothing when there is no target or the target
    // lacks the field.
    auto stored = [&page](const FieldRef& field) -> std::optional<FieldSlot> {
        const std::unique_ptr<Target> target = page.Policy().Acquire(Op::Handler);
        return target ? target->Slot(field) : std::nullopt;
    };
    for (const ControlSpec& spec : page.Spec().controls) {
        // Custom fields are left out because the plain store and read back tested here need not
        // hold for them.
        if (spec.kind == ControlKind::RealEdit && spec.field.IsSet() && !spec.custom) {
            auto* edit = page.Ctl<QLineEdit>(spec.id);
            // A field that is absent, disabled or without a stored value is skipped and not
            // counted; the totals at the end of the test guard against skipping too much.
            if (!edit || !edit->isEnabled() || !stored(spec.field))
                continue;
            ++tried.reals;
            // A positive lower bound lifts the test value into the allowed range: a low of 1 gives
            // 1.5. With no bound, or a low of zero or less, the value is 0.5.
            const std::optional<Bounds> bounds = KeyBounds(spec.field);
            // A half: exact in every number of decimals a page shows.
            const double value = bounds && bounds->low > 0 ? bounds->low + 0.5 : 0.5;
            const std::string classic = qrn::ClassicFormat("%.1f", value);
            for (const QString& typed : {UserText(classic.c_str()), QString::fromStdString(classic)}) {
                TypeText(edit, QStringLiteral("5"));
                TypeText(edit, typed);
                const auto slot = stored(spec.field);
                EXPECT_EQ(slot ? ReadReal(*slot) : 0.0, value)
                    << where << " " << spec.id << " typed " << typed.toStdString();
            }
            page.LoadSettings();
            EXPECT_TRUE(edit->text().contains(QString::fromStdString(qrn::UserDecimalPoint())))
                << where << " " << spec.id << " shows " << edit->text().toStdString();
            // Compared as a number and not as text, because pages differ in how many decimals they
            // show.
            EXPECT_EQ(LeadingReal(edit->text().toStdString()), value) << where << " " << spec.id << " shows "
                                                                       << edit->text().toStdString();
        } else if (spec.kind == ControlKind::FontSize) {
            auto* size = page.Ctl<QComboBox>(spec.id);
            if (!size || !size->isEnabled() || !stored(spec.field))
                continue;
            ++tried.fonts;
            for (const QString& typed : {UserText("8.5"), QStringLiteral("8.5")}) {
                size->lineEdit()->clear();
                size->lineEdit()->insert(typed);
                const auto slot = stored(spec.field);
                // The height is stored in tenths, so 8.5 becomes 85. A missing slot yields 0 and
                // fails.
                EXPECT_EQ(slot ? ReadFont(*slot).lfHeight : 0, 85) << where << " " << spec.id << " typed "
                                                                    << typed.toStdString();
            }
            page.LoadSettings();
            EXPECT_EQ(size->currentText(), UserText("8.5")) << where << " " << spec.id;
            // The list offers the size as the edit shows it.
            EXPECT_GE(size->findText(UserText("8.5")), 0) << where << " " << spec.id;
        }
    }
}

TEST_P(NumbersInEveryLocale, EveryDecimalFieldAndFontSizeOfEveryPageReadsBackWhatItStores)
{
    // The lights' Keltner fields are shown and open.
    chart->MutablePrefs().VAL_OVERLAY_RLGL_FORMULA = 4;
    chart->MutablePrefs().VAL_OVERLAY_RLGL_KLT_WHICH = 1;
    const BookSource source = book.Source();
    ControlTabPrefs host(source, [source](int index) { return MakePrefsPage(index, source); });
    ASSERT_EQ(host.Create(0, nullptr), 1);
    Tried tried;
    // The host's own pages, each tool page with a selected tool of its kind.
    for (int kind = 0; kind < TOOL_ZOOM; ++kind) {
        // A tool page edits the selected tools of its kind; without one its fields would have
        // nothing to edit and would be skipped. Kinds that have no page need no tool.
        if (ToolPageOfKind(kind))
            book.AddTool(*chart, kind, true);
    }
    for (int index = 0; index < PREFS_PAGE_COUNT; ++index) {
        host.Page(index)->LoadSettings(0);
        // Only a TablePage has a control table to walk; other pages are loaded and passed over.
        if (auto* page = dynamic_cast<TablePage*>(host.Page(index)))
            CheckPageNumbers(*page, tried);
    }
    // Each overlay's page.
    auto* overlays = dynamic_cast<ControlTabPrefsOverlays*>(host.Page(PREFS_OVERLAYS));
    ASSERT_NE(overlays, nullptr);
    for (int index = 0; index < OVERLAY_COUNT; ++index) {
        // These pages belong to the host's own overlay list, not to the one the fixture builds for
        // the single-overlay tests.
        overlays->LoadSettings(index);
        CheckPageNumbers(*overlays->Page(index), tried);
    }
    // Each study's page, the study alone on the chart.
    auto* studies = dynamic_cast<ControlTabPrefsIndicator*>(host.Page(PREFS_INDICATORS));
    ASSERT_NE(studies, nullptr);
    for (int kind = 0; kind < kRibbonKind; ++kind) {
        if (!StudyPageOfKind(kind))
            continue;
        // With the earlier study gone, window 0 loaded below is the study just added.
        chart->RemoveAllIndicatorWindows();
        CP_IndSettings* study = CP_IndSettings::Create();
        study->m_studyId = kind;
        ASSERT_TRUE(chart->AddIndicatorWindow(study));
        studies->LoadSettings(0);
        if (auto* page = dynamic_cast<TablePage*>(studies->StudyPage(kind)))
            CheckPageNumbers(*page, tried);
    }
    // Since unusable fields are skipped silently, these minimums make the test fail if the pages
    // stop offering fields to try.
    EXPECT_GE(tried.reals, 8);
    EXPECT_GE(tried.fonts, 20);
}

INSTANTIATE_TEST_SUITE_P(Locales, NumbersInEveryLocale, ::testing::ValuesIn(kNumberLocales),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             // Test names allow only letters, digits and underscores, so the
                             // encoding is cut off: a name like "xx_YY.UTF-8" becomes "xx_YY". A
                             // name without a point is kept whole. Two locales that differ only
                             // after the point would get the same name, which the test library
                             // rejects.
                             return name.substr(0, name.find('.'));
                         });

} // namespace
} // namespace prefs
