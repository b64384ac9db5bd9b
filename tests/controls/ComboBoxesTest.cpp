/*
 * Checks the combo boxes for colours, line styles, line widths and font faces by setting values,
 * sending key clicks and reading pixels from single items rendered to an image. A test that needs
 * a scripted dialog or another resolution declares that service object, then the ScopedService,
 * then the box it is meant for, so the box is built with the service in place and destroyed before
 * it goes. The font tests feed the box a made-up face list through SetFaceSource before Init, or
 * leave the source alone and so depend on the fonts of the machine they run on.
 */
#include "controls/CFontPreviewCombo.h"
#include "controls/ColorPickerCB.h"
#include "controls/LineCombos.h"
#include "controls/NamedColorTable.h"

#include "platform/framework/ColorDialogService.h"
#include "platform/framework/DisplayMetrics.h"
#include "platform/framework/Services.h"
#include "platform/gdi/ProgramFaces.h"

#include <QFontDatabase>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Repacks the image's QRgb, which has red in the high colour byte, as a COLORREF, which has red in
// the low one, so that a pixel compares directly with RGB() and SystemColor() values. Alpha is
// dropped.
COLORREF Pixel(const QImage& image, int x, int y)
{
    const QRgb p = image.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

TEST(NamedColorTable, HasTheNamedColoursInListOrder)
{
    const auto& t = NamedColorTable();
    // ASSERT rather than EXPECT: the fixed indexes below, up to 121, would read past the end of a
    // shorter table.
    ASSERT_EQ(t.size(), 122u);
    EXPECT_STREQ(t[0].name, "Black");
    EXPECT_STREQ(t[8].name, "White");
    EXPECT_EQ(t[8].color, RGB(255, 255, 255));
    EXPECT_STREQ(t[108].name, "Magenta");
    EXPECT_STREQ(t[112].name, "Fuchsia");
    // Two names share one colour, so looking up a name by colour depends on list order: Magenta at
    // 108 comes before Fuchsia at 112 and must win.
    EXPECT_EQ(t[108].color, t[112].color);
    EXPECT_STREQ(t[121].name, "LightPink");
    EXPECT_EQ(t[121].color, RGB(255, 182, 193));
    EXPECT_EQ(t[92].color, RGB(65, 105, 225)); // RoyalBlue
}

TEST(ColorPickerCB, SelectsTheFirstNamedColourOrCarriesItInCustom)
{
    ColorPickerCB combo;
    // The 122 table colours plus "Custom..." at item 0, which puts every table colour one item
    // further down: White, 8 in the table, is item 9 in the box.
    ASSERT_EQ(combo.count(), 123);
    EXPECT_EQ(combo.itemText(0), "Custom...");
    EXPECT_EQ(combo.GetSelectedColor(), RGB(255, 255, 255));

    combo.SetSelectedColor(RGB(255, 255, 255));
    EXPECT_EQ(combo.currentIndex(), 9);
    EXPECT_EQ(combo.currentText(), "White");
    combo.SetSelectedColor(RGB(255, 0, 255));
    EXPECT_EQ(combo.currentText(), "Magenta");
    // The setter returns the colour it replaces, here the Magenta set just before. RGB(1, 2, 3) is
    // not in the table, so item 0 takes it.
    const COLORREF before = combo.SetSelectedColor(RGB(1, 2, 3));
    EXPECT_EQ(before, RGB(255, 0, 255));
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(combo.GetSelectedColor(), RGB(1, 2, 3));
}

TEST(ColorPickerCB, ChoosingCustomAsksTheDialogAndAlwaysNotifies)
{
    ScriptedColorDialog dialog;
    ScopedService scope(dialog);
    ColorPickerCB combo;
    combo.show();
    combo.setFocus();
    QSignalSpy changed(&combo, &ColorPickerCB::SelChange);
    // The spy is already listening, so the count of 1 below also shows that setting a colour from
    // code sends no SelChange. Black is next to "Custom...", so a single Up reaches it.
    combo.SetSelectedColor(RGB(0, 0, 0)); // Black, item 1

    dialog.Answer(std::nullopt);
    QTest::keyClick(&combo, Qt::Key_Up);
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(combo.GetSelectedColor(), RGB(255, 255, 255)); // cancelled: white stays
    EXPECT_EQ(changed.count(), 1);

    // Moving back to Black notifies but asks no dialog. That makes three notices (Up, Down, Up)
    // against two dialog requests.
    QTest::keyClick(&combo, Qt::Key_Down);
    dialog.Answer(RGB(10, 20, 30));
    QTest::keyClick(&combo, Qt::Key_Up);
    EXPECT_EQ(combo.GetSelectedColor(), RGB(10, 20, 30));
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(dialog.Requests().size(), 2u);
}

TEST(ColorPickerCB, DrawsAFramedSwatchAndTheHighlight)
{
    ColorPickerCB combo;
    const QImage plain = combo.RenderItem(15, QSize(200, 20), false); // "Red"
    EXPECT_EQ(Pixel(plain, 10, 10), RGB(255, 0, 0));
    EXPECT_EQ(Pixel(plain, 2, 2), RGB(0, 0, 0));          // frame
    EXPECT_EQ(Pixel(plain, 21, 10), SystemColor(COLOR_WINDOW)); // right of the swatch
    EXPECT_EQ(Pixel(plain, 190, 10), SystemColor(COLOR_WINDOW));
    const QImage selected = combo.RenderItem(15, QSize(200, 20), true);
    EXPECT_EQ(Pixel(selected, 190, 10), SystemColor(COLOR_HIGHLIGHT));
    // The highlight changes the background only; the swatch must keep its true colour in a
    // selected item.
    EXPECT_EQ(Pixel(selected, 10, 10), RGB(255, 0, 0));
}

TEST(ColorPickerCB, ItemHeightFollowsTheResolution)
{
    // Built before the 120 dpi service is installed, unlike at120 below; swapping the order would
    // give both boxes the same resolution.
    ColorPickerCB at96;
    DefaultDisplayMetrics display(120);
    ScopedService scope(display);
    ColorPickerCB at120;
    const int h = at96.ItemHeight();
    EXPECT_EQ(at120.ItemHeight(), MulDiv(h - 4, 120, 96));
    // At 96 dpi the height comes back untouched, 20 and not 16. At 120 dpi 4 is taken off before
    // scaling: (20 - 4) * 1.25 = 20.
    EXPECT_EQ(ScaledItemHeight(20, 96), 20);
    EXPECT_EQ(ScaledItemHeight(20, 120), 20);
    EXPECT_EQ(ScaledItemHeight(21, 120), 21); // 17 * 1.25 = 21.25
}

TEST(LineCombos, SetAndGetByValueWithItemZeroForUnknownValues)
{
    LineStyleCombo style;
    struct Case { int value; const char* text; int got; };
    for (const Case& c : {Case{3, "Dash Dot", 3}, Case{0, "Solid", 0}, Case{7, "Solid", 0}, Case{4, "Dash Dot Dot", 4}}) {
        style.SetSelectedStyle(c.value);
        EXPECT_EQ(style.currentText(), c.text);
        EXPECT_EQ(style.GetSelectedStyle(), c.got);
    }
    LineThickCombo thick;
    // Item 0 stands for width 1, so the unknown widths 0 and 6 both read back as 1, not as the
    // value passed in.
    for (const Case& c : {Case{0, "Fine", 1}, Case{6, "Fine", 1}, Case{5, "Fat", 5}, Case{3, "Medium", 3}}) {
        thick.SetSelectedWidth(c.value);
        EXPECT_EQ(thick.currentText(), c.text);
        EXPECT_EQ(thick.GetSelectedWidth(), c.got);
    }
    thick.setCurrentIndex(-1);
    // With no item selected the width is 0, which no listed item in the cases above returns.
    EXPECT_EQ(thick.GetSelectedWidth(), 0);
    EXPECT_EQ(style.MeasureItem(0), 12);
}

TEST(LineCombos, KeysMoveTheSelectionAndSamplesStayInWindowText)
{
    LineStyleCombo style;
    style.show();
    style.setFocus();
    QTest::keyClick(&style, Qt::Key_Down);
    QTest::keyClick(&style, Qt::Key_Down);
    // PS_DOT is 2, so two Downs reach it only if a new box starts at item 0.
    EXPECT_EQ(style.GetSelectedStyle(), PS_DOT);

    LineThickCombo thick;
    const QImage selected = thick.RenderItem(4, QSize(100, 12), true); // "Fat", 5 pixels wide
    EXPECT_EQ(Pixel(selected, 50, 6), SystemColor(COLOR_WINDOWTEXT));
    // A 5 pixel line centred on row 6 of 12 reaches up to row 4, while the 1 pixel line below
    // leaves row 4 as background. This row tells the widths apart.
    EXPECT_EQ(Pixel(selected, 50, 4), SystemColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(Pixel(selected, 50, 1), SystemColor(COLOR_HIGHLIGHT));
    const QImage fine = thick.RenderItem(0, QSize(100, 12), false);
    EXPECT_EQ(Pixel(fine, 50, 6), SystemColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(Pixel(fine, 50, 4), SystemColor(COLOR_WINDOW));
    EXPECT_EQ(Pixel(fine, 1, 6), SystemColor(COLOR_WINDOW)); // the line starts 2 pixels in
}

TEST(FontPreviewCombo, OffersOnlyAllowedFacesWithTheirExactNames)
{
    const std::vector<FontFace> installed{{"Foo", true}, {"arial", true}, {"Tahoma", false}, {"Arial", true}};
    // Names match by exact case, so "arial" is dropped, and installed faces keep their order:
    // Tahoma stays ahead of Arial.
    EXPECT_EQ(FilterAllowedFaces(installed, AllowedFontFaces()),
              (std::vector<FontFace>{{"Tahoma", false}, {"Arial", true}}));
    // Liberation Mono is offered as Courier New, and after Arial although it is listed first.
    EXPECT_EQ(FilterAllowedFaces({{"Liberation Mono", true}, {"Arial", true}}, AllowedFontFaces()),
              (std::vector<FontFace>{{"Arial", true}, {"Courier New", true}}));

    CFontPreviewCombo combo;
    combo.SetFaceSource([] { return std::vector<FontFace>{{"Arial", true}, {"arial", true}, {"Foo", true}}; });
    combo.Init();
    ASSERT_EQ(combo.count(), 1);
    EXPECT_EQ(combo.itemText(0), "Arial");
    EXPECT_TRUE(combo.IsTrueType(0));
}

// An allowed face that is not installed is offered only when the program
// draws it with a face of its own that is installed; a face that only has a
// look-alike here (Caladea for Cambria, P052 for Palatino Linotype) is not.
TEST(FontPreviewCombo, AFaceMissingHereIsOfferedOnlyWhenTheProgramDrawsItWithItsOwnFace)
{
    struct Case {
        const char* what;
        std::vector<FontFace> installed;
        std::vector<FontFace> offered;
    };
    const Case cases[] = {
        {"the program's own faces",
         {{"Liberation Sans", true}, {"Liberation Serif", true}, {"Liberation Mono", true}, {"DejaVu Serif", true}},
         {{"Arial", true}, {"Courier New", true}, {"Times New Roman", true}, {"Georgia", true}}},
        {"look-alikes of other faces",
         {{"Caladea", true}, {"P052", true}, {"DejaVu Sans Mono", true}, {"Carlito", true}, {"DejaVu Sans", true}},
         {}},
        {"installed under its own name: offered once, as installed",
         {{"Arial", false}, {"Liberation Sans", true}, {"Tahoma", true}},
         {{"Arial", false}, {"Tahoma", true}}},
        {"a stand-in's scalability", {{"Liberation Mono", false}}, {{"Courier New", false}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FilterAllowedFaces(c.installed, AllowedFontFaces()), c.offered) << c.what;
        CFontPreviewCombo combo;
        // Capturing by reference is fine here because the cases array outlives the box, which is
        // rebuilt on each pass.
        combo.SetFaceSource([&c] { return c.installed; });
        combo.Init();
        std::vector<std::string> items;
        for (int i = 0; i < combo.count(); ++i)
            items.push_back(combo.itemText(i).toStdString());
        std::vector<std::string> names;
        for (const FontFace& face : c.offered)
            names.push_back(face.name);
        // Comparing whole lists also catches an extra, repeated or reordered item.
        EXPECT_EQ(items, names) << c.what;
    }
}

// On this machine: every allowed face that is neither installed under its
// own name nor drawn by the program with a face of its own is left out,
// whatever fontconfig would substitute for it.
TEST(FontPreviewCombo, AnAllowedFaceThatIsNotInstalledHereIsNotOffered)
{
    const QStringList families = QFontDatabase::families();
    std::vector<std::string> mapped;
    for (const gdi::FaceChoice& choice : gdi::ProgramFaceChoices())
        mapped.emplace_back(choice.asked);
    CFontPreviewCombo combo;
    combo.Init();
    int missing = 0;
    for (const std::string& name : AllowedFontFaces()) {
        const QString face = QString::fromStdString(name);
        // The installed check ignores case, so a face present under another spelling is skipped
        // rather than counted as missing.
        if (families.contains(face, Qt::CaseInsensitive) || std::count(mapped.begin(), mapped.end(), name))
            continue;
        ++missing;
        EXPECT_EQ(combo.findText(face, Qt::MatchExactly), -1) << name << " is offered but not installed";
    }
    // Fails on a machine where the loop skipped every face, since the test would otherwise pass
    // without checking anything.
    EXPECT_GT(missing, 0) << "every allowed face is installed here: nothing to check";
}

TEST(FontPreviewCombo, TheProgramsOwnFacesStandInForTheClassicFaces)
{
    CFontPreviewCombo combo;
    combo.Init();
    // fonts-liberation stands in for the three classic faces.
    EXPECT_GE(combo.findText("Arial", Qt::MatchExactly), 0);
    EXPECT_GE(combo.findText("Times New Roman", Qt::MatchExactly), 0);
    EXPECT_GE(combo.findText("Courier New", Qt::MatchExactly), 0);
    EXPECT_EQ(combo.findText("Liberation Sans", Qt::MatchExactly), -1);
}

TEST(FontPreviewCombo, HeightScalesWithTheResolutionAndDropDownKeepsTheControlWidth)
{
    DefaultDisplayMetrics display(120);
    ScopedService scope(display);
    CFontPreviewCombo combo;
    combo.SetFontHeight(15);
    // 15 * 120 / 96 = 18.75, rounded to 19.
    EXPECT_EQ(combo.GetFontHeight(), 19);
    combo.SetFontHeight(19); // compared with the stored, scaled value: unchanged
    EXPECT_EQ(combo.GetFontHeight(), 19);

    combo.SetPreviewStyle(CFontPreviewCombo::NAME_ONLY);
    combo.SetFaceSource([] { return std::vector<FontFace>{{"Arial", true}, {"Tahoma", true}}; });
    combo.Init();
    combo.resize(300, 24);
    EXPECT_EQ(combo.MeasureItem(0), 23);
    EXPECT_EQ(combo.DropDownWidth(), 300);

    combo.SetPreviewStyle(CFontPreviewCombo::NAME_THEN_SAMPLE, true);
    EXPECT_GT(combo.WidestName(), 0);
    EXPECT_GT(combo.WidestSample(), 0);
    // Narrower than the contents, so the list width now comes from the scroll bar, the widest name
    // and the widest sample instead of the control.
    combo.resize(20, 24);
    EXPECT_EQ(combo.DropDownWidth(), GetSystemMetrics(SM_CXVSCROLL) + combo.WidestName() + combo.WidestSample() + 35);
    combo.show();
    combo.setFocus();
    QTest::keyClick(&combo, Qt::Key_Down);
    // Down from Arial gives Tahoma, so the list and its first selection survived the change of
    // preview style.
    EXPECT_EQ(combo.currentText(), "Tahoma");
}

} // namespace
