/*
 * Edits the zigzag overlay's lines, font, arrows and percentage sensitivity. Most controls are
 * bound to their keys by the table, but the slider, its two ends and the value under it are
 * unbound: their handlers read and write the held chart's preferences through Setting and
 * SetSetting. The slider counts in hundredths, so a sensitivity of 2.50 is position 250. The
 * handlers do nothing while the page is loading, so that filling the controls does not write back.
 * A new end pulls the sensitivity along when it would fall outside the range.
 */
#include "prefs/pages/overlays/OverlayPageClasses.h"

#include "chart/Chart.h"
#include "platform/framework/MessageBoxService.h"
#include "platform/framework/SoundService.h"
#include "platform/framework/TextCodec.h"
#include "prefs/adapt/FieldText.h"
#include "prefs/adapt/Notify.h"
#include "prefs/adapt/TrackBar.h"

#include <QBoxLayout>
#include <QLayout>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>
#include <cmath>

namespace prefs {

namespace {

constexpr int kLower = 1562;
constexpr int kZigZagSlider = 1560;
constexpr int kUpper = 1561;
constexpr int kValue = 1305;
constexpr int kRetrace = 1306;
constexpr int kZigZagSeries = 6;

const char* const kChange = "VAL_OVERLAY_ZZ_CHANGE";
const char* const kLowerKey = "VAL_OVERLAY_ZZ_LOWER";
const char* const kUpperKey = "VAL_OVERLAY_ZZ_UPPER";

// A control without a field, which leaves loading and storing it to the page's own code.
ControlSpec Unbound(int id, ControlKind kind)
{
    ControlSpec spec;
    spec.id = id;
    spec.kind = kind;
    return spec;
}

ControlList ZigZagControls()
{
    // The empty series list means these controls only repaint the views; the arrow list further
    // down has an effect of its own that also names series 6.
    const Effect repaint{{}, Redraw::ChartViews};
    ControlSpec slider = Unbound(kZigZagSlider, ControlKind::TrackBar);
    // In hundredths, so 2.00 to 8.00; AfterLoad replaces this range with the stored ends.
    slider.minimum = 200;
    slider.maximum = 800;
    // The slider between its two ends on one row, the value under it.
    slider.sameRow = true;
    ControlSpec upper = Unbound(kUpper, ControlKind::RealEdit);
    upper.sameRow = true;
    ControlSpec count = IntEdit(1508, Key("VAL_OVERLAY_ZZ_NUM_ALT_LINES"), Rule::None, repaint);
    ControlSpec countLabel = Unbound(1510, ControlKind::Label);
    countLabel.caption = "Number of Alternative Lines";
    return Controls(
        {{HeadingText("% Change Sensitivity"), Unbound(kLower, ControlKind::RealEdit), slider, upper,
          Unbound(kValue, ControlKind::RealEdit)},
         PenRow(1303, 1304, 1325, Key("LOGPEN_OVERLAY_ZZ"), "Line", repaint),
         {LabelText("Retracements")},
         PenRow(1307, 1308, 1326, Key("LOGPEN_OVERLAY_ZZ2"), "Line", repaint),
         PenRow(1309, 1310, 1327, Key("LOGPEN_OVERLAY_ZZ3"), "Alt", repaint),
         {CheckFlip(1512, Key("BOOL_OVERLAY_SHOW_ZZ_TARGET"), 0, "Show Retracement Target", repaint),
          CheckFlip(1509, Key("BOOL_OVERLAY_SHOW_ZZ_PERC"), 0, "Show as Percent", repaint),
          CheckFlip(kRetrace, Key("BOOL_OVERLAY_SHOW_ZZ_RETRACE"), 0, "Show Retracements", repaint),
          CheckFlip(1311, Key("BOOL_OVERLAY_SHOW_ZZ_ALTRETRACE"), 0, "Show Alternative Retracements", repaint),
          countLabel, count, LabelText("Font")},
         FontGroup(Key("FONT_OVERLAY_ZZ"), Key("COLOR_OVERLAY_ZZ_FONT"), {}, repaint),
         {CheckFlip(1160, Key("VAL_OVERLAY_ZZ_SHOW_TEXT"), 0, "Show Text", repaint),
          LabelText("Buy / Sell Arrows"),
          DropList(1486, Key("VAL_OVERLAY_ZZ_SHOW_ARROW"), {"Not Displayed", "Displayed"},
                   Effect{{kZigZagSeries}, Redraw::ChartViews}),
          ColorCombo(1487, Key("COLOR_OVERLAY_ZZ_ARROW"), repaint)}});
}

QString TwoDecimals(double value) { return QString::fromStdString(FixedText(value, 2)); }

// The clamp keeps the product within the range of int before the cast, which drops any fraction:
// 2.509 becomes 250.
int Hundredths(double value) { return static_cast<int>(std::clamp(value * 100.0, -2.0e9, 2.0e9)); }

} // namespace

ControlTabPrefsOverlay_ZigZag::ControlTabPrefsOverlay_ZigZag(BookSource book)
    : OverlayPage(OVERLAY_ZIGZAG, ZigZagControls(), std::move(book))
{
    // The alternative retracements box, the line count and its label are tied to the setting that
    // the "Show Retracements" box edits.
    AddEnableRule(EnableRule{{1311, 1508, 1510}, Key("BOOL_OVERLAY_SHOW_ZZ_RETRACE"), 0, false, {kRetrace}});
}

bool ControlTabPrefsOverlay_ZigZag::OnInitDialog()
{
    // The row doubles as the mark that the layout and handlers are done; a second pass would move
    // the value and bind the handlers again.
    if (m_valueRow)
        return OverlayPage::OnInitDialog();
    // The value sits under the slider's thumb: it gets a row of its own in
    // which it is placed by hand.
    auto* value = Ctl<QLineEdit>(kValue);
    value->setEnabled(false);
    value->setFixedWidth(56);
    m_valueRow = new QWidget(value->parentWidget());
    m_valueRow->setFixedHeight(value->sizeHint().height());
    // replaceWidget hands back the layout item of the replaced widget, which the caller must
    // delete; the edit itself lives on and is moved into the new row below.
    delete Column()->replaceWidget(value, m_valueRow, Qt::FindChildrenRecursively);
    // The row is as wide as the page, so that the value can follow the thumb.
    m_valueRow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The layout that took the new row is not known here, so each row layout is tried;
    // setStretchFactor has no effect on a layout that doesn't hold the widget.
    for (int i = 0; i < Column()->count(); ++i) {
        if (auto* row = qobject_cast<QBoxLayout*>(Column()->itemAt(i)->layout()))
            row->setStretchFactor(m_valueRow, 1000);
    }
    // Changing the parent hides a widget, hence the show() after the move.
    value->setParent(m_valueRow);
    value->move(0, 0);
    value->show();
    OnEditChange(Ctl<QLineEdit>(kLower), [this] { OnLowerEnd(); });
    OnEditChange(Ctl<QLineEdit>(kUpper), [this] { OnUpperEnd(); });
    OnEditChange(value, [this] { OnValue(); });
    OnScroll(Ctl<TrackBar>(kZigZagSlider), [this] { OnSlider(); });
    FitDesign();
    return OverlayPage::OnInitDialog();
}

// Gives 0.0 when no chart is held or the key has no slot, which callers can't tell from a stored
// zero.
double ControlTabPrefsOverlay_ZigZag::Setting(const char* key)
{
    const std::shared_ptr<CChart> chart = HeldChart();
    const auto slot = chart ? ChartPrefsSlot(chart->MutablePrefs(), Key(key)) : std::nullopt;
    return slot ? ReadReal(*slot) : 0.0;
}

void ControlTabPrefsOverlay_ZigZag::SetSetting(const char* key, double value)
{
    const std::shared_ptr<CChart> chart = HeldChart();
    const auto slot = chart ? ChartPrefsSlot(chart->MutablePrefs(), Key(key)) : std::nullopt;
    // An unchanged value is not written, so the book is not marked as modified for nothing.
    if (!slot || ReadReal(*slot) == value)
        return;
    WriteReal(*slot, value);
    // Both the book source and the book it returns may be empty.
    if (PrefsBook* book = Book() ? Book()() : nullptr)
        book->SetModified();
}

void ControlTabPrefsOverlay_ZigZag::AfterLoad(Target&)
{
    // Showing the page stores nothing: the texts are written while loading.
    Ctl<QLineEdit>(kValue)->setText(TwoDecimals(Setting(kChange)));
    auto* slider = Ctl<TrackBar>(kZigZagSlider);
    // The range goes first, because a slider holds its position within the range in force: with
    // 200 to 800 still set, a sensitivity of 9.50 would stop at 800.
    slider->SetRange(Hundredths(Setting(kLowerKey)), Hundredths(Setting(kUpperKey)));
    slider->SetPosition(Hundredths(Setting(kChange)));
    Ctl<QLineEdit>(kUpper)->setText(TwoDecimals(Setting(kUpperKey)));
    Ctl<QLineEdit>(kLower)->setText(TwoDecimals(Setting(kLowerKey)));
    // Comes after the slider is set, since the value is placed from the thumb's position.
    CentreValue();
}

// Invalidates the zigzag series and clears its signal bits before the redraw, so that the views
// are not drawn from the old sensitivity.
void ControlTabPrefsOverlay_ZigZag::Recompute()
{
    const std::shared_ptr<CChart> chart = HeldChart();
    if (!chart)
        return;
    chart->MutablePrefs().InvalidateOverlay(kZigZagSeries, true);
    chart->ClearSignalBits(kSignalZigZag);
    chart->RedrawViews();
}

void ControlTabPrefsOverlay_ZigZag::OnSlider()
{
    if (!HeldChart() || IsLoading())
        return;
    const double sensitivity = Ctl<TrackBar>(kZigZagSlider)->Position() / 100.0;
    // Stored before the text changes: position 350 stores 3.5, and when the new text "3.50"
    // reaches OnValue, SetSetting finds the same number and writes nothing.
    SetSetting(kChange, sensitivity);
    Ctl<QLineEdit>(kValue)->setText(TwoDecimals(sensitivity));
    CentreValue();
    Recompute();
}

// Brings the slider and text back in line with the stored sensitivity, so the end handlers call it
// only after storing their settings and moving the slider's range.
void ControlTabPrefsOverlay_ZigZag::ShowSensitivity()
{
    auto* slider = Ctl<TrackBar>(kZigZagSlider);
    slider->SetPosition(Hundredths(Setting(kChange)));
    Ctl<QLineEdit>(kValue)->setText(TwoDecimals(Setting(kChange)));
    CentreValue();
    Recompute();
}

void ControlTabPrefsOverlay_ZigZag::OnUpperEnd()
{
    if (!HeldChart() || IsLoading())
        return;
    const double upper = LeadingReal(ToStdString(Ctl<QLineEdit>(kUpper)->text()));
    const double lower = Setting(kLowerKey);
    if (upper < lower) {
        // The edit's own notification then stores the left end as the right one.
        Ctl<QLineEdit>(kUpper)->setText(TwoDecimals(lower));
        return;
    }
    // The sensitivity follows the new end down: with 5.00 stored, an upper end of 4 first stores
    // 4.00 as the sensitivity, then as the end, and the slider's maximum becomes 400.
    if (Setting(kChange) > upper)
        SetSetting(kChange, upper);
    SetSetting(kUpperKey, upper);
    auto* slider = Ctl<TrackBar>(kZigZagSlider);
    slider->SetRange(slider->minimum(), Hundredths(upper));
    Accept(kUpper);
    ShowSensitivity();
}

void ControlTabPrefsOverlay_ZigZag::OnLowerEnd()
{
    if (!HeldChart() || IsLoading())
        return;
    const double lower = LeadingReal(ToStdString(Ctl<QLineEdit>(kLower)->text()));
    const double upper = Setting(kUpperKey);
    // A negative end is replaced by 0.00 and one above the upper end by the upper end. The
    // replaced text brings the handler back with a value that passes this test.
    if (lower < 0.0 || lower > upper) {
        Ctl<QLineEdit>(kLower)->setText(TwoDecimals(lower < 0.0 ? 0.0 : upper));
        return;
    }
    // The sensitivity follows the new end up: with 2.50 stored, a lower end of 3 raises it to
    // 3.00.
    if (lower > Setting(kChange))
        SetSetting(kChange, lower);
    SetSetting(kLowerKey, lower);
    auto* slider = Ctl<TrackBar>(kZigZagSlider);
    slider->SetRange(Hundredths(lower), slider->maximum());
    Accept(kLower);
    ShowSensitivity();
}

void ControlTabPrefsOverlay_ZigZag::OnValue()
{
    if (!HeldChart() || IsLoading())
        return;
    auto* value = Ctl<QLineEdit>(kValue);
    const double sensitivity = LeadingReal(ToStdString(value->text()));
    // Written as a negated test so that a NaN is refused along with zero and negative numbers. The
    // text "1" set here then comes back through this handler and is stored.
    if (!(sensitivity > 0.0)) {
        value->setText(QStringLiteral("1"));
        MessageBeep(MB_ICONINFORMATION);
        return;
    }
    SetSetting(kChange, sensitivity);
    Accept(kValue);
    if (const std::shared_ptr<CChart> chart = HeldChart()) {
        chart->MutablePrefs().InvalidateOverlay(kZigZagSeries, true);
        chart->RedrawViews();
    }
}

void ControlTabPrefsOverlay_ZigZag::CentreValue()
{
    auto* value = Ctl<QLineEdit>(kValue);
    if (!value || !m_valueRow)
        return;
    // Turns the thumb's centre from page into row coordinates and steps back half the edit's
    // width: a centre at 100 puts the 56 wide edit at 72.
    const int x = m_valueRow->mapFrom(this, QPoint(ThumbCentreX(), 0)).x() - value->width() / 2;
    // Under the thumb, but never beyond the row that holds it.
    value->move(std::clamp(x, 0, std::max(0, m_valueRow->width() - value->width())), 0);
}

// Asks the style where it draws the handle, as the thumb's place depends on the style's own
// margins and handle size. The option is filled by hand from the slider's state, and the result is
// in page coordinates, as CentreValue expects.
int ControlTabPrefsOverlay_ZigZag::ThumbCentreX() const
{
    auto* slider = Ctl<TrackBar>(kZigZagSlider);
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.upsideDown = slider->invertedAppearance();
    const QRect thumb = slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
    return slider->mapTo(this, QPoint(thumb.left() + thumb.width() / 2, 0)).x();
}

} // namespace prefs
