// The pitchfork: a pivot, two reaction points and the fork's length on the
// median line, with eight switchable extension lines.
#pragma once

#include "tools/DrawingTool.h"

class DrawingTool_PitchFork : public DrawingTool {
public:
    DrawingTool_PitchFork(CChart* owner, int kind = TOOL_PITCHFORK);
    int GetToolType() const override { return TOOL_PITCHFORK; }
    bool HitTest(int x, int y) const override;
    void MovePoint(int index, int x, int y, bool fix) override;
    void UpdateHandles() override;

    int GetExtensions() const { return m_extensions; }
    bool HasExtension(int n) const { return n >= 0 && n < 8 && (m_extensions & (1 << n)) != 0; }
    void ToggleExtension(int n)
    {
        if (n >= 0 && n < 8)
            m_extensions ^= (1 << n);
    }
    CPoint GetTineEnd1() const { return m_tine1; }
    CPoint GetTineEnd2() const { return m_tine2; }
    // Where the two outer tines end on the screen as last drawn (the painter
    // keeps them, as it keeps the handles) or computed by an edit; the tines
    // are hit there. A fork read from a book has none until it is drawn.
    void SetTineEnds(const CPoint& end1, const CPoint& end2);
    bool HasTineEnds() const { return m_tinesKnown; }

protected:
    void SerializeExtras(CArchive& ar, int version) override;

private:
    void PlaceMedian(int x);
    CPoint ScreenOf(int index) const;

    CPoint m_tine1;
    CPoint m_tine2;
    bool m_tinesKnown = false;
    int32_t m_extensions = 0;
};
