// Every study drawer in one table: the scale texts its window's value-axis
// strip shows, and the pixels it leaves in the window, probed in the slots of
// chosen bars: a line's colour on the row its value maps to, a histogram
// bar's fill between its value's row and the zero row (or the window's
// foot), the level lines on their rows with their labels. The series are set
// by hand: one value for most bars, a high and a low one a few bars back
// that fix a free scale, and runs of other values where a rule (colour by
// sign, growth) is probed.
#include "tests/painter/IndicatorPaintSupport.h"

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace qrn::test;

namespace {

// Sets how far back a case may reach: At takes 0 to 119 bars back. At 5 columns a bar the series
// spans 600 columns.
constexpr int kBars = 120;
constexpr long kLast = kBars - 1;
constexpr int kTick = 5;

// Pixels are compared for exact equality, so these five colours must stay distinct. If two were
// alike, a probe for one line could be satisfied by another.
constexpr COLORREF kFirst = RGB(200, 30, 30);
constexpr COLORREF kSecond = RGB(30, 30, 200);
constexpr COLORREF kThird = RGB(30, 160, 30);
constexpr COLORREF kLevel = RGB(150, 0, 150);
constexpr COLORREF kLevel2 = RGB(0, 140, 140);

// One value per bar, counted back from the newest bar.
class Values {
public:
    // Fills all the bars, so a case states only its exceptions. The flat run this leaves around a
    // probed bar keeps a line level there, and its row depends on one value alone.
    explicit Values(double most) : m_values(kBars, most) {}
    // Turns bars back into an index from the oldest bar: 10 back is index 119 - 10 = 109. `back`
    // must lie within 0 to 119, and nothing here checks it. Returning the object lets calls be
    // chained on a temporary; a later call on the same bar overwrites the earlier one.
    Values& At(int back, double v)
    {
        m_values[static_cast<size_t>(kLast - back)] = v;
        return *this;
    }
    // The bars from `newest` to `oldest` bars back.
    Values& Run(int newest, int oldest, double v)
    {
        // Both ends are included, so Run(38, 42, v) sets five bars with bar 40 in the middle. With
        // `newest` greater than `oldest` nothing is set.
        for (int back = newest; back <= oldest; ++back)
            At(back, v);
        return *this;
    }
    const std::vector<double>& Get() const { return m_values; }

private:
    std::vector<double> m_values;
};

// A window's scale as a drawer maps values to rows:
// trunc((top - v) * (H / range) + window.top + shift), H the window's height less 1 (or all of it).
struct Scale {
    // The value that lands on the window's first row.
    double top = 1.0;
    // The span from top to foot, not the value at the foot: a scale from 90 to 10 is {90, 80}. It
    // is a divisor in RowOf and must not be zero, which is why an empty Scale{} still has 1 here.
    double range = 1.0;
    // Rows added downwards after the mapping, for drawers that place their bars one row lower than
    // their level lines.
    double shift = 0.0;
    bool fullHeight = false;
};

// Puts e on the first row and -e on the last, with zero half way. `e` is the largest magnitude on
// the scale, so values from 0.8 down to -0.3 still give a span of 1.6.
Scale ZeroCentred(double e, double shift = 0.0)
{
    return Scale{e, 2.0 * e, shift, false};
}

int RowOf(const CRect& w, const Scale& s, double v)
{
    // With the height less 1, the foot value falls on the last row inside the window; with the
    // full height it falls on the row just past it.
    const double h = s.fullHeight ? w.Height() : w.Height() - 1;
    // In a window with top 0 and height 201, the value 0.6 on {1, 1} gives (1 - 0.6) * 200 = row
    // 80. Truncation means a product a hair below a whole number lands one row higher;
    // ColourOnRow's tolerance takes that up.
    return static_cast<int>(std::trunc((s.top - v) * (h / s.range) + w.top + s.shift));
}

// The foot of zero-centred histogram bars. It lies one row below where RowOf puts the value 0 on
// an unshifted scale: with top 0 and height 201 RowOf gives 100, this gives 101. The two must not
// be swapped for one another.
int ZeroRow(const CRect& w)
{
    return static_cast<int>(std::trunc(w.top + (w.Height() - 1) / 2.0 + 1.0));
}

// What a probe looks for in the slot of a bar.
enum class Drawn {
    Line,         // the colour on the value's row (one row either way), one column left of the slot's centre
    LineOverBar,  // the same at the slot's centre, where a histogram bar of the same slot lies under it
    Bar,          // the fill half way between the value's row and the zero row
    BarOnFoot,    // the fill half way between the row below the value's and the window's foot
    Nothing,      // the colour nowhere in the window
};

struct Probe {
    // Decides which of the other fields count: for Nothing only the colour matters, and the bar,
    // value and scale are ignored by the check.
    Drawn drawn;
    int back;  // bars back from the newest
    COLORREF color;
    double value;
    Scale scale;
};

// A level line: its label, and the value on the window's scale where it lies.
struct Level {
    COLORREF color;
    // The text as drawn, with its leading space; negative levels stand in parentheses, such as "
    // (50%)".
    const char* label;
    // Not always the number set in the study. A level may be set as 70 and lie at 0.7, or be given
    // on a scale of its own, such as 80 on {100, 100} for a line a fifth of the way down.
    double at;
    Scale scale;
};

// The four level settings of a study.
struct LevelSlots {
    // These point into a study's settings and own nothing, so a LevelSlots must not outlive the
    // settings it was built from. Each pointer leads to four elements.
    bool* show;
    LOGPEN* pens;
    double* levels;
    std::int32_t* percentOrValue;  // null: the study has no such choice
};

struct LevelSetting {
    double level;
    // 0 reads the level as a percentage, 1 as a value on the study's scale. What a percentage is
    // taken of differs between studies. It is not written for a study built with QRN_FIXED_LEVELS,
    // where the cases pass 0 as a filler.
    int percentOrValue;
    COLORREF color;
};

LOGPEN PenOf(COLORREF color)
{
    return LOGPEN{PS_SOLID, {1, 0}, color};
}

// Fills the slots from the first one on, in the order of the list, which may hold four settings at
// most.
void SetLevels(const LevelSlots& study, std::initializer_list<LevelSetting> settings)
{
    // All four are switched off first, so that levels shown by default cannot add lines or labels
    // to the window. An empty list therefore means a window without levels.
    for (int i = 0; i < 4; ++i)
        study.show[i] = false;
    int i = 0;
    for (const LevelSetting& s : settings) {
        study.show[i] = true;
        study.levels[i] = s.level;
        study.pens[i] = PenOf(s.color);
        // Null for the studies built with QRN_FIXED_LEVELS; writing without this test would crash
        // on them.
        if (study.percentOrValue)
            study.percentOrValue[i] = s.percentOrValue;
        ++i;
    }
}

// Pastes the study's suffix onto the four setting names, so one SetLevels serves every study with
// this naming. `fields` is expanded four times and should be a plain variable. Use this form where
// the settings have a percent-or-value choice and QRN_FIXED_LEVELS where they have none.
#define QRN_LEVELS(fields, SUFFIX)                                                                                 \
    LevelSlots                                                                                                     \
    {                                                                                                              \
        (fields).VAL_INDICATOR_SHOW_THRESH_##SUFFIX, (fields).VAL_INDICATOR_LOGPEN_THRESH_##SUFFIX,                 \
            (fields).VAL_INDICATOR_THRESH_##SUFFIX, (fields).VAL_INDICATOR_PorV_THRESH_##SUFFIX                     \
    }
#define QRN_FIXED_LEVELS(fields, SUFFIX)                                                                           \
    LevelSlots                                                                                                     \
    {                                                                                                              \
        (fields).VAL_INDICATOR_SHOW_THRESH_##SUFFIX, (fields).VAL_INDICATOR_LOGPEN_THRESH_##SUFFIX,                 \
            (fields).VAL_INDICATOR_THRESH_##SUFFIX, nullptr                                                         \
    }

// Replaces the whole series and marks it as computed in one step, so that a case cannot set values
// and forget the mark.
void Set(CP_IndSettings& study, int series, const Values& values)
{
    study.Series(series) = values.Get();
    study.SetComputed(series, true);
}

struct Case {
    const char* name;
    int kind;
    // Runs on a fresh chart before it is painted. The third argument is the second one's own
    // settings, so changes through either reach the same study.
    std::function<void(CChart&, CP_IndSettings&, IndSettingsFields&)> setup;
    const char* top;  // the strip's scale texts
    const char* bottom;
    // Each probe carries its own scale, since one window may map its parts differently, as the
    // bars and levels of the commodity channel index do.
    std::vector<Probe> probes;
    std::vector<Level> levels;
};

// Builds the rows of the table: setup, expected strip texts, probes and levels. The extremes stand
// 10, 15 or 20 bars back and the probes mostly look 30 or 40 back, so the bars that fix a scale
// stay clear of the bars whose pixels are read. Expected numbers are written out rather than
// computed from the setup, so a changed value in a setup needs its texts and scales changed too.
std::vector<Case> Cases()
{
    std::vector<Case> cases;
    // Fixed scales.
    cases.push_back({"RSI: fractions on 1 to 0, fraction levels", STUDY_RSI,
                     [](CChart&, CP_IndSettings& st, IndSettingsFields& s) {
                         s.LOGPEN_INDICATOR_RSI = PenOf(kFirst);
                         // The extremes 0.9 and 0.1 are there to show that they do not move the
                         // scale: the texts stay 100% and 0%. The level is set as 70 but lies at
                         // 0.7, in the units of the series.
                         Set(st, 16, Values(0.6).At(10, 0.9).At(20, 0.1));
                         SetLevels(QRN_FIXED_LEVELS(s, RSI), {{70, 0, kLevel}});
                     },
                     "100%", "0%",
                     {{Drawn::Line, 30, kFirst, 0.6, {1, 1}}},
                     {{kLevel, " 70%", 0.7, {1, 1}}}});
    cases.push_back({"fast stochastic: %K then %D on 100 to 0", STUDY_FSTO,
                     [](CChart&, CP_IndSettings& st, IndSettingsFields& s) {
                         s.LOGPEN_INDICATOR_FSTOPK = PenOf(kFirst);
                         s.LOGPEN_INDICATOR_FSTOPD = PenOf(kSecond);
                         // The two lines hold different values, 60 and 40, so that each colour is
                         // looked for on a row of its own.
                         Set(st, 18, Values(60).At(10, 95).At(20, 5));
                         Set(st, 33, Values(40));
                         SetLevels(QRN_FIXED_LEVELS(s, FSTO), {{80, 0, kLevel}});
                     },
                     "100%", "0%",
                     {{Drawn::Line, 30, kFirst, 60, {100, 100}}, {Drawn::Line, 30, kSecond, 40, {100, 100}}},
                     {{kLevel, " 80%", 80, {100, 100}}}});
    cases.push_back({"slow stochastic: %K then %D on 100 to 0", STUDY_SSTO,
                     [](CChart&, CP_IndSettings& st, IndSettingsFields& s) {
                         s.LOGPEN_INDICATOR_SSTOPK = PenOf(kFirst);
                         s.LOGPEN_INDICATOR_SSTOPD = PenOf(kSecond);
                         Set(st, 19, Values(70).At(10, 95).At(20, 5));
                         Set(st, 34, Values(45));
                         SetLevels(QRN_FIXED_LEVELS(s, SSTO), {{20, 0, kLevel}});
                     },
                     "100%", "0%",
                     {{Drawn::Line, 30, kFirst, 70, {100, 100}}, {Drawn::Line, 30, kSecond, 45, {100, 100}}},
                     {{kLevel, " 20%", 20, {100, 100}}}});
    cases.push_back({"Williams %R: the line on 0 to -100, texts and levels 100 to 0", STUDY_WPR,
                     [](CChart&, CP_IndSettings& st, IndSettingsFields& s) {
                         s.VAL_INDICATOR_CALC_PRCR = 0;
                         s.LOGPEN_INDICATOR_PRCR = PenOf(kFirst);
                         // The series runs from 0 down to -100, the levels from 100 down to 0. The
                         // value -30 lies 30 hundredths below the top, while level 80 lies 20
                         // hundredths below it, the row of the series value -20.
                         Set(st, 14, Values(-30).At(10, -5).At(20, -95));
                         SetLevels(QRN_FIXED_LEVELS(s, PRCR), {{80, 0, kLevel}});
                     },
                     "100%", "0%",
                     {{Drawn::Line, 30, kFirst, -30, {0, 100}}},
                     {{kLevel, " 80%", 80, {100, 100}}}});
    cases.push_back({"Ultimate Oscillator: fixed 90 to 10, scale-unit levels", STUDY_ULT,
                     [](CChart&, CP_IndSettings& st, IndSettingsFields& s) {
                         s.LOGPEN_INDICATOR_ULT = PenOf(kFirst);
                         // On {90, 80} the value 50 lies (90 - 50) / 80, half way down, and level
                         // 70 a quarter of the way down.
                         Set(st, 21, Values(50).At(10, 85).At(20, 15));
                         SetLevels(QRN_FIXED_LEVELS(s, ULT), {{70, 0, kLevel}});
                     },
                     "90%", "10%",
                     {{Drawn::Line, 30, kFirst, 50, {90, 80}}},
                     {{kLevel, " 70%", 70, {90, 80}}}});
    cases.push_back({"money flow index: fixed 100 to 0, scale-unit levels", STUDY_MFI,
                     [](CChart&, CP_IndSettings& st, IndSettingsFields& s) {
                         s.LOGPEN_INDICATOR_MFI = PenOf(kFirst);
                         Set(st, 9, Values(60).At(10, 95).At(20, 5));
                         SetLevels(QRN_FIXED_LEVELS(s, MFI), {{30, 0, kLevel}});
                     },
                     "100%", "0%",
                     {{Drawn::Line, 30, kFirst, 60, {100, 100}}},
                     {{kLevel, " 30%", 30, {100, 100}}}});
    cases.push_back({"commodity channel index: fixed +300 to -300 one row lower, standard histogram", STUDY_CCI,
                     [](CChart&, CP_IndSettings& st, IndSettingsFields& s) {
                         s.BOOL_INDICATOR_DISPAS_CCI = true;
                         s.VAL_INDICATOR_TYPE_CCI = 0;
                         s.LOGPEN_INDICATOR_CCI = PenOf(kFirst);
                         // Bar 30 is positive and bar 40 negative, and both are expected in the
                         // one pen's colour. 150 lies (300 - 150) / 600, a quarter of the way
                         // down, -150 three quarters. The bars carry a shift of one row; the level
                         // at 100 does not.
                         Set(st, 2, Values(150).Run(38, 42, -150));
                         SetLevels(QRN_LEVELS(s, CCI), {{100, 1, kLevel}});
                     },
                     "300", "(300)",
                     {{Drawn::Bar, 30, kFirst, 150, {300, 600, 1}}, {Drawn::Bar, 40, kFirst, -150, {300, 600, 1}}},
                     {{kLevel, " 100.00", 100, {300, 600}}}});
    // Fraction scales.
    cases.push_back({"historic volatility: relative scale in whole per cents, fraction levels", STUDY_HVOL,
                     [](CChart&, CP_IndSettings& st, IndSettingsFields& s) {
                         s.BOOL_INDICATOR_RELATIVE_HVOL = true;
                         s.LOGPEN_INDICATOR_HVOL = PenOf(kFirst);
                         // The extremes 0.5 and 0.1 become the ends of the scale, so 0.3 lies half
                         // way down. Level 20 means 0.2 and lies three quarters down.
                         Set(st, 6, Values(0.3).At(10, 0.5).At(20, 0.1));
                         SetLevels(QRN_FIXED_LEVELS(s, HVOL), {{20, 0, kLevel}});
                     },
                     "50%", "10%",
                     {{Drawn::Line, 30, kFirst, 0.3, {0.5, 0.4}}},
                     {{kLevel, " 20%", 0.2, {0.5, 0.4}}}});
    cases.push_back({"historic volatility: fixed 1 to 0", STUDY_HVOL,
                     [](CChart&, CP_IndSettings& st, IndSettingsFields& s) {
                         s.BOOL_INDICATOR_RELATIVE_HVOL = false;
                         s.LOGPEN_INDICATOR_HVOL = PenOf(kFirst);
                         // The same series as in the relative case, so only the flag accounts for
                         // the different texts and rows: 0.3 now lies 0.7 of the way down.
                         Set(st, 6, Values(0.3).At(10, 0.5).At(20, 0.1));
                         SetLevels(QRN_FIXED_LEVELS(s, HVOL), {{50, 0, kLevel}});
                     },
                     "100%", "0%",
                     {{Drawn::Line, 30, kFirst, 0.3, {1, 1}}},
                     {{kLevel, " 50%", 0.5, {1, 1}}}});
    cases.push_back({"directional movement: ADX, DM+ and DM- on 1 to 0", STUDY_DMI,
                     [](CChart&, CP_IndSettings& st, IndSettingsFields& s) {
                         // With the relative scale off, the texts stay 100% and 0% although the
                         // series only hold 0.15 to 0.5.
                         s.BOOL_INDICATOR_RELATIVE_DMI = false;
                         s.LOGPEN_INDICATOR_DMI = PenOf(kFirst);
                         s.LOGPEN_INDICATOR_DMP = PenOf(kSecond);
                         s.LOGPEN_INDICATOR_DMN = PenOf(kThird);
                         Set(st, 42, Values(0.5));
                         Set(st, 40, Values(0.3));
                         Set(st, 41, Values(0.15));
                         SetLevels(QRN_FIXED_LEVELS(s, DMI), {{80, 0, kLevel}});
                     },
                     "100%", "0%",
                     {{Drawn::Line, 30, kFirst, 0.5, {1, 1}},
                      {Drawn::Line, 30, kSecond, 0.3, {1, 1}},
                      {Drawn::Line, 30, kThird, 0.15, {1, 1}}},
                     {{kLevel, " 80%", 0.8, {1, 1}}}});
    cases.push_back({"Stochastic RSI: the range in view", STUDY_SRSI,
                     [](CChart&, CP_IndSettings& st, IndSettingsFields& s) {
                         s.LOGPEN_INDICATOR_SRSI = PenOf(kFirst);
                         // The ends come from bars 10 and 20: 0.8 at the top and a span of 0.8 -
                         // 0.2 = 0.6, which puts 0.5 half way down.
                         Set(st, 17, Values(0.5).At(10, 0.8).At(20, 0.2));
                         SetLevels(QRN_FIXED_LEVELS(s, SRSI), {{70, 0, kLevel}});
                     },
                     "80%", "20%",
                     {{Drawn::Line, 30, kFirst, 0.5, {0.8, 0.6}}},
                     {{kLevel, " 70%", 0.7, {0.8, 0.6}}}});
    // Free-scale lines.
    cases.push_back({"accumulation/distribution: the average counts, window-percent and value levels", STUDY_WAD,
                     [](CChart&, CP_IndSettings& st, IndSettingsFields& s) {
                         s.BOOL_INDICATOR_SHOW_ADMA = true;
                         s.LOGPEN_INDICATOR_AD = PenOf(kFirst);
                         s.LOGPEN_INDICATOR_ADMA = PenOf(kSecond);
                         Set(st, 1, Values(50).At(10, 80).At(20, 20));
                         // The average's 90 exceeds the line's highest value of 80, so a top of
                         // 90.00 shows that it counts. The foot of 20 comes from the line itself,
                         // giving a span of 70.
                         Set(st, 44, Values(40).At(15, 90));
                         SetLevels(QRN_LEVELS(s, AD), {{20, 0, kLevel}, {60, 1, kLevel2}});
                     },
                     "90.00", "20.00",
                     {{Drawn::Line, 30, kFirst, 50, {90, 70}}, {Drawn::Line, 30, kSecond, 40, {90, 70}}},
                     // 20 per cent of the height below the top, reading 80%; the value 60.
                     {{kLevel, " 80%", 80, {100, 100}}, {kLevel2, " 60.00", 60, {90, 70}}}});
    cases.push_back({"rate of change: value levels a hundredth, peak-percent levels", STUDY_ROC,
                     [](CChart&, CP_IndSettings& st, IndSettingsFields& s) {
                         s.LOGPEN_INDICATOR_ROC = PenOf(kFirst);
                         // The highest value is 0.05 and the lowest -0.10, so the span is 0.15 and
                         // the value 0.02 lies a fifth of the way down.
                         Set(st, 15, Values(0.02).At(10, 0.05).At(20, -0.10));
                         SetLevels(QRN_LEVELS(s, ROC), {{3, 1, kLevel}, {-50, 0, kLevel2}});
                     },
                     "0.05", "-0.10",
                     {{Drawn::Line, 30, kFirst, 0.02, {0.05, 0.15}}},
                     // 3 lies at 0.03; -50% of S = |0.05 - 0.15| lies at -0.05.
                     {{kLevel, " 3", 0.03, {0.05, 0.15}}, {kLevel2, " (50%)", -0.05, {0.05, 0.15}}}});
    cases.push_back({"volume oscillator: both lines count, value levels", STUDY_PVO,
                     [](CChart&, CP_IndSettings& st, IndSettingsFields& s) {
                         s.LOGPEN_INDICATOR_PVO = PenOf(kFirst);
                         s.LOGPEN_INDICATOR_PVO2 = PenOf(kSecond);
                         Set(st, 12, Values(10).At(10, 30));
                         // Each series supplies one end: 30 comes from the first and -10 from the
                         // second. Leaving either out of the scale would change a text.
                         Set(st, 47, Values(5).At(20, -10));
                         SetLevels(QRN_LEVELS(s, PVO), {{20, 1, kLevel}});
                     },
                     "30.00", "-10.00",
                     {{Drawn::Line, 30, kFirst, 10, {30, 40}}, {Drawn::Line, 30, kSecond, 5, {30, 40}}},
                     {{kLevel, " 20.00", 20, {30, 40}}}});
    cases.push_back({"price oscillator: both lines count, peak-percent levels", STUDY_PPO,
                     [](CChart&, CP_IndSettings& st, IndSettingsFields& s) {
                         s.LOGPEN_INDICATOR_PPO = PenOf(kFirst);
                         s.LOGPEN_INDICATOR_PPOT = PenOf(kSecond);
                         Set(st, 11, Values(1).At(10, 2).At(20, -2));
                         Set(st, 48, Values(0.5));
                         SetLevels(QRN_LEVELS(s, PPO), {{-50, 0, kLevel}});
                     },
                     "2.00", "-2.00",
                     {{Drawn::Line, 30, kFirst, 1, {2, 4}}, {Drawn::Line, 30, kSecond, 0.5, {2, 4}}},
                     // S = |2 - 4| = 2: -50% lies at -1.
                     {{kLevel, " (50%)", -1, {2, 4}}}});
    cases.push_back({"average true range: value levels", STUDY_ATR,
                     [](CChart&, CP_IndSettings& st, IndSettingsFields& s) {
                         s.LOGPEN_INDICATOR_ATR = PenOf(kFirst);
                         // The scale runs from 3 to 1, so the value 2 lies half way down and the
                         // level 2.5 a quarter.
                         Set(st, 0, Values(2).At(10, 3).At(20, 1));
                         SetLevels(QRN_LEVELS(s, ATR), {{2.5, 1, kLevel}});
                     },
                     "3.00", "1.00",
                     {{Drawn::Line, 30, kFirst, 2, {3, 2}}},
                     {{kLevel, " 2.50", 2.5, {3, 2}}}});
    cases.push_back({"on balance volume: whole magnitudes, value levels without decimals", STUDY_OBV,
                     [](CChart&, CP_IndSettings& st, IndSettingsFields& s) {
                         s.LOGPEN_INDICATOR_OBV = PenOf(kFirst);
                         // The fractions tell cutting from rounding: -1500.7 must read -1500, not
                         // -1501. They still count in the scale, whose span is 2500000.9 + 1500.7
                         // = 2501601.6.
                         Set(st, 13, Values(500000).At(10, 2500000.9).At(20, -1500.7));
                         SetLevels(QRN_LEVELS(s, OBV), {{1500000, 1, kLevel}});
                     },
                     "2.5 M", "-1500",
                     {{Drawn::Line, 30, kFirst, 500000, {2500000.9, 2501601.6}}},
                     {{kLevel, " 1500000", 1500000, {2500000.9, 2501601.6}}}});
    cases.push_back({"bandwidth: lines at the values, texts and value levels ten times them", STUDY_BW,
                     [](CChart&, CP_IndSettings& st, IndSettingsFields& s) {
                         s.LOGPEN_INDICATOR_BW = PenOf(kFirst);
                         // The factor of ten applies to the texts and the level setting, not to
                         // the line: 0.5 reads 5.00 and the level 3 lies at 0.3, while the probe
                         // maps 0.2 as it is.
                         Set(st, 24, Values(0.2).At(10, 0.5).At(20, 0.1));
                         SetLevels(QRN_LEVELS(s, BW), {{3, 1, kLevel}});
                     },
                     "5.00", "1.00",
                     {{Drawn::Line, 30, kFirst, 0.2, {0.5, 0.4}}},
                     {{kLevel, " 3.00", 0.3, {0.5, 0.4}}}});
    // Zero-centred scales.
    cases.push_back({"MACD: histogram by sign, the trigger over the bars", STUDY_MACD,
                     [](CChart&, CP_IndSettings& st, IndSettingsFields& s) {
                         s.VAL_INDICATOR_CALC_MACD = 0;
                         s.VAL_INDICATOR_STYLE_MACD = 0;
                         s.BOOL_COLOR_MOVEMENT_MACD = false;
                         s.BOOL_INDICATOR_SHOW_TRIG_MACD = true;
                         s.LOGPEN_INDICATOR_MACD_BULL = PenOf(kFirst);
                         s.LOGPEN_INDICATOR_MACD_BEAR = PenOf(kSecond);
                         s.LOGPEN_INDICATOR_MACD_TRIG = PenOf(kThird);
                         // The largest magnitude, 1.0, sets both ends. The run of -0.5 gives bar
                         // 40 the other sign and so the other pen. The trigger's 0.2 lies inside
                         // bar 30, which reaches from 0 to 0.5, so it is probed over the bar.
                         Set(st, 38, Values(0.5).At(10, 1.0).Run(38, 42, -0.5));
                         Set(st, 39, Values(0.2));
                         // Half of the peak, given on a scale from 100 to -100: (100 - 50) / 200
                         // is a quarter of the way down, the row of the value 0.5.
                         SetLevels(QRN_LEVELS(s, MACD), {{50, 0, kLevel}});
                     },
                     "1.00", "(1.00)",
                     {{Drawn::Bar, 30, kFirst, 0.5, ZeroCentred(1.0)},
                      {Drawn::Bar, 40, kSecond, -0.5, ZeroCentred(1.0)},
                      {Drawn::LineOverBar, 30, kThird, 0.2, ZeroCentred(1.0)}},
                     {{kLevel, " 50%", 50, {100, 200}}}});
    cases.push_back({"momentum: histogram, the average over the bars", STUDY_MOM,
                     [](CChart&, CP_IndSettings& st, IndSettingsFields& s) {
                         s.VAL_INDICATOR_STYLE_MOM = 0;
                         s.BOOL_INDICATOR_SHOW_MOMMA = true;
                         s.LOGPEN_INDICATOR_MOM = PenOf(kFirst);
                         s.LOGPEN_INDICATOR_MOMMA = PenOf(kSecond);
                         // The low of -3 is smaller in magnitude than 4, so the foot is -4 and not
                         // -3. The value level -3 lies (4 + 3) / 8 = 0.875 of the way down.
                         Set(st, 10, Values(2).At(10, 4).At(20, -3));
                         Set(st, 43, Values(1).At(15, 6));  // the average counts not for the scale
                         SetLevels(QRN_LEVELS(s, MOM), {{-3, 1, kLevel}});
                     },
                     "4.00", "(4.00)",
                     {{Drawn::Bar, 30, kFirst, 2, ZeroCentred(4)}, {Drawn::LineOverBar, 30, kSecond, 1, ZeroCentred(4)}},
                     {{kLevel, " (3.00)", -3, ZeroCentred(4)}}});
    cases.push_back({"TRIX: histogram, the signal over the bars and not in the scale", STUDY_TRIX,
                     [](CChart&, CP_IndSettings& st, IndSettingsFields& s) {
                         s.VAL_INDICATOR_STYLE_TRIX = 0;
                         s.LOGPEN_INDICATOR_TRIX = PenOf(kFirst);
                         s.LOGPEN_INDICATOR_TRIX2 = PenOf(kSecond);
                         Set(st, 20, Values(0.4).At(10, 0.8).At(20, -0.8));
                         // The 2.0 lies far outside the scale on purpose: if the signal counted,
                         // the texts would read 2.00 and not 0.80.
                         Set(st, 46, Values(0.2).At(15, 2.0));
                         SetLevels(QRN_LEVELS(s, TRIX), {{-50, 0, kLevel}});
                     },
                     "0.80", "(0.80)",
                     {{Drawn::Bar, 30, kFirst, 0.4, ZeroCentred(0.8)},
                      {Drawn::LineOverBar, 30, kSecond, 0.2, ZeroCentred(0.8)}},
                     {{kLevel, " (50%)", -50, {100, 200}}}});
    cases.push_back({"Chaikin money flow: histogram, the first colour below zero", STUDY_CMF,
                     [](CChart&, CP_IndSettings& st, IndSettingsFields& s) {
                         s.VAL_INDICATOR_STYLE_CMF = 0;
                         s.LOGPEN_INDICATOR_CMF = PenOf(kFirst);
                         s.LOGPEN_INDICATOR_CMF2 = PenOf(kSecond);
                         // The pens are the other way round from most studies here: the positive
                         // bar 30 must show the second colour and the negative bar 40 the first.
                         Set(st, 3, Values(0.2).At(10, 0.5).Run(38, 42, -0.2));
                         SetLevels(QRN_LEVELS(s, CMF), {{0.4, 1, kLevel}});
                     },
                     "0.50", "(0.50)",
                     {{Drawn::Bar, 30, kSecond, 0.2, ZeroCentred(0.5)}, {Drawn::Bar, 40, kFirst, -0.2, ZeroCentred(0.5)}},
                     {{kLevel, " 0.40", 0.4, ZeroCentred(0.5)}}});
    cases.push_back({"Chaikin money flow: line, the segment's colour by the sign at its right end", STUDY_CMF,
                     [](CChart&, CP_IndSettings& st, IndSettingsFields& s) {
                         s.VAL_INDICATOR_STYLE_CMF = 1;
                         s.LOGPEN_INDICATOR_CMF = PenOf(kFirst);
                         s.LOGPEN_INDICATOR_CMF2 = PenOf(kSecond);
                         // Bar 40 has two equal neighbours on either side, so the segments that
                         // meet there have the same sign at both ends and the probe is clear of
                         // the change of colour.
                         Set(st, 3, Values(0.2).At(10, 0.5).Run(38, 42, -0.2));
                         SetLevels(QRN_LEVELS(s, CMF), {});
                     },
                     "0.50", "(0.50)",
                     {{Drawn::Line, 30, kSecond, 0.2, ZeroCentred(0.5)}, {Drawn::Line, 40, kFirst, -0.2, ZeroCentred(0.5)}},
                     {}});
    cases.push_back({"%B: histogram, the first colour at or above zero", STUDY_PRCB,
                     [](CChart&, CP_IndSettings& st, IndSettingsFields& s) {
                         s.VAL_INDICATOR_PRCB_STYLE = 0;
                         s.LOGPEN_INDICATOR_PRCB_UP = PenOf(kFirst);
                         s.LOGPEN_INDICATOR_PRCB_DOWN = PenOf(kSecond);
                         // The 1.2 fixes the ends at 1.2 and -1.2. The 40 per cent level lies at
                         // (100 - 40) / 200 = 0.3 of the way down, the row of the value 0.48.
                         Set(st, 23, Values(0.5).At(10, 1.2).Run(38, 42, -0.6));
                         SetLevels(QRN_LEVELS(s, PRCB), {{40, 0, kLevel}});
                     },
                     "1.20", "(1.20)",
                     {{Drawn::Bar, 30, kFirst, 0.5, ZeroCentred(1.2)}, {Drawn::Bar, 40, kSecond, -0.6, ZeroCentred(1.2)}},
                     {{kLevel, " 40%", 40, {100, 200}}}});
    cases.push_back({"%B: line, the segment's colour by the sign at its right end", STUDY_PRCB,
                     [](CChart&, CP_IndSettings& st, IndSettingsFields& s) {
                         s.VAL_INDICATOR_PRCB_STYLE = 1;
                         s.LOGPEN_INDICATOR_PRCB_UP = PenOf(kFirst);
                         s.LOGPEN_INDICATOR_PRCB_DOWN = PenOf(kSecond);
                         // The same values as in the histogram case, with the same colours by
                         // sign, now looked for on the line's row.
                         Set(st, 23, Values(0.5).At(10, 1.2).Run(38, 42, -0.6));
                         SetLevels(QRN_LEVELS(s, PRCB), {});
                     },
                     "1.20", "(1.20)",
                     {{Drawn::Line, 30, kFirst, 0.5, ZeroCentred(1.2)}, {Drawn::Line, 40, kSecond, -0.6, ZeroCentred(1.2)}},
                     {}});
    cases.push_back({"Know Sure Thing: line with its trigger, texts and value levels ten times the values", STUDY_KST,
                     [](CChart&, CP_IndSettings& st, IndSettingsFields& s) {
                         s.VAL_INDICATOR_KST_DRAWN_TYPE = 1;
                         s.LOGPEN_INDICATOR_KST = PenOf(kFirst);
                         s.LOGPEN_INDICATOR_KST_TRIG = PenOf(kSecond);
                         // The texts are ten times the extremes, 0.26 as 2.60 and -0.1 as -1.00,
                         // and the ends are not made symmetrical. The span for the rows stays in
                         // series units: 0.26 + 0.1 = 0.36.
                         Set(st, 7, Values(0.1).At(10, 0.26).At(20, -0.1));
                         Set(st, 50, Values(0.05));
                         SetLevels(QRN_LEVELS(s, KST), {{2, 1, kLevel}});
                     },
                     "2.60", "-1.00",
                     {{Drawn::Line, 30, kFirst, 0.1, {0.26, 0.36}}, {Drawn::Line, 30, kSecond, 0.05, {0.26, 0.36}}},
                     {{kLevel, " 2.00", 0.2, {0.26, 0.36}}}});
    cases.push_back({"Gator: back-to-back bars one row lower, coloured by growth", STUDY_GTR,
                     [](CChart&, CP_IndSettings& st, IndSettingsFields& s) {
                         s.LOGPEN_INDICATOR_GTRUP = PenOf(kFirst);
                         s.LOGPEN_INDICATOR_GTRDOWN = PenOf(kSecond);
                         // Bar 30 rises to 0.6 from 0.4 on the bar before it and takes the colour
                         // for growth. The lower series is flat at -0.3, so its bar in the same
                         // slot takes the other colour. The two bars lie on opposite sides of
                         // zero, so both can be probed in one slot.
                         Set(st, 5, Values(0.4).At(10, 0.8).At(30, 0.6));
                         Set(st, 49, Values(-0.3));
                         // The level lies on the unshifted scale, although the bars are one row
                         // lower. Its label has two decimals where the strip texts have four.
                         SetLevels(QRN_LEVELS(s, GTR), {{0.2, 1, kLevel}});
                     },
                     "0.8000", "(0.8000)",
                     {{Drawn::Bar, 30, kFirst, 0.6, ZeroCentred(0.8, 1)}, {Drawn::Bar, 30, kSecond, -0.3, ZeroCentred(0.8, 1)}},
                     {{kLevel, " 0.20", 0.2, ZeroCentred(0.8)}}});
    // Volume, ribbon and the time-of-day profile.
    cases.push_back({"volume: histogram from the row below the volume to the foot, percent levels from the foot",
                     STUDY_VOL,
                     [](CChart& chart, CP_IndSettings&, IndSettingsFields& s) {
                         s.VAL_INDICATOR_DISPAS_VOL = 0;
                         s.BOOL_INDICATOR_SHOW_TWOCOLOR = false;
                         s.LOGPEN_INDICATOR_VOLUP = PenOf(kFirst);
                         s.LOGPEN_INDICATOR_VOLDOWN = PenOf(kSecond);
                         // Volume is read from the price bars, not from a study series, so this
                         // case writes into the chart's own bars. The one bar of 1000000 sets the
                         // top, and 400000 lies 0.6 of the way down.
                         auto bars = chart.Bars();
                         for (PriceBar& bar : *bars)
                             bar.SetVolume(400000);
                         (*bars)[static_cast<size_t>(kLast - 10)].SetVolume(1000000);
                         // Counted from the foot up: 90 per cent lies a tenth of the height below
                         // the top.
                         SetLevels(QRN_LEVELS(s, VOL), {{90, 0, kLevel}});
                     },
                     "1.0 M", "0",
                     {{Drawn::BarOnFoot, 30, kFirst, 400000, {1000000, 1000000}}},
                     {{kLevel, " 90%", 90, {100, 100}}}});
    cases.push_back({"ribbon: eight lines fast to slow on the full height, the foot a price unit lower", STUDY_RBN,
                     [](CChart& chart, CP_IndSettings& st, IndSettingsFields& s) {
                         // Two digits make the price unit 0.01, and the foot lies one unit below
                         // the lowest value: 98 - 0.01 = 97.99. The span is therefore 110 - 97.99
                         // = 12.01.
                         chart.SetPriceDigits(2);
                         s.BOOL_INDICATOR_RBN_SCALED = true;
                         s.LOGPEN_INDICATOR_RBN_FAST = PenOf(kFirst);
                         s.LOGPEN_INDICATOR_RBN_SLOW = PenOf(kSecond);
                         Set(st, 25, Values(100).At(20, 98));
                         // The six lines between the fast one in series 25 and the slow one in
                         // series 57 go into series 51 to 56, at 101 to 106. They stay inside the
                         // scale, and only the two outer lines are probed.
                         for (int k = 1; k <= 6; ++k)
                             Set(st, 50 + k, Values(100 + k));
                         Set(st, 57, Values(107).At(10, 110));
                     },
                     "110.00", "97.99",
                     {{Drawn::Line, 30, kFirst, 100, {110, 12.01, 0, true}},
                      {Drawn::Line, 30, kSecond, 107, {110, 12.01, 0, true}}},
                     {}});
    cases.push_back({"time-of-day profile: nothing on a daily chart", STUDY_PROFILE,
                     [](CChart&, CP_IndSettings& st, IndSettingsFields& s) {
                         s.LOGPEN_INDICATOR_FSTOPK = PenOf(kFirst);
                         // The series holds values and a pen is set, so an empty window cannot be
                         // put down to missing data. The empty texts match what StripTexts returns
                         // when no text is found in the strip.
                         Set(st, 26, Values(3));
                     },
                     "", "",
                     {{Drawn::Nothing, 0, kFirst, 0, {}}},
                     {}});
    return cases;
}

class StudyDrawerTable : public IndicatorPaint {
protected:
    // The texts written into the top and bottom rows of the window's value-axis strip.
    static std::pair<std::string, std::string> StripTexts(const CRecordingDC& dc, const CRect& axis, const CRect& w)
    {
        // Both texts start empty and stay so when nothing is drawn in the strip. If several texts
        // fall on the same end, the last one drawn is returned.
        std::pair<std::string, std::string> texts;
        for (const DcRecord& r : dc.RecordsOf("DrawText")) {
            // The strip spans the axis column exactly, so a text counts only if its rectangle has
            // the same left and right edges. This keeps out texts drawn elsewhere, such as level
            // labels with other bounds.
            if (r.rect.left != axis.left || r.rect.right != axis.right)
                continue;
            if (r.rect.top == w.top)
                texts.first = r.text;
            else if (r.rect.bottom == w.bottom)
                texts.second = r.text;
        }
        return texts;
    }
    // Accepts the row itself and the one above and below, which covers the truncation in RowOf. A
    // drawer that is off by a single row therefore passes here.
    static bool ColourOnRow(const PaintSurface& surface, int x, int row, COLORREF color)
    {
        for (int y = row - 1; y <= row + 1; ++y)
            if (surface.Pixel(x, y) == color)
                return true;
        return false;
    }
    // A bar from row `end` to row `foot`: filled inside, a few rows from its
    // end and half way, and not beyond its end (the outline between).
    static void ExpectBarEnd(const PaintSurface& surface, int x, int end, int foot, COLORREF color)
    {
        // Points from the bar's end towards its foot: down for a bar above zero, up for one below.
        // The same offsets then work for both.
        const int inward = foot > end ? 1 : -1;
        // With end 60 and foot 101 this reads row 63, the next line row 80, and the last row 58,
        // which must not have the colour. For a bar below zero with end 140 the rows are 137, 120
        // and 142. A bar must be more than a few rows long for this to hold.
        EXPECT_EQ(surface.Pixel(x, end + 3 * inward), color) << "rows " << end << " to " << foot;
        EXPECT_EQ(surface.Pixel(x, (end + foot) / 2), color) << "rows " << end << " to " << foot;
        EXPECT_NE(surface.Pixel(x, end - 2 * inward), color) << "rows " << end << " to " << foot;
    }
    // Paints one case and compares texts, probes and levels. The order matters: the setup must be
    // done before the painting, and the records and pixels are read after it. It returns void
    // because the ASSERT macros leave the function by a plain return; a failed one ends this case
    // only, and the caller goes on with the next.
    void Check(const Case& c)
    {
        // A new chart with a single window for each case, so no settings, series or volumes carry
        // over from one row of the table to another.
        auto chart = ChartWithWindows({{c.kind}}, kBars, kTick);
        chart->MutablePrefs().BOOL_CHART_SHOW_HUD = true;
        chart->MutablePrefs().legendAtTop = true;
        CP_IndSettings& study = Study(*chart, 0, 0);
        c.setup(*chart, study, study.m_settings);
        PaintSurface surface(800, 600);
        Paint(*chart, surface);
        const CRect w = WindowRect(*chart, 0);
        // The probes read 2 and 3 rows away from a bar's end and accept a line one row off. In a
        // low window these distances would run into one another and prove nothing, so the case
        // stops here.
        ASSERT_GT(w.Height(), 100) << "a window tall enough to tell the rows apart";

        const auto [top, bottom] = StripTexts(surface.Dc(), chart->GetArea(11), w);
        EXPECT_EQ(top, c.top);
        EXPECT_EQ(bottom, c.bottom);

        const CRect pane = chart->GetArea(5);
        // The right edge of the newest bar's slot; the scroll offset must be added or every probe
        // would look in the wrong slot on a scrolled chart.
        const long right = pane.right + chart->GetScroll().x;
        for (const Probe& p : c.probes) {
            SCOPED_TRACE(testing::Message() << "probe " << p.back << " bars back, colour " << std::hex << p.color);
            // With the right edge at 700, bar 30 gives 700 - 150 - 2 = 548; kTick / 2 is
            // whole-number division. Line and bar probes then read column 547.
            const int centre = static_cast<int>(right - p.back * kTick - kTick / 2);
            const int row = RowOf(w, p.scale, p.value);
            switch (p.drawn) {
            case Drawn::Line:
                EXPECT_TRUE(ColourOnRow(surface, centre - 1, row, p.color)) << "row " << row;
                break;
            case Drawn::LineOverBar:
                EXPECT_TRUE(ColourOnRow(surface, centre, row, p.color)) << "row " << row;
                break;
            case Drawn::Bar:
                // The foot is ZeroRow and not the mapped value 0. The case's scale serves for the
                // bar's end only.
                ExpectBarEnd(surface, centre - 1, row, ZeroRow(w), p.color);
                break;
            case Drawn::BarOnFoot:
                // The bar begins on the row below the volume's own row, so the end is moved down
                // by one. Its foot is the window's bottom edge.
                ExpectBarEnd(surface, centre - 1, row + 1, w.bottom, p.color);
                break;
            case Drawn::Nothing:
                // Counts over the whole window, so the slot and row worked out above play no part.
                EXPECT_EQ(surface.CountPixels(w, p.color), 0);
                break;
            }
        }
        for (const Level& level : c.levels) {
            SCOPED_TRACE(testing::Message() << "level " << level.label);
            const int row = RowOf(w, level.scale, level.at);
            // Read close to the left edge, so the line has to reach that side of the window and
            // not just stand near the newest bars.
            EXPECT_TRUE(ColourOnRow(surface, w.left + 2, row, level.color)) << "row " << row;
            const DcRecord* label = surface.Dc().FindText(level.label);
            // Must stop the case rather than only report, as the next line reads through the
            // pointer.
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->textColor, level.color);
        }
    }
};

} // namespace

TEST_F(StudyDrawerTable, EveryDrawerItsScaleTextsAndPixels)
{
    const std::vector<Case> cases = Cases();
    // A set, because historic volatility, Chaikin money flow and %B have two rows each: the 30
    // cases cover 27 kinds.
    std::set<int> kinds;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Noted before the check, so a case that stops early still counts as covered and does not
        // cause a second, misleading failure below.
        kinds.insert(c.kind);
        Check(c);
    }
    // A new study kind needs a row in Cases and a higher number here. Adding a second row for a
    // kind already in the table leaves the number as it is.
    EXPECT_EQ(kinds.size(), 27u) << "every study kind has a row";
}
