/*
 * Builds the candlestick pattern page from two tables: kFamilies with a check box per pattern
 * family, and kLimits with the number edits that belong to each. PatternControls walks both to
 * make the controls, and OnInitDialog walks kLimits again to give each edit its arrows, once,
 * before the base initialises the page. Whole numbers get a spin beside the edit, while the two
 * ratios get a spinner that takes the edit over. AfterLoad then rewrites the ratios' text with one
 * decimal.
 */
#include "prefs/pages/overlays/OverlayPageClasses.h"

#include "controls/CNumSpinCtrl.h"
#include "prefs/adapt/FieldText.h"
#include "prefs/adapt/UpDownBuddy.h"
#include "prefs/pages/chart/PageLayout.h"

#include <QBoxLayout>
#include <QLineEdit>

namespace prefs {

namespace {

// Dropped when a setting that bears on the patterns or their averages changes; settings of pure
// appearance repaint and keep the series.
constexpr int kPatSeries = 12;
constexpr int kHammerRatio = 1758;
constexpr int kStarRatio = 1763;

// The check id is also what the limits refer to, so it must match the family field of their rows.
struct Family {
    int check;
    const char* key;
    const char* caption;
};

constexpr Family kFamilies[] = {
    {1757, "BOOL_PAT_HHM_ENABLED", "Hammer / Hanging Man (H/HM)"},
    {1762, "BOOL_PAT_SHOW_SS_HAMMER", "Inverted Hammer / Shooting Star (IH/SS)"},
    {1767, "BOOL_PAT_SHOW_E_MSTAR", "Morning / Evening Star (MS/ES)"},
    {1772, "BOOL_PAT_SHOW_E_MDOJISTAR", "Morning / Evening Doji Star (MDS/EDS)"},
    {1775, "BOOL_PAT_SHOW_DARK_PIERCING", "Piercing Line / Dark Cloud (PL/DC)"},
    {1778, "BOOL_PAT_SHOW_ENGULF", "Engulfing (EG)"},
    {1781, "BOOL_PAT_SHOW_3BLACK_WHITE", "3 White Soldiers / Black Crows (3WS/3BC)"},
    {1784, "BOOL_PAT_SHOW_HARMI", "Harami (HR)"},
    {1787, "BOOL_PAT_SHOW_3OUT", "3 Outside Up / Down (3OU/3OD)"},
    {1788, "BOOL_PAT_SHOW_3IN", "3 Inside Up / Down (3IU/3ID)"},
};

// The family field holds the id of a check box, not an index. A row whose family matches none in
// kFamilies would get no edit, yet OnInitDialog would still look for one.
struct Limit {
    int family;  // the check box it follows
    int edit;
    int spin;    // 0: the ratio spins
    const char* key;
    const char* label;
    bool ratio;
};

// The hammer's ratio is kept under VAL_PAT_3WS3BC_LBMM and the soldiers' long
// body under VAL_PAT_BW_RATIO: the stored settings know them by these keys.
constexpr Limit kLimits[] = {
    {1757, kHammerRatio, 1759, "VAL_PAT_3WS3BC_LBMM", "Shadow Body Ratio", true},
    {1757, 1760, 1761, "VAL_PAT_HHM_SBMM", "Short Max Length", false},
    {1762, kStarRatio, 1764, "VAL_PAT_WICK_PERCENT", "Shadow Body Ratio", true},
    {1762, 1765, 1766, "VAL_PAT_CANDLE_LENGTH", "Short Max Length", false},
    {1767, 1768, 1769, "VAL_PAT_STAR_LENGTH", "Long Body Min Length", false},
    {1767, 1770, 1771, "VAL_PAT_STAR_MIN_LENGTH", "Short Body Max Length", false},
    {1772, 1773, 1774, "VAL_PAT_DOJI_MIN_LENGTH", "Long Body Min Length", false},
    {1775, 1776, 1777, "VAL_PAT_PIERC_LENGTH", "Long Body Min Length", false},
    {1778, 1779, 1780, "VAL_PAT_ENGULF_LENGTH", "Short Body Max Length", false},
    {1781, 1782, 1783, "VAL_PAT_BW_RATIO", "Long Body Min Length", false},
    {1784, 1785, 1786, "VAL_PAT_HARAMI_LENGTH", "Long Body Min Length", false},
    {1787, 1799, 1800, "VAL_PAT_3OU3OD_SBMM", "Short Body Max Length", false},
    {1788, 1797, 1798, "VAL_PAT_3IU3ID_LBMM", "Long Body Min Length", false},
};

// The kit's spinner for real numbers on an edit the page already made: the
// edit becomes the spinner's text, so the page's own handler of the edit
// stores what the arrows write.
class RatioSpin : public CNumSpinCtrl {
public:
    RatioSpin(QLineEdit* buddy, QWidget* parent) : CNumSpinCtrl(parent)
    {
        // The spinner takes ownership of the edit and becomes its parent, which is why the caller
        // must first put something else in the edit's place in the layout.
        setLineEdit(buddy);
        // Room for "10.0" beside the arrows.
        setMinimumWidth(buddy->fontMetrics().horizontalAdvance(QStringLiteral("00.00")) + 40);
        // One decimal fits the step of 0.1 and the text that AfterLoad writes.
        SetDecimalPlaces(1);
        SetRangeAndDelta(0.0, 10.0, 0.1);
    }
};

// Puts the limits of each family directly under its check box: 1757 is followed by the edits 1758
// and 1760, and 1788 by 1797 alone.
ControlList PatternControls()
{
    // For settings that change what is found or computed: the series is dropped and built anew.
    // The other effect, for pens, fonts and colours, leaves the series alone and redraws the
    // views.
    const Effect recompute{{kPatSeries}, Redraw::ActiveChart};
    const Effect repaint{{}, Redraw::ChartViews};
    ControlList all;
    for (const Family& family : kFamilies) {
        all.push_back(CheckRead(family.check, Key(family.key), 0, family.caption, recompute));
        for (const Limit& limit : kLimits) {
            if (limit.family != family.check)
                continue;
            all.push_back(LabelText(limit.label));
            // Ratios are real numbers and need a real edit; the length limits are whole numbers.
            all.push_back(limit.ratio ? RealEdit(limit.edit, Key(limit.key), Rule::None, recompute)
                                      : IntEdit(limit.edit, Key(limit.key), Rule::None, recompute));
        }
    }
    ControlList rest = Controls(
        {{LabelText("Highlight"), CheckFlip(1789, Key("BOOL_PAT_USE_HIGHLIGHT"), 0, "", repaint)},
         PenRow(1790, 1791, 1792, Key("PEN_OVERLAY_PAT_HIGHLIGHT"), {}, repaint),
         {LabelText("Font")},
         FontGroup(Key("FONT_OVERLAY_PAT"), Key("COLOR_OVERLAY_PAT_FONT"), {}, repaint),
         {CheckFlip(1160, Key("BOOL_PAT_SHOW_TXT"), 0, "Show Text", repaint),
          CheckFlip(1793, Key("BOOL_PAT_ABBREVIATE"), 0, "Abbreviate", repaint), LabelText("Buy / Sell Arrows"),
          DropList(1486, Key("VAL_PAT_SHOW_ARROW"), {"Not Displayed", "Displayed"}, recompute),
          ColorCombo(1487, Key("COLOR_OVERLAY_PAT_ARROW"), repaint),
          CheckRead(1794, Key("BOOL_PAT_FILTER_REV"), 0, "Invert Arrows", recompute),
          CheckRead(1795, Key("BOOL_PAT_FILTER_ONEFOR"), 0, "One Buy For Each Sell", recompute),
          LabelText("Trend Moving Averages"),
          CheckFlip(1796, Key("BOOL_PAT_SHOW_MA"), 0, "Show Moving Averages", repaint), LabelText("Average 1")},
         PenRow(1233, 1234, 1325, Key("PEN_OVERLAY_PAT_MA"), "Line", repaint),
         // A trend average of fewer than one bar cannot be computed.
         {LabelText("Period"), IntEdit(1229, Key("VAL_PAT_PERIOD_MA"), Rule::Period, recompute),
          DropList(1230, Key("VAL_PAT_TYPE_MA"), AverageTypeItems(), recompute),
          DropList(1231, Key("VAL_PAT_DATA_MA"), PriceItems(), recompute), LabelText("Average 2")},
         PenRow(1236, 1235, 1801, Key("PEN_OVERLAY_PAT_MA2"), "Line", repaint),
         {LabelText("Period"), IntEdit(1237, Key("VAL_PAT_PERIOD_MA2"), Rule::Period, recompute),
          DropList(1238, Key("VAL_PAT_TYPE_MA2"), AverageTypeItems(), recompute),
          DropList(1239, Key("VAL_PAT_DATA_MA2"), PriceItems(), recompute)}});
    all.insert(all.end(), rest.begin(), rest.end());
    return all;
}

// The limit edits are listed here by number, so a new row in kLimits is not picked up by itself
// and its edit id has to be added. New families do come along, through the loop over kFamilies.
std::vector<int> PatternLoadOrder()
{
    std::vector<int> order{1486, 1487, 1159, 1158, 1160, 1162, 1434, 1085,
                           1763, 1782, 1779, 1776, 1768, 1770, 1773, 1765, 1785, 1758, 1760, 1799, 1797};
    for (const Family& family : kFamilies)
        order.push_back(family.check);
    order.insert(order.end(), {1789, 1793, 1790, 1791, 1792, 1796, 1233, 1234, 1325, 1229, 1230, 1231,
                               1236, 1235, 1801, 1237, 1238, 1239, 1794, 1795});
    return order;
}

} // namespace

ControlTabPrefsOverlay_PAT::ControlTabPrefsOverlay_PAT(BookSource book)
    : OverlayPage(OVERLAY_PAT, PatternControls(), std::move(book), PatternLoadOrder())
{
}

bool ControlTabPrefsOverlay_PAT::OnInitDialog()
{
    // A second pass would put another set of spins on the page and wrap the ratio edits again, so
    // they are made on the first call alone.
    if (!m_spinsMade) {
        for (const Limit& limit : kLimits) {
            if (limit.ratio) {
                // The ratio's edit is the spinner's text, in the edit's place.
                auto* edit = Ctl<QLineEdit>(limit.edit);
                // The holder keeps the edit's place in the layout. Once the spinner takes the edit
                // as its child, the layout no longer holds it, and there would be nothing left to
                // replace with the spinner.
                auto* holder = new QWidget(edit->parentWidget());
                // The call returns the layout item of the replaced widget, which the caller owns
                // and must delete; the widget itself stays.
                delete Column()->replaceWidget(edit, holder, Qt::FindChildrenRecursively);
                // The parent is read before the constructor runs, so it is still the page's
                // widget; afterwards the edit's parent is the spinner.
                auto* spin = new RatioSpin(edit, edit->parentWidget());
                spin->setObjectName(QStringLiteral("ctl_%1").arg(limit.spin));
                // The spinner moves into the kept place, and the holder, now out of the layout,
                // can be deleted.
                delete Column()->replaceWidget(holder, spin, Qt::FindChildrenRecursively);
                delete holder;
                continue;
            }
            // The lengths run from 0 to 500, so 0 can be reached here, unlike with the average
            // periods below.
            auto* spin = new UpDownBuddy(Ctl<QLineEdit>(limit.edit), 0, 500, this);
            // The name carries the control id, such as ctl_1761, since the spins are not in the
            // page's table.
            spin->setObjectName(QStringLiteral("ctl_%1").arg(limit.spin));
            PlaceBeside(this, Ctl<QLineEdit>(limit.edit), spin);
        }
        // Pairs of an average's period edit and its spin. Their range starts at 1 to agree with
        // the period rule on the edits.
        for (const auto& [edit, spinId] : {std::pair{1229, 1747}, std::pair{1237, 1748}}) {
            auto* spin = new UpDownBuddy(Ctl<QLineEdit>(edit), 1, 500, this);
            spin->setObjectName(QStringLiteral("ctl_%1").arg(spinId));
            PlaceBeside(this, Ctl<QLineEdit>(edit), spin);
        }
        m_spinsMade = true;
        // Comes after the last spin, when the rows have their final contents.
        FitDesign();
    }
    return OverlayPage::OnInitDialog();
}

// Looks the key up in kLimits by the edit's id, so the odd key names stay in one place: edit 1758
// reads VAL_PAT_3WS3BC_LBMM. A stored 2 is shown as "2.0", in step with the spinner's single
// decimal.
void ControlTabPrefsOverlay_PAT::AfterLoad(Target& target)
{
    // The two ratios show one decimal.
    for (int id : {kHammerRatio, kStarRatio}) {
        for (const Limit& limit : kLimits) {
            if (limit.edit != id)
                continue;
            if (const auto slot = target.Slot(Key(limit.key)))
                Ctl<QLineEdit>(id)->setText(QString::fromStdString(FixedText(ReadReal(*slot), 1)));
        }
    }
}

} // namespace prefs
