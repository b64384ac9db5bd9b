// The drawing scheme the study drawers share: one drawer call's quantities
// (bar spacing, window height, slot edges and centres), the scale pass over
// the bars in view, the row mapping, the scale texts and the display scale
// handed on, the level lines and the joined segments of a study line.
#pragma once

#include "painter/PaintContext.h"
#include "painter/PaintObjects.h"
#include "painter/studies/LevelLines.h"
#include "platform/gdi/DC.h"

#include <cfloat>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

class CP_IndSettings;

namespace painter {

// The top of a per-cent scale.
inline constexpr double kPercent = 100.0;

// The largest and smallest values the scale pass counted.
struct ValueRange {
    double max = -DBL_MAX;
    double min = DBL_MAX;
    bool counted = false;  // at least one bar counted

    void Add(double v);
};

// Formats like printf into a std::string.
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The four level lines of a study as its settings hold them: shown or not,
// pens, levels, and the percent-or-value choice of each (null: always the
// percent rule).
struct LevelSet {
    const bool* show = nullptr;
    const LOGPEN* pens = nullptr;
    const double* levels = nullptr;
    const std::int32_t* percentOrValue = nullptr;
};

// One drawer call in its window: the device context keeps its state and is
// clipped to the window while the pane lives.
class StudyPane {
    SavedDC m_saved;

public:
    StudyPane(PaintContext& context, long currentBar, CP_IndSettings& study, const CRect& window);
    StudyPane(const StudyPane&) = delete;
    StudyPane& operator=(const StudyPane&) = delete;

    // The right edge of bar b's slot, and its centre.
    long SlotRight(long bar) const;
    long Centre(long bar) const { return SlotRight(bar) - T / 2; }
    // The oldest bar a walk from the current bar reaches: the lowest bar, not
    // below `floor`, whose slot's right edge lies right of the price pane's left edge.
    long WalkEnd(long floor) const;
    // Whether the bar's slot counts for the scale (its right edge left of the price pane's right edge).
    bool CountsForScale(long bar) const { return SlotRight(bar) < context.geometry.pricePaneRect.right; }

    // The value of a computed series at a bar (0 past its end).
    double Value(unsigned series, long bar) const;

    // Scale pass: the values of the series over the bars first..current in
    // view (walking while the bar is not below `floor`).
    ValueRange ScanRange(long first, std::initializer_list<unsigned> series, long floor = 0) const;
    // The largest absolute value of one series over the same bars (0 when none counts).
    double ScanPeak(long first, unsigned series, long floor = 0) const;

    // trunc((top - v) * (H / range) + window.top), or nothing for a value that maps to no pixel.
    std::optional<int> Row(double v, double top, double range) const;
    // A row computed as a double, truncated (nothing when not finite).
    static std::optional<int> RowOf(double y);

    // Writes the scale texts of the study's pair of labels entries.
    void SetLabels(int topEntry, const std::string& top, int bottomEntry, const std::string& bottom);
    // Stores the window's scale in the study, for its own kind.
    void StoreScale(double top, double bottom);

    // One study line: its series, its pen and its first bar.
    struct Line {
        unsigned series;
        CPen* pen;
        long first;
    };
    // The line pass: for every bar b in view with first < b <= current, the
    // segment from the centre of bar b - 1 to the centre of bar b at the rows
    // of the values on the scale (top, range); the lines in the order given.
    void DrawLines(const std::vector<Line>& lines, double top, double range);

    // The four level lines of the study, each by its percent-or-value choice
    // (null: always the percent rule).
    void DrawLevels(const bool show[4], const LOGPEN pens[4], const double levels[4], const std::int32_t* percentOrValue,
                    LevelRule percentRule, LevelRule valueRule, double top, double range);
    void DrawLevels(const LevelSet& set, LevelRule percentRule, LevelRule valueRule, double top, double range)
    {
        DrawLevels(set.show, set.pens, set.levels, set.percentOrValue, percentRule, valueRule, top, range);
    }

    PaintContext& context;
    CDC& dc;
    CP_IndSettings& study;
    const CRect window;
    const long currentBar;
    const int T;  // bar spacing
    const int H;  // the window's height less 1
    // The extra arguments of every value asked for (the Stochastic RSI's).
    int rsiPeriod = -1;
    int rsiSmoothing = -1;
};

// A scale's range made positive; 0 becomes 1.
double PositiveRange(double range);

// Collects the segments of one study line drawn with one pen and draws each
// run of joined segments as one polyline (the same pixels as drawing them one
// by one). Segments are added walking leftwards: each ends where the one
// added before it starts.
class SegmentChain {
public:
    SegmentChain(CDC& dc, CPen& pen) : m_dc(dc), m_pen(&pen) {}
    ~SegmentChain() { Flush(); }
    SegmentChain(const SegmentChain&) = delete;
    SegmentChain& operator=(const SegmentChain&) = delete;

    // A segment from `from` to `to`; nothing for an end that maps to no pixel.
    void Add(long fromX, std::optional<int> fromY, long toX, std::optional<int> toY);
    // Changes the pen (drawing what was collected with the old one first).
    void SetPen(CPen& pen);
    // Draws what was collected.
    void Flush();

private:
    CDC& m_dc;
    CPen* m_pen;
    std::vector<POINT> m_points;  // newest first
};

} // namespace painter
