// The segments of a set of lines that are drawn bar by bar, collected and
// drawn in as few calls as give the same picture.
#pragma once

#include "platform/gdi/DC.h"

#include <optional>
#include <utility>
#include <vector>

namespace painter::overlays {

// The lines are drawn bar by bar from the newest, at each bar every line's
// segment in turn, so that where two lines meet, the one drawn later at that
// bar lies on top. The segments are collected and drawn line by line (one
// pen each) as long as that gives the same picture: as long as every two
// segments of different lines that can touch come in the same order either
// way (the segments of one line keep their order). A segment that would not
// is drawn after the ones collected before it.
class BarSegments {
public:
    using Segment = std::pair<POINT, POINT>;

    // pens[n] draws line n; reach[n] is how far that pen inks beyond a segment's end points.
    BarSegments(CDC& dc, std::vector<CPen>& pens, std::vector<int> reach);
    ~BarSegments();
    BarSegments(const BarSegments&) = delete;
    BarSegments& operator=(const BarSegments&) = delete;

    // The segments of every line at one bar, in drawing order; a line without
    // one has no row for a value there.
    void AddBar(const std::vector<std::optional<Segment>>& segments);
    void Flush();

    // How far a stored pen of that width inks beyond a segment's end points.
    static int Reach(int penWidth);

private:
    struct Line {
        std::vector<POINT> ends;
        std::vector<CRect> boxes;  // the pixels each segment can ink, newest bar first
    };

    static CRect Box(const Segment& s, int reach);
    static bool Meet(const CRect& a, const CRect& b);
    // Whether a segment of this bar can touch a collected segment of a line drawn after its own.
    bool Touches(const std::vector<std::optional<Segment>>& segments) const;

    CDC& m_dc;
    std::vector<CPen>& m_pens;
    std::vector<int> m_reach;
    std::vector<Line> m_lines;
    std::vector<CRect> m_boxes;  // of the bar being added
};

} // namespace painter::overlays
