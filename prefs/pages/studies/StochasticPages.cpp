// The stochastics: fast, slow and the stochastic RSI. Arrow-threshold pages:
// levels 1 and 2 drop the study's series.
#include "prefs/pages/studies/StudyBlocks.h"
#include "prefs/pages/studies/StudyPageTables.h"

namespace prefs {

using namespace study;

namespace {

// Each number is the kind's position in the study table, and through KindKey it also picks the key
// suffix: KindKey("VAL_INDICATOR_PERIOD_", kSrsi) names "VAL_INDICATOR_PERIOD_SRSI". The same
// numbers are passed to Drop as series, so a changed value moves both the stored keys and the
// series dropped.
constexpr int kSrsi = 17;
constexpr int kFsto = 18;
constexpr int kSsto = 19;
constexpr int kSstoSignal = 34;  // the slow %D line, in the group of 19

// Thresholds gives levels 3 and 4 an empty effect because they are not in dropLevels. The series
// has to be set along with the levels, since its default is -1.
ThresholdOptions ArrowLevels(int series)
{
    ThresholdOptions options;
    options.percent = true;
    options.dropLevels = {1, 2};
    options.series = series;
    return options;
}

ControlList Note(const char* first)
{
    static const std::string rest = "\nThreshold 1 is used as the upper threshold.\nThreshold 2 is used as the lower "
                                    "threshold.";
    const std::string text = first + rest;
    return Text(text.c_str());
}

} // namespace

ControlList FstoPageControls()
{
    // Control ids are unique within one page only: 1095 is the period edit here but the %D colour
    // on the slow page, and 1090 is the %D style here but the %K smoothing there.
    return Controls({Period(1095, KindKey("VAL_INDICATOR_PERIOD_", kFsto), "FSTO Period", kFsto),
                     Period(1096, KindKey("VAL_INDICATOR_SMOOTHING_", kFsto), "FSTO Smoothing %D", kFsto),
                     Pen(1094, 1093, 1325, SKey("LOGPEN_INDICATOR_FSTOPK"), "%K"),
                     Pen(1092, 1090, 1178, SKey("LOGPEN_INDICATOR_FSTOPD"), "%D"),
                     Choice(1098, KindKey("VAL_INDICATOR_CALC_", kFsto), "Calculation", SmoothingItems(), Drop(kFsto)),
                     Thresholds(kFsto, ArrowLevels(kFsto)), Arrows(kFsto, kFsto),
                     Note("When calculating arrows for FSTO:")});
}

ControlList SstoPageControls()
{
    // The %D period names series 34 as the one to drop, while the period, the %K smoothing and the
    // calculation name 19.
    return Controls({Period(1089, KindKey("VAL_INDICATOR_PERIOD_", kSsto), "SSTO Period", kSsto),
                     Period(1090, KindKey("VAL_INDICATOR_KSMOOTHING_", kSsto), "Smoothing %K", kSsto),
                     Period(1091, KindKey("VAL_INDICATOR_DSMOOTHING_", kSsto), "%D", kSstoSignal),
                     Pen(1099, 1100, 1325, SKey("LOGPEN_INDICATOR_SSTOPK"), "%K"),
                     Pen(1095, 1092, 1178, SKey("LOGPEN_INDICATOR_SSTOPD"), "%D"),
                     Choice(1097, KindKey("VAL_INDICATOR_CALC_", kSsto), "Calculation", SmoothingItems(), Drop(kSsto)),
                     Thresholds(kSsto, ArrowLevels(kSsto)), Arrows(kSsto, kSsto),
                     Note("When calculating arrows for SSTO:")});
}

ControlList SrsiPageControls()
{
    // The underlying RSI period needs a key spelled out in full, because KindKey with the period
    // prefix would give the key the SRSI period above already uses.
    return Controls({Period(1086, KindKey("VAL_INDICATOR_PERIOD_", kSrsi), "SRSI Period", kSrsi),
                     Period(1126, SKey("VAL_INDICATOR_PERIOD_SRSI_RSI"), "Underlying RSI Period", kSrsi),
                     Choice(1088, KindKey("VAL_INDICATOR_CALC_", kSrsi), "Calculation", SmoothingItems(), Drop(kSrsi)),
                     Pen(1120, 1121, 1325, KindKey("LOGPEN_INDICATOR_", kSrsi), "SRSI"),
                     Thresholds(kSrsi, ArrowLevels(kSrsi)), Arrows(kSrsi, kSrsi),
                     Note("When calculating Buy/Sell arrows for SRSI:")});
}

} // namespace prefs
