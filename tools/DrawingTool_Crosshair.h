// The crosshair: one anchor with a full-height and a full-width line.
#pragma once

#include "tools/DrawingTool.h"

class DrawingTool_Crosshair : public DrawingTool {
public:
    DrawingTool_Crosshair(CChart* owner, int kind = TOOL_CROSSHAIR);
    int GetToolType() const override { return TOOL_CROSSHAIR; }
    bool HitTest(int x, int y) const override;
};
