// Tools built from a chain of anchors: multi-line (2), 1-2-3 (3), head and
// shoulders (4), trend channel (7), wedge (8), multi-fan (9), Elliott wave
// (10) and dart (11). The 1-2-3 tool keeps four level lists.
#pragma once

#include "tools/DrawingTool.h"

// Declares one class for all the anchor-chain kinds, with the kind passed to the constructor
// deciding how it is hit and dragged. The leg and projection switches are single bits in the
// style's flags, so they live with the style rather than in members here. The four label strings
// matter to the 1-2-3 kind, which alone loads, saves and serializes them.
class DrawingTool_MultiLine : public DrawingTool {
public:
    DrawingTool_MultiLine(CChart* owner, int kind);

    bool HitTest(int x, int y) const override;
    void MovePoint(int index, int x, int y, bool fix) override;
    void SetFactoryDefaults() override;
    void LoadDefaults() override;
    void SaveDefaults() override;

    virtual bool IsLegABOn() const { return HasFlag(0x80); }
    virtual bool IsLegBCOn() const { return HasFlag(0x20); }
    virtual bool IsLegCDOn() const { return HasFlag(0x40); }
    virtual bool IsProjectionOn() const { return HasFlag(0x100); }
    // Each toggle flips one bit by XOR and leaves the other flags alone. The mask must match the
    // one in its Is...On partner, and the bits do not follow the leg order: AB is 0x80, BC 0x20
    // and CD 0x40.
    virtual void ToggleLegAB() { m_style.TOOL_FLAGS ^= 0x80; }
    virtual void ToggleLegBC() { m_style.TOOL_FLAGS ^= 0x20; }
    virtual void ToggleLegCD() { m_style.TOOL_FLAGS ^= 0x40; }
    virtual void ToggleProjection() { m_style.TOOL_FLAGS ^= 0x100; }

    std::string GetLabelAB() const { return m_labelAB; }
    std::string GetLabelBC() const { return m_labelBC; }
    std::string GetLabelCD() const { return m_labelCD; }
    std::string GetLabelCD2() const { return m_labelCD2; }
    void SetLabels(const std::string& ab, const std::string& bc, const std::string& cd, const std::string& cd2);

protected:
    void SerializeExtras(CArchive& ar, int version) override;

private:
    CPoint ScreenOf(int index) const;
    void MoveHeadShoulder(int index, int x, int y, bool fix);
    void MoveTrendChannel(int index, int x, int y, bool fix);

    std::string m_labelAB;
    std::string m_labelBC;
    std::string m_labelCD;
    std::string m_labelCD2;
};
