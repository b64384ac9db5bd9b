/*
 * Lays out the volume-by-price page, with two colours, a bar count and a length slider from 0 to
 * 100. A label beside the slider shows the length as a percentage: AfterLoad fills it from the
 * stored setting, and AfterStore refreshes it from the slider once the length is stored.
 */
#include "prefs/pages/overlays/OverlayPageClasses.h"

#include "prefs/adapt/TrackBar.h"
#include "prefs/adapt/UpDownBuddy.h"
#include "prefs/pages/chart/PageLayout.h"

#include <QLabel>
#include <QLineEdit>

#include <cstdio>

namespace prefs {

namespace {

constexpr int kVolbpBars = 1827;
constexpr int kLengthText = 1828;
constexpr int kLength = 1824;

ControlList VolumeByPriceControls()
{
    // The "30%" is only a starting caption, replaced once a length is loaded or stored.
    ControlSpec lengthText;
    lengthText.id = kLengthText;
    lengthText.kind = ControlKind::Label;
    lengthText.caption = "30%";
    return Controls({{LabelText("Volume Up"), ColorCombo(1825, Key("COLOR_OVERLAY_VOLBP_VOLUME_UP")),
                      LabelText("Volume Down"), ColorCombo(1826, Key("COLOR_OVERLAY_VOLBP_VOLUME_DOWN")),
                      LabelText("Number of Bars"), IntEdit(kVolbpBars, Key("VAL_VOLBP_BAR_NUMBER"), Rule::Period),
                      LabelText("Length of Bars"), lengthText,
                      TrackBarControl(kLength, Key("VAL_VOLBP_BAR_LENGTH"), 0, 100)}});
}

// The format must take exactly one int. "%2d%%" pads 5 to " 5%", while "%d%%" gives "5%".
QString PercentText(const char* format, int value)
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return QString::fromLatin1(text);
}

} // namespace

ControlTabPrefsOverlay_VOLBP::ControlTabPrefsOverlay_VOLBP(BookSource book)
    : OverlayPage(OVERLAY_VOLBP, VolumeByPriceControls(), std::move(book))
{
}

bool ControlTabPrefsOverlay_VOLBP::OnInitDialog()
{
    // The spin control is built once, limited to 1 to 1000, and FitDesign runs after it has been
    // placed.
    if (!m_spin) {
        if (auto* bars = Ctl<QLineEdit>(kVolbpBars)) {
            m_spin = new UpDownBuddy(bars, 1, 1000, this);
            m_spin->setObjectName(QStringLiteral("ctl_1747"));
            PlaceBeside(this, bars, m_spin);
        }
        FitDesign();
    }
    return OverlayPage::OnInitDialog();
}

void ControlTabPrefsOverlay_VOLBP::AfterLoad(Target& target)
{
    if (const auto length = target.Slot(Key("VAL_VOLBP_BAR_LENGTH")))
        Ctl<QLabel>(kLengthText)->setText(PercentText("%2d%%", static_cast<int>(ReadInteger(*length))));
}

void ControlTabPrefsOverlay_VOLBP::AfterStore(int id, Target&)
{
    // Other controls leave the label alone.
    if (id == kLength)
        Ctl<QLabel>(kLengthText)->setText(PercentText("%d%%", Ctl<TrackBar>(kLength)->Position()));
}

} // namespace prefs
