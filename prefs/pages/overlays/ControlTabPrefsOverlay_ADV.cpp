/*
 * Edits two overlay periods, each through a slider and an edit bound to the same key. An edit
 * carries its own drop and repaint, while a slider just stores its value and leaves the rest to
 * AfterStore. There the other period is pushed along if the two would meet, both edits are
 * rewritten, and only then is the series dropped and the chart repainted. AfterLoad sets the
 * sliders from the stored periods.
 */
#include "prefs/pages/overlays/OverlayPageClasses.h"

#include "prefs/adapt/FieldText.h"
#include "prefs/adapt/TrackBar.h"

#include <QLineEdit>
#include <QSignalBlocker>

namespace prefs {

namespace {

constexpr int kEdit1 = 1594;
constexpr int kEdit2 = 1595;
constexpr int kSlider1 = 1638;
constexpr int kSlider2 = 1639;
constexpr int kAdvSeries = 10;

const char* const kPeriod1 = "BOOL_OVERLAY_ADV_PERIOD";
const char* const kPeriod2 = "BOOL_OVERLAY_ADV_PERIOD2";

ControlList AvedoControls()
{
    const Effect drop{{kAdvSeries}, Redraw::ActiveChart};
    // A moved slider may change the other period as well, so its overlay is not recomputed until
    // AfterStore has settled both values.
    const Effect stepsOnly{{}, Redraw::None};
    return Controls({{LabelText("Line 1"), TrackBarControl(kSlider1, Key(kPeriod1), 1, 50, stepsOnly),
                      IntEdit(kEdit1, Key(kPeriod1), Rule::Period, drop), LabelText("Line 2"),
                      TrackBarControl(kSlider2, Key(kPeriod2), 1, 50, stepsOnly),
                      IntEdit(kEdit2, Key(kPeriod2), Rule::Period, drop)},
                     PenRow(1590, 1591, 1178, Key("LOGPEN_OVERLAY_ADV_1"), "Line1"),
                     PenRow(1592, 1593, 1179, Key("LOGPEN_OVERLAY_ADV_2"), "Line2"),
                     {LabelText("Buy / Sell Arrows"),
                      DropList(1037, Key("BOOL_OVERLAY_ADV_SHOW_ARROW"), {"Not Displayed", "Displayed"}, drop),
                      ColorCombo(1015, Key("COLOR_OVERLAY_ADV_ARROW"))}});
}

// A missing slot reads as 0, the same as a stored zero.
int AdvIntOf(Target& target, const char* key)
{
    const auto slot = target.Slot(Key(key));
    return slot ? static_cast<int>(ReadInteger(*slot)) : 0;
}

void SetInt(Target& target, const char* key, int value)
{
    if (const auto slot = target.Slot(Key(key)))
        WriteInteger(*slot, value);
}

} // namespace

ControlTabPrefsOverlay_ADV::ControlTabPrefsOverlay_ADV(BookSource book)
    : OverlayPage(OVERLAY_ADV, AvedoControls(), std::move(book))
{
}

void ControlTabPrefsOverlay_ADV::AfterLoad(Target& target)
{
    const int p1 = AdvIntOf(target, kPeriod1);
    const int p2 = AdvIntOf(target, kPeriod2);
    auto* line1 = Ctl<TrackBar>(kSlider1);
    auto* line2 = Ctl<TrackBar>(kSlider2);
    line1->SetRange(1, p2 - 1);
    line1->SetPosition(p1);
    line2->SetRange(p1 + 1, 40);
    line2->SetPosition(p2);
}

void ControlTabPrefsOverlay_ADV::AfterStore(int id, Target& target)
{
    if (id != kSlider1 && id != kSlider2)
        return;
    auto* line1 = Ctl<TrackBar>(kSlider1);
    auto* line2 = Ctl<TrackBar>(kSlider2);
    // Line 1's period stays below line 2's.
    if (id == kSlider1) {
        const int p1 = line1->Position();
        const bool follow = line2->Position() <= p1;
        line2->SetRange(p1 + 1, 50);
        if (follow) {
            SetInt(target, kPeriod2, p1 + 1);
            line2->SetPosition(p1 + 1);
        }
    } else {
        const int p2 = line2->Position();
        const bool follow = line1->Position() >= p2;
        line1->SetRange(2, p2);
        if (follow) {
            SetInt(target, kPeriod1, p2 - 1);
            line1->SetPosition(p2 - 1);
        }
    }
    for (const auto& [edit, key] : {std::pair{kEdit1, kPeriod1}, std::pair{kEdit2, kPeriod2}}) {
        // Blocks the edit's signals for this pass of the loop, so the new text is not taken for
        // typing and stored again.
        const QSignalBlocker quiet(Ctl<QLineEdit>(edit));
        Ctl<QLineEdit>(edit)->setText(QString::fromStdString(IntText(AdvIntOf(target, key))));
    }
    // Done here because the sliders' own effect drops and repaints nothing; both periods are
    // stored by now.
    target.Drop(kAdvSeries);
    target.Redraw(Redraw::ActiveChart);
}

} // namespace prefs
