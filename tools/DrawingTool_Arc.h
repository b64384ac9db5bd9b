// The elliptic arc in the box spanned by two anchors; two ratios of the box
// width bound the drawn part of the arc.
#pragma once

#include "tools/DrawingTool.h"

class DrawingTool_Arc : public DrawingTool {
public:
    DrawingTool_Arc(CChart* owner, int kind = TOOL_ARC);
    int GetToolType() const override { return TOOL_ARC; }
    bool HitTest(int x, int y) const override;
    void MovePoint(int index, int x, int y, bool fix) override;
    // Box handles 0 to 7, then the ratio handles 8 and 9.
    void UpdateHandles() override;

    float GetRatio1() const { return m_ratio1; }
    float GetRatio2() const { return m_ratio2; }

private:
    float m_ratio1 = 0.75f;
    float m_ratio2 = 0.25f;
};
