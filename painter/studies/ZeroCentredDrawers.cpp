// TRIX, Chaikin Money Flow and %B on the zero-centred scale, as a histogram
// or a line; TRIX with its signal line, the other two coloured by sign.
#include "painter/PaintObjects.h"
#include "painter/studies/HistogramBar.h"
#include "painter/studies/StudyDrawers.h"
#include "painter/studies/StudyPane.h"
#include "painter/studies/ZeroScale.h"
#include "studies/IndSettings.h"

#include <algorithm>

namespace painter {

namespace {

// Draws a study as bars or a line around a zero row in the middle of its pane. The three entry
// points copy their settings into a ZeroStudy, and DrawZeroStudy turns that into a drawing: it
// scans the peak, fixes the scale and its labels, walks from the current bar back to the oldest
// drawable one, then adds the signal line if asked, and the levels last. The scale has to be
// started first, because the rows are computed from it. The pens travel as pointers into the
// settings, so the settings must outlive the call.
constexpr int kTrixLabels = 31;
constexpr int kCmfLabels = 37;
constexpr int kPercentBLabels = 45;
// A series number for pane.Value, not a label entry, although 46 is also the second label entry of
// %B (45 + 1).
constexpr unsigned kTrixSignal = 46;


enum class SignRule {
    Single,       // TRIX: one colour, one pen
    MoneyFlow,    // CMF: the first colour below zero, the second otherwise
    PercentB,     // %B: the first colour at or above zero, the second below
};

// What differs between the studies. Both pens must be set, even for a study that draws with one,
// because DrawZeroStudy dereferences both before it looks at the style, the rule or the signal
// flag.
struct ZeroStudy {
    unsigned series = 0;
    long first = 0;
    int style = 0;  // 0 histogram, else line
    const LOGPEN* firstPen = nullptr;
    const LOGPEN* secondPen = nullptr;
    SignRule rule = SignRule::Single;
    bool signal = false;
    long signalFirst = 0;
    int labelEntry = 0;
    LevelSet levels;
};

void DrawZeroStudy(PaintContext& context, long currentBar, CP_IndSettings& settings, const CRect& window,
                   const ZeroStudy& study)
{
    StudyPane pane(context, currentBar, settings, window);
    CPen first, second;
    PaintObjects::StoredPen(first, *study.firstPen);
    PaintObjects::StoredPen(second, *study.secondPen);
    // The peak comes from the study's own series; the signal series is not scanned and is simply
    // drawn on the resulting scale. A peak of 0 still writes the labels 0.00 and (0.00), but the
    // scale then runs from -1 to 1, so Y never divides by zero.
    const ZeroScale z = ZeroScale::Start(pane, pane.ScanPeak(study.first, study.series, 0), study.labelEntry);
    // The line reads bar b - 1 as well as b, so the walk stops one bar after the first: with first
    // = 14 the last step is b = 15, which reads bar 14.
    const long end = std::max(pane.WalkEnd(1), study.first + 1);
    const COLORREF firstColor = study.firstPen->lopnColor;
    const COLORREF secondColor = study.secondPen->lopnColor;
    if (study.style == 0) {
        HistogramBars bars(context.dc);
        // With top = 100 and h = 80 the zero row is 141 while a value of 0 lands on row 140, so a
        // bar for 0 is one row high and still visible.
        const int zeroRow = z.ZeroRow();
        for (long b = currentBar; b >= end; --b) {
            const double y = z.Y(pane.Value(study.series, b));
            const auto row = ZeroScale::Trunc(y);
            if (!row)
                continue;
            const long x = pane.SlotRight(b);
            // A bar from the zero row to itself would have no height, so a small negative value
            // (-e/40 in the example above) gets a stroke across its slot instead, in the first pen
            // whatever the rule.
            if (*row == zeroRow) {
                CPen* old = context.dc.SelectObject(&first);
                context.dc.MoveTo(static_cast<int>(x - pane.T), zeroRow);
                context.dc.LineTo(static_cast<int>(x), zeroRow);
                context.dc.SelectObject(old);
                continue;
            }
            COLORREF fill = firstColor;
            // The histogram picks its colour by row, the line below by value. A value of -e/80
            // gives y = 140.5 in the same example, still above y0 = 141, so it takes the colour of
            // the non-negative side.
            if (study.rule == SignRule::MoneyFlow)
                fill = y > z.y0 ? firstColor : secondColor;
            else if (study.rule == SignRule::PercentB)
                fill = y <= z.y0 ? firstColor : secondColor;
            bars.Draw(static_cast<int>(x - pane.T), static_cast<int>(x), zeroRow, *row, fill);
        }
    } else {
        SegmentChain chain(context.dc, first);
        for (long b = currentBar; b >= end; --b) {
            const double v = pane.Value(study.series, b);
            // The newer end of a segment decides its colour, so the pen is set before the segment
            // from b - 1 to b is added.
            if (study.rule == SignRule::MoneyFlow)
                chain.SetPen(v < 0.0 ? first : second);
            else if (study.rule == SignRule::PercentB)
                chain.SetPen(v >= 0.0 ? first : second);
            chain.Add(pane.Centre(b - 1), ZeroScale::Trunc(z.Y(pane.Value(study.series, b - 1))), pane.Centre(b),
                      ZeroScale::Trunc(z.Y(v)));
        }
    }
    if (study.signal) {
        SegmentChain chain(context.dc, second);
        // The signal has its own first bar, and the + 1 again keeps b - 1 from going below it.
        for (long b = currentBar; b >= std::max(pane.WalkEnd(1), study.signalFirst + 1); --b)
            chain.Add(pane.Centre(b - 1), ZeroScale::Trunc(z.Y(pane.Value(kTrixSignal, b - 1))), pane.Centre(b),
                      ZeroScale::Trunc(z.Y(pane.Value(kTrixSignal, b))));
    }
    pane.DrawLevels(study.levels, kCentredPercent, kValueLevels, z.e, 2.0 * z.e);
}

} // namespace

void DrawTRIX(PaintContext& context, long currentBar, CP_IndSettings& settings, CRect window)
{
    const IndSettingsFields& s = settings.m_settings;
    ZeroStudy study;
    study.series = STUDY_TRIX;
    study.first = s.VAL_INDICATOR_PERIOD_TRIX;
    study.style = s.VAL_INDICATOR_STYLE_TRIX;
    study.firstPen = &s.LOGPEN_INDICATOR_TRIX;
    study.secondPen = &s.LOGPEN_INDICATOR_TRIX2;
    study.signal = true;
    study.signalFirst = s.VAL_INDICATOR_SIGNAL_TRIX;
    study.labelEntry = kTrixLabels;
    study.levels = {s.VAL_INDICATOR_SHOW_THRESH_TRIX, s.VAL_INDICATOR_LOGPEN_THRESH_TRIX, s.VAL_INDICATOR_THRESH_TRIX,
                    s.VAL_INDICATOR_PorV_THRESH_TRIX};
    DrawZeroStudy(context, currentBar, settings, window, study);
}

void DrawCMF(PaintContext& context, long currentBar, CP_IndSettings& settings, CRect window)
{
    const IndSettingsFields& s = settings.m_settings;
    ZeroStudy study;
    study.series = STUDY_CMF;
    study.first = s.VAL_INDICATOR_PERIOD_CMF;
    study.style = s.VAL_INDICATOR_STYLE_CMF;
    study.firstPen = &s.LOGPEN_INDICATOR_CMF;
    study.secondPen = &s.LOGPEN_INDICATOR_CMF2;
    study.rule = SignRule::MoneyFlow;
    study.labelEntry = kCmfLabels;
    study.levels = {s.VAL_INDICATOR_SHOW_THRESH_CMF, s.VAL_INDICATOR_LOGPEN_THRESH_CMF, s.VAL_INDICATOR_THRESH_CMF,
                    s.VAL_INDICATOR_PorV_THRESH_CMF};
    DrawZeroStudy(context, currentBar, settings, window, study);
}

void DrawPercentB(PaintContext& context, long currentBar, CP_IndSettings& settings, CRect window)
{
    const IndSettingsFields& s = settings.m_settings;
    ZeroStudy study;
    study.series = STUDY_PRCB;
    study.first = s.VAL_INDICATOR_PRCB_PERIOD;
    study.style = s.VAL_INDICATOR_PRCB_STYLE;
    study.firstPen = &s.LOGPEN_INDICATOR_PRCB_UP;
    study.secondPen = &s.LOGPEN_INDICATOR_PRCB_DOWN;
    study.rule = SignRule::PercentB;
    study.labelEntry = kPercentBLabels;
    study.levels = {s.VAL_INDICATOR_SHOW_THRESH_PRCB, s.VAL_INDICATOR_LOGPEN_THRESH_PRCB, s.VAL_INDICATOR_THRESH_PRCB,
                    s.VAL_INDICATOR_PorV_THRESH_PRCB};
    DrawZeroStudy(context, currentBar, settings, window, study);
}

} // namespace painter
