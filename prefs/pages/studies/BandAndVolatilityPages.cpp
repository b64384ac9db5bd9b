// %B and the bandwidth (band parameters of their own), the average true range
// and the historic volatility. No threshold level drops a series on these
// pages.
#include "prefs/pages/studies/StudyBlocks.h"
#include "prefs/pages/studies/StudyPageTables.h"

namespace prefs {

using namespace study;

namespace {

// Each number is used in two ways: as the study kind that KindKey and Thresholds take, and as the
// series that a changed period drops. A wrong number here would therefore edit one study's
// settings and drop another's series.
constexpr int kAtr = 0;
constexpr int kHvol = 6;
constexpr int kPrcb = 23;
constexpr int kBw = 24;

// Period, type, data and deviation of the bands; each drops the series.
ControlList BandParameters(const char* prefix, int series)
{
    // The prefix completes the setting names: "PRCB" gives VAL_INDICATOR_PRCB_PERIOD and "BW"
    // gives VAL_INDICATOR_BW_PERIOD.
    const std::string key = std::string("VAL_INDICATOR_") + prefix;
    // Both band pages use ids 1394 to 1397, so the prefix and the series number alone keep their
    // settings apart.
    return Controls({Period(1394, SKey(key + "_PERIOD"), "Period", series),
                     Choice(1395, SKey(key + "_TYPE"), "Type", AverageItems(), Drop(series), ListLoad::Index, true),
                     Choice(1396, SKey(key + "_DATA"), "Data", PriceItems(), Drop(series), ListLoad::Index, true),
                     Period(1397, SKey(key + "_DEVIATION"), "% Deviation", series)});
}

} // namespace

ControlList PrcbPageControls()
{
    // The display style has an empty drop list, unlike the band parameters above it: choosing
    // another style keeps the computed series.
    return Controls({BandParameters("PRCB", kPrcb),
                     Choice(1008, SKey("VAL_INDICATOR_PRCB_STYLE"), "Display as", DisplayItems(), {}),
                     Pen(1214, 1215, 1216, SKey("LOGPEN_INDICATOR_PRCB_UP"), "B +"),
                     Pen(1222, 1221, 1326, SKey("LOGPEN_INDICATOR_PRCB_DOWN"), "B -"), Thresholds(kPrcb, UnitThresholds()),
                     Arrows(kPrcb, kPrcb)});
}

ControlList BwPageControls()
{
    // The pen is found by kind number, while the band parameters go by the "BW" names.
    return Controls({BandParameters("BW", kBw), Pen(1217, 1218, 1325, KindKey("LOGPEN_INDICATOR_", kBw), "Line"),
                     Thresholds(kBw, UnitThresholds())});
}

ControlList AtrPageControls()
{
    return Controls({Period(1129, KindKey("VAL_INDICATOR_PERIOD_", kAtr), "ATR Period", kAtr),
                     Pen(1106, 1107, 1327, KindKey("LOGPEN_INDICATOR_", kAtr), "ATR"), Thresholds(kAtr, UnitThresholds())});
}

ControlList HvolPageControls()
{
    ThresholdOptions percent;
    percent.percent = true;
    // The relative scale switch names no series to drop, whereas the period drops the HVOL series.
    return Controls({Period(1073, KindKey("VAL_INDICATOR_PERIOD_", kHvol), "HVOL Period", kHvol),
                     Pen(1075, 1074, 1325, KindKey("LOGPEN_INDICATOR_", kHvol), "HVOL"),
                     {Flip(1101, SKey("BOOL_INDICATOR_RELATIVE_HVOL"), "Use Relative Scale")},
                     Thresholds(kHvol, percent)});
}

} // namespace prefs
