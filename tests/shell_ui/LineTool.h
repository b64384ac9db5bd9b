// A line tool put on a laid-out chart as the mouse draws one: its two anchors
// follow the points given (nothing snaps to a bar), and it is left unselected.
#pragma once

#include "chart/Chart.h"
#include "tests/support/SeriesCopies.h"
#include "tools/DrawingTool.h"
#include "tools/ToolFactory.h"
#include "tools/ToolType.h"

namespace qrn::test {

inline DrawingTool* AddLineTool(CChart& chart, CPoint from, CPoint to)
{
    auto made = CreateDrawingTool(TOOL_LINE, &chart);
    DrawingTool* line = made.get();
    chart.AttachTool(line);
    chart.AddTool(made.release());
    line->SetFlags(line->GetFlags() & ~TOOL_FLAG_SNAP);
    line->SetOptional(0);
    line->SetReferenceTime(DisplayedBarAt(chart, 60).GetDate());
    for (const CPoint p : {from, to}) {
        line->MovePoint(-1, p.x, p.y, false);
        line->MovePoint(-1, p.x, p.y, true);
    }
    line->SetSelected(false);
    return line;
}

} // namespace qrn::test
