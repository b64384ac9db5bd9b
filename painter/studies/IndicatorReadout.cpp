// The readout rows of the indicator-window legend: per study kind its name,
// its settings and its values at the current bar, each in the colour of the
// line it describes, and the scale texts the value-axis strip shows.
#include "chart/Chart.h"
#include "studies/MacdLines.h"
#include "foundation/NumberText.h"
#include "foundation/TextForms.h"
#include "painter/LegendRow.h"
#include "painter/PaintContext.h"
#include "painter/studies/IndicatorLegend.h"
#include "painter/studies/StudyDrawers.h"
#include "painter/studies/StudyPane.h"
#include "studies/IndSettings.h"

#include <algorithm>
#include <array>

namespace painter {

namespace {

// Sizes kScaleEntries and bounds the lookup in ScaleTextsOf. The kind equal to this number has a
// box name entry but no row or scale texts.
constexpr int kKindsWithRow = 26;  // kinds with a row: 0 to 25
constexpr int kRibbonAverages = 7;

// Where a kind's scale texts lie among the labels, and whether they are per cents.
struct ScaleEntries {
    int top;
    int bottom;  // -1: the text "0"
    bool percent;
};

// Indexed by study kind, so the order is fixed. Each pair must name the entries that kind's drawer
// writes: row 4, {4, 5}, is the pair at kDmiLabels, and row 16, {14, 15}, the pair at kRsiLabels.
// The last row has its top text in the higher entry.
constexpr std::array<ScaleEntries, kKindsWithRow> kScaleEntries = {{
    {29, 30, false}, {0, 1, false},   {2, 3, false},   {37, 38, false}, {4, 5, true},    {41, 42, false},
    {6, 7, true},    {43, 44, false}, {8, 9, false},   {39, 40, true},  {10, 11, false}, {35, 36, false},
    {24, 25, false}, {33, 34, false}, {12, 13, true},  {22, 23, false}, {14, 15, true},  {20, 21, true},
    {16, 17, true},  {18, 19, true},  {31, 32, false}, {27, 28, true},  {26, -1, false}, {45, 46, false},
    {47, 48, false}, {50, 49, false},
}};

// Indexed by study kind, with one name more than there are rows: the last, empty one belongs to
// the time-of-day profile.
constexpr const char* kBoxNames[] = {"ATR", "AD",  "CCI", "CMF", "DMI",  "GTR",  "HVOL", "KST", "MACD",
                                     "MFI", "MOM", "PPO", "PVO", "OBV",  "%R",   "ROC",  "RSI", "SRSI",
                                     "FSTO", "SSTO", "TRIX", "ULT", "VOL", "%B",  "BW",   "RBN", ""};

// Indexed by the volume study's compare setting, 0 to 6.
constexpr const char* kCompareNames[] = {"Previous Open", "Previous High", "Previous Low",  "Previous Close",
                                         "Current Open",  "Current High",  "Current Low"};
// Stands in for a compare setting outside the table.
constexpr int kPreviousClose = 3;
// The trading systems that follow a study.
constexpr int kMacdSystem = 5;
constexpr int kSlowStochasticSystem = 6;
constexpr int kGapAfterMark = 3;

// Builds a row item by item.
class Row {
public:
    // Holds references to the context and the study, so a Row must not outlive the call that makes
    // it.
    Row(PaintContext& context, CP_IndSettings& study, long bar) : m_context(context), m_study(study), m_bar(bar) {}

    // Reads a series at the row's bar. A study's main line has its kind as the series number;
    // companion lines such as triggers and averages have numbers from 33 up.
    double V(unsigned series) const
    {
        return m_study.GetValue(&m_context.chart, series, static_cast<int>(m_bar), -1, -1);
    }
    // Only the pen's colour is used; its width and style do not affect the text.
    Row& Add(std::string text, const LOGPEN& pen, int gap = 0) { return Add(std::move(text), pen.lopnColor, gap); }
    // Returns the row so that calls chain, which makes the order of the calls the order on screen.
    // The gap stands before this item, not after it.
    Row& Add(std::string text, COLORREF color, int gap = 0)
    {
        m_items.push_back({std::move(text), color, gap});
        return *this;
    }
    // Moves the items out, so it is the last call on a row.
    std::vector<ReadoutItem> Take() { return std::move(m_items); }

private:
    PaintContext& m_context;
    CP_IndSettings& m_study;
    long m_bar;
    std::vector<ReadoutItem> m_items;
};

// Zero counts as non-negative. NaN fails the comparison and takes the negative pen.
const LOGPEN& BySign(double v, const LOGPEN& nonNegative, const LOGPEN& negative)
{
    return v >= 0.0 ? nonNegative : negative;
}

// Rows of a name with one period and one value.
void Simple(Row& row, const char* format, int period, const LOGPEN& pen, const char* valueFormat, double value)
{
    // The first format must take one int and the second one double, since nothing here converts
    // between them.
    row.Add(FormatText(format, period), pen).Add(FormatText(valueFormat, value), pen, 3);
}

// Fills the row for one kind: the name and settings first, then the values. Fractions are
// multiplied by 100 for display, while studies kept on 0 to 100 are printed as they are. Series
// numbers are written out, so they must stay in step with those the drawers use.
void BuildRow(Row& row, PaintContext& context, const IndSettingsFields& s, int kind, long bar)
{
    switch (kind) {
    case STUDY_ATR: Simple(row, "ATR: [ %d ]", s.VAL_INDICATOR_PERIOD_ATR, s.LOGPEN_INDICATOR_ATR, "%.2f", row.V(0)); break;
    case STUDY_WAD: {
        const bool average = s.BOOL_INDICATOR_SHOW_ADMA;
        row.Add("AD: ", s.LOGPEN_INDICATOR_AD);
        if (average)
            row.Add(FormatText("ADMA: [ %d ]", s.VAL_INDICATOR_PERIOD_ADMA), s.LOGPEN_INDICATOR_ADMA, 3);
        // The values follow both names, so with the average shown a wider gap of 13 sets them
        // apart from the names.
        row.Add(FormatText("%.2f", row.V(1)), s.LOGPEN_INDICATOR_AD, average ? 13 : 3);
        if (average)
            row.Add(FormatText("%.2f", row.V(44)), s.LOGPEN_INDICATOR_ADMA, 13);
        break;
    }
    case STUDY_CCI: Simple(row, "CCI: [ %d ]", s.VAL_INDICATOR_PERIOD_CCI, s.LOGPEN_INDICATOR_CCI, "%.2f", row.V(2)); break;
    case STUDY_CMF: {
        const double v = row.V(3);
        // The brackets take one colour and the period the other, so the row shows both colours of
        // the study. The value then takes the colour of its sign.
        row.Add("CMF: [ ", s.LOGPEN_INDICATOR_CMF)
            .Add(FormatText("%d ", s.VAL_INDICATOR_PERIOD_CMF), s.LOGPEN_INDICATOR_CMF2, 3)
            .Add("]", s.LOGPEN_INDICATOR_CMF, 3)
            .Add(FormatText("%.2f", v), BySign(v, s.LOGPEN_INDICATOR_CMF2, s.LOGPEN_INDICATOR_CMF), 13);
        break;
    }
    case STUDY_DMI: {
        // An ADX period below 2 is left out of the name: 14 and 1 read "DMI: [ 14 ]", 14 and 9
        // read "ADX: [ 14 , 9 ]".
        const bool dmi = s.VAL_INDICATOR_PERIOD_DMIADX < 2;
        const std::string name = dmi ? FormatText("DMI: [ %d ]", s.VAL_INDICATOR_PERIOD_DMI)
                                     : FormatText("ADX: [ %d , %d ]", s.VAL_INDICATOR_PERIOD_DMI,
                                                  s.VAL_INDICATOR_PERIOD_DMIADX);
        // The values follow the order of the names: the main line from series 42, then DM+ from 40
        // and DM- from 41.
        row.Add(name, s.LOGPEN_INDICATOR_DMI)
            .Add("DM+", s.LOGPEN_INDICATOR_DMP, 3)
            .Add("DM-", s.LOGPEN_INDICATOR_DMN, 5)
            .Add(FormatText("%.2f%%", 100.0 * row.V(42)), s.LOGPEN_INDICATOR_DMI, 5)
            .Add(FormatText("%.2f%%", 100.0 * row.V(40)), s.LOGPEN_INDICATOR_DMP, 5)
            .Add(FormatText("%.2f%%", 100.0 * row.V(41)), s.LOGPEN_INDICATOR_DMN, 5);
        break;
    }
    case STUDY_GTR:
        row.Add("GTR: [ ", s.LOGPEN_INDICATOR_GTRUP)
            .Add(FormatText("%d , %d , %d ", s.VAL_INDICATOR_GTR_PERIOD_JAWS, s.VAL_INDICATOR_GTR_PERIOD_TEETH,
                            s.VAL_INDICATOR_GTR_PERIOD_LIPS),
                 s.LOGPEN_INDICATOR_GTRDOWN, 3)
            .Add("]", s.LOGPEN_INDICATOR_GTRUP, 3)
            .Add(FormatText("%.4f", row.V(5)), s.LOGPEN_INDICATOR_GTRUP, 5)
            .Add(FormatText("%.4f", row.V(49)), s.LOGPEN_INDICATOR_GTRUP, 5);
        break;
    case STUDY_HVOL:
        Simple(row, "HVOL: [ %d ]", s.VAL_INDICATOR_PERIOD_HVOL, s.LOGPEN_INDICATOR_HVOL, "%.2f%%", 100.0 * row.V(6));
        break;
    case STUDY_KST:
        row.Add(FormatText("KST: [ %d , %d , %d , %d ,", s.VAL_INDICATOR_KST_PERIOD1, s.VAL_INDICATOR_KST_PERIOD2,
                           s.VAL_INDICATOR_KST_PERIOD3, s.VAL_INDICATOR_KST_OFFSET4),
                s.LOGPEN_INDICATOR_KST)
            .Add(FormatText("%d", s.VAL_INDICATOR_KST_PERIOD_TRIG), s.LOGPEN_INDICATOR_KST_TRIG, 3)
            .Add("]", s.LOGPEN_INDICATOR_KST, 3)
            .Add(FormatText("%.2f", row.V(7)), s.LOGPEN_INDICATOR_KST, 5)
            .Add(FormatText("%.2f", row.V(50)), s.LOGPEN_INDICATOR_KST_TRIG, 5);
        break;
    case STUDY_MACD: {
        // The calculation setting decides which pair of series is shown, so the series numbers
        // come from DrawnMacdLines and are not fixed here.
        const studies::MacdLines drawn = studies::DrawnMacdLines(s.VAL_INDICATOR_CALC_MACD);
        // Read once, so that the printed number and the colour chosen by its sign come from the
        // same value.
        const double m = row.V(drawn.line);
        row.Add(FormatText("MACD: [ %d,%d ]", s.VAL_INDICATOR_PERIOD_MACD1, s.VAL_INDICATOR_PERIOD_MACD2),
                s.LOGPEN_INDICATOR_MACD_BULL)
            .Add("Bullish", s.LOGPEN_INDICATOR_MACD_BULL, 3)
            .Add("Bearish", s.LOGPEN_INDICATOR_MACD_BEAR, 3)
            .Add(FormatText("Trigger: [ %d ]", s.VAL_INDICATOR_PERIOD_MACDT), s.LOGPEN_INDICATOR_MACD_TRIG, 3)
            .Add(FormatText("%.4f", m), BySign(m, s.LOGPEN_INDICATOR_MACD_BULL, s.LOGPEN_INDICATOR_MACD_BEAR), 5)
            .Add(FormatText("%.4f", row.V(drawn.trigger)), s.LOGPEN_INDICATOR_MACD_TRIG, 5);
        break;
    }
    case STUDY_MFI: Simple(row, "MFI: [ %d ]", s.VAL_INDICATOR_PERIOD_MFI, s.LOGPEN_INDICATOR_MFI, "%.2f", row.V(9)); break;
    case STUDY_MOM:
        row.Add(FormatText("MOM: [ %d ]", s.VAL_INDICATOR_PERIOD_MOM), s.LOGPEN_INDICATOR_MOM)
            .Add(FormatText("MOMMA: [ %d ]", s.VAL_INDICATOR_PERIOD_MOMMA), s.LOGPEN_INDICATOR_MOMMA, 3)
            .Add(FormatText("%.4f", row.V(10)), s.LOGPEN_INDICATOR_MOM, 5)
            .Add(FormatText("%.4f", row.V(43)), s.LOGPEN_INDICATOR_MOMMA, 5);
        break;
    case STUDY_PPO:
        row.Add(FormatText("PPO: [ %d, %d, ", s.VAL_INDICATOR_PERIOD_PPO1, s.VAL_INDICATOR_PERIOD_PPO2),
                s.LOGPEN_INDICATOR_PPO)
            .Add(FormatText("%d ", s.VAL_INDICATOR_PERIOD_PPOT), s.LOGPEN_INDICATOR_PPOT, 3)
            .Add("]", s.LOGPEN_INDICATOR_PPO, 3)
            .Add(FormatText("%.2f", row.V(11)), s.LOGPEN_INDICATOR_PPO, 5)
            .Add(FormatText("%.2f", row.V(48)), s.LOGPEN_INDICATOR_PPOT, 5);
        break;
    case STUDY_PVO:
        row.Add(FormatText("PVO: [ %d, %d, ", s.VAL_INDICATOR_PERIOD_PVO1, s.VAL_INDICATOR_PERIOD_PVO2),
                s.LOGPEN_INDICATOR_PVO)
            .Add(FormatText("%d ", s.VAL_INDICATOR_PERIOD_PVO3), s.LOGPEN_INDICATOR_PVO2, 3)
            .Add("]", s.LOGPEN_INDICATOR_PVO, 3)
            .Add(FormatText("%.2f", row.V(12)), s.LOGPEN_INDICATOR_PVO, 5)
            .Add(FormatText("%.2f", row.V(47)), s.LOGPEN_INDICATOR_PVO2, 5);
        break;
    case STUDY_OBV:
        row.Add("OBV", s.LOGPEN_INDICATOR_OBV).Add(FormatFixed(row.V(13), 0), s.LOGPEN_INDICATOR_OBV, 5);
        break;
    case STUDY_WPR:
        // The name is a format string here, so "%%" prints a single per cent sign. The value is
        // already on a scale of 100 and is not multiplied.
        Simple(row, "%%R: [ %d ]", s.VAL_INDICATOR_PERIOD_PRCR, s.LOGPEN_INDICATOR_PRCR, "%.2f%%", row.V(14));
        break;
    case STUDY_ROC: Simple(row, "ROC: [ %d ]", s.VAL_INDICATOR_PERIOD_ROC, s.LOGPEN_INDICATOR_ROC, "%.2f", row.V(15)); break;
    case STUDY_RSI:
        // The RSI is kept as a fraction: 0.5 is shown as "50.00%".
        Simple(row, "RSI: [ %d ]", s.VAL_INDICATOR_PERIOD_RSI, s.LOGPEN_INDICATOR_RSI, "%.2f%%", 100.0 * row.V(16));
        break;
    case STUDY_SRSI:
        Simple(row, "SRSI: [ %d ]", s.VAL_INDICATOR_PERIOD_SRSI, s.LOGPEN_INDICATOR_SRSI, "%.2f%%", 100.0 * row.V(17));
        break;
    case STUDY_FSTO:
        // The per cent sign before K and D is passed in as an argument, so it cannot be taken for
        // part of a conversion.
        row.Add("FSTO:  ", s.LOGPEN_INDICATOR_FSTOPK)
            .Add(FormatText("%sK: [ %d ]", "%", s.VAL_INDICATOR_PERIOD_FSTO), s.LOGPEN_INDICATOR_FSTOPK, 3)
            .Add(FormatText("%sD: [ %d ]", "%", s.VAL_INDICATOR_SMOOTHING_FSTO), s.LOGPEN_INDICATOR_FSTOPD, 3)
            .Add(FormatText("%.2f%%", row.V(18)), s.LOGPEN_INDICATOR_FSTOPK, 5)
            .Add(FormatText("%.2f%%", row.V(33)), s.LOGPEN_INDICATOR_FSTOPD, 5);
        break;
    case STUDY_SSTO:
        row.Add(FormatText("SSTO: [ %d ]", s.VAL_INDICATOR_PERIOD_SSTO), s.LOGPEN_INDICATOR_SSTOPK)
            .Add(FormatText("%sK: [ %d ]", "%", s.VAL_INDICATOR_KSMOOTHING_SSTO), s.LOGPEN_INDICATOR_SSTOPK, 3)
            .Add(FormatText("%sD: [ %d ]", "%", s.VAL_INDICATOR_DSMOOTHING_SSTO), s.LOGPEN_INDICATOR_SSTOPD, 3)
            .Add(FormatText("%.2f%%", row.V(19)), s.LOGPEN_INDICATOR_SSTOPK, 5)
            .Add(FormatText("%.2f%%", row.V(34)), s.LOGPEN_INDICATOR_SSTOPD, 5);
        break;
    case STUDY_TRIX:
        row.Add(FormatText("TRIX: [ %d, ", s.VAL_INDICATOR_PERIOD_TRIX), s.LOGPEN_INDICATOR_TRIX)
            .Add(FormatText("%d ", s.VAL_INDICATOR_SIGNAL_TRIX), s.LOGPEN_INDICATOR_TRIX2, 3)
            .Add("]", s.LOGPEN_INDICATOR_TRIX, 3)
            .Add(FormatText("%.2f", row.V(20)), s.LOGPEN_INDICATOR_TRIX, 5)
            .Add(FormatText("%.2f", row.V(46)), s.LOGPEN_INDICATOR_TRIX2, 5);
        break;
    case STUDY_ULT:
        row.Add(FormatText("ULT: [ %d, %d, %d ]", s.VAL_INDICATOR_PERIOD1_ULT, s.VAL_INDICATOR_PERIOD2_ULT,
                           s.VAL_INDICATOR_PERIOD3_ULT),
                s.LOGPEN_INDICATOR_ULT)
            .Add(FormatText("%.2f%%", row.V(21)), s.LOGPEN_INDICATOR_ULT, 3);
        break;
    case STUDY_VOL: {
        const bool twoColours = s.BOOL_INDICATOR_SHOW_TWOCOLOR;
        row.Add("VOL:  ", s.LOGPEN_INDICATOR_VOLUP);
        if (twoColours) {
            // The comparison is named only with two colours on, as it describes how the second
            // colour is chosen.
            const int compare = s.VAL_INDICATOR_COMPARE_VOL;
            // Any number outside 0 to 6 falls back to "Previous Close", which keeps the index
            // inside the table.
            const char* name = kCompareNames[compare >= 0 && compare <= 6 ? compare : kPreviousClose];
            row.Add(FormatText("[ %s ]", name), s.LOGPEN_INDICATOR_VOLDOWN, 3);
        }
        const auto& bars = *context.chart.Bars();
        // The volume comes straight from the chart's bars and not through V, so the range is
        // checked here; a bar outside it shows 0.
        const double volume = bar >= 0 && bar < static_cast<long>(bars.size())
                                  ? static_cast<double>(bars[static_cast<size_t>(bar)].GetVolumeValue())
                                  : 0.0;
        // Without the comparison the gap is negative, which takes up some of the two blanks that
        // end "VOL:  ".
        row.Add(FormatFixed(volume, 0), s.LOGPEN_INDICATOR_VOLUP, twoColours ? 5 : -5);
        break;
    }
    case STUDY_PRCB: {
        const double v = row.V(23);
        // Plain text and not a format, so the per cent sign stands alone, unlike the doubled one
        // in the %R row.
        row.Add("%B: [ ", s.LOGPEN_INDICATOR_PRCB_UP)
            .Add(FormatText("%d ", s.VAL_INDICATOR_PRCB_PERIOD), s.LOGPEN_INDICATOR_PRCB_DOWN, 3)
            .Add("]", s.LOGPEN_INDICATOR_PRCB_UP, 3)
            .Add(FormatText("%.2f", v), BySign(v, s.LOGPEN_INDICATOR_PRCB_UP, s.LOGPEN_INDICATOR_PRCB_DOWN), 5);
        break;
    }
    case STUDY_BW: Simple(row, "BW: [ %d ]", s.VAL_INDICATOR_BW_PERIOD, s.LOGPEN_INDICATOR_BW, "%.2f", row.V(24)); break;
    case STUDY_RBN: {
        // The price digits become the precision of every number in the row, held to 0 to 10.
        const int d = std::clamp(context.chart.GetPriceDigits(), 0, 10);
        const COLORREF fast = s.LOGPEN_INDICATOR_RBN_FAST.lopnColor;
        const COLORREF slow = s.LOGPEN_INDICATOR_RBN_SLOW.lopnColor;
        // The sign shows how the periods grow: "+" when the increment is added, "x" when it
        // multiplies. The first value is series 25, in the fast colour.
        row.Add(FormatText("Ribbon: [%d %s %d] %.*f, ", s.VAL_INDICATOR_RBN_BASE,
                           s.BOOL_INDICATOR_RBN_ARITH_OR_GEO ? "+" : "x", s.VAL_INDICATOR_RBN_INCR_MULT, d, row.V(25)),
                fast);
        // The seven further averages are series 51 to 57. Each takes its own ribbon colour,
        // numbered from 1 because the base average has the plain fast colour.
        for (int i = 0; i < kRibbonAverages; ++i) {
            std::string text = FormatText(" %.*f", d, row.V(51 + static_cast<unsigned>(i)));
            // The first item already ends in a comma, so one follows each average except the last.
            if (i + 1 < kRibbonAverages)
                text += ", ";
            row.Add(std::move(text), RibbonPenColor(i + 1, fast, slow), 0);
        }
        break;
    }
    default:
        // A kind without a row adds nothing, and ReadoutRow then returns an empty list.
        break;
    }
}

// Whether the chart trades by the system that follows this study kind.
bool TradedByStudy(const CChart& chart, int kind)
{
    // The system is looked at only while auto-trading is on, so a system that is merely chosen
    // puts no mark on the row.
    if (!chart.IsAutoTrading())
        return false;
    const int system = chart.GetAutoTradeSystem();
    // Two kinds can carry the mark: the MACD for system 5 and the slow stochastic for system 6.
    return (kind == STUDY_MACD && system == kMacdSystem) || (kind == STUDY_SSTO && system == kSlowStochasticSystem);
}

} // namespace

// Builds the row first and adds the mark afterwards, so BuildRow needs to know nothing of trading.
// An empty row gets no mark, as there is no first item to set it before.
std::vector<ReadoutItem> ReadoutRow(PaintContext& context, CP_IndSettings& study, long bar)
{
    Row row(context, study, bar);
    BuildRow(row, context, study.m_settings, study.m_studyId, bar);
    std::vector<ReadoutItem> items = row.Take();
    if (!items.empty() && TradedByStudy(context.chart, study.m_studyId)) {
        // The mark opens the row; the study's first item follows it.
        items.front().gap = kGapAfterMark;
        // This shifts the items along, so the gap of the old first item has to be set before it,
        // while front() still means that item.
        items.insert(items.begin(), ReadoutItem{kAutoTradingMark, kAutoTradingColor, 0});
    }
    return items;
}

// Reads the texts the study's drawer left in the context, so the drawer must have run before the
// legend for them to be current.
LegendScaleTexts ScaleTextsOf(const PaintContext& context, int kind)
{
    // Kinds outside the table, -1 and the profile among them, give two empty texts.
    if (kind < 0 || kind >= kKindsWithRow)
        return {};
    const ScaleEntries& e = kScaleEntries[static_cast<size_t>(kind)];
    const auto& labels = context.values.labels;
    LegendScaleTexts texts;
    texts.top = labels[static_cast<size_t>(e.top)];
    // The volume row has -1 for its bottom entry, so no label is read and the text is "0".
    texts.bottom = e.bottom >= 0 ? labels[static_cast<size_t>(e.bottom)] : std::string("0");
    // An RSI scale stored as "100" and "0" is shown as "100%" and "0%".
    if (e.percent) {
        // An empty text (no scale to show) stays empty.
        if (!texts.top.empty())
            texts.top += "%";
        if (!texts.bottom.empty())
            texts.bottom += "%";
    }
    return texts;
}

const char* StudyBoxName(int kind)
{
    // The upper bound is inclusive, unlike the one in ScaleTextsOf, because kBoxNames has one
    // entry more than there are rows. The result points at a string literal, so the caller has
    // nothing to free.
    return kind >= 0 && kind <= kKindsWithRow ? kBoxNames[kind] : "";
}

} // namespace painter
