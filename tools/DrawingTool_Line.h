// The two-anchor line kinds: the line with its parallel extension pairs (1),
// the Fibonacci arc (15), the day calculator (17), the arrow (19), the dollar
// calculator (24) and the risk/reward tool (25).
#pragma once

#include "tools/DrawingTool.h"

#include <algorithm>
#include <array>

class DrawingTool_Line : public DrawingTool {
public:
    static constexpr int kMaxExtensions = 8;

    DrawingTool_Line(CChart* owner, int kind);

    bool HitTest(int x, int y) const override;
    // Kind 1: handles 0 and 1, then 2k + 2 for a point near extension pair k.
    int HitTestHandle(int x, int y) const override;
    void MoveBy(int x, int y, int prevX, int prevY) override;
    // Kind 1: index 2 or more is a handle code from HitTestHandle (pair index / 2 - 1).
    void MovePoint(int index, int x, int y, bool fix) override;
    void LoadDefaults() override;

    int GetExtensionCount() const { return std::clamp(m_optional, 0, kMaxExtensions); }
    void AddExtensions(int n);
    void RemoveExtensions(int n);
    int GetExtensionSpacing(int pair) const { return m_ext.at(static_cast<size_t>(pair)); }
    const std::array<int32_t, kMaxExtensions>& GetExtensionSpacings() const { return m_ext; }
    void SetExtensionSpacings(const std::array<int32_t, kMaxExtensions>& ext) { m_ext = ext; }
    // Puts every extension pair's anchors at its spacing from the line.
    void RebuildAllPairs();

    double GetPrice1() const { return m_price[0]; }
    double GetPrice2() const { return m_price[1]; }
    double GetPrice3() const { return m_price[2]; }
    double GetPrice4() const { return m_price[3]; }
    void SetPrice1(double v) { m_price[0] = v; }
    void SetPrice2(double v) { m_price[1] = v; }
    void SetPrice3(double v) { m_price[2] = v; }
    void SetPrice4(double v) { m_price[3] = v; }
    bool HasManualPrices() const { return m_manual; }
    void SetManualPrices(bool manual) { m_manual = manual; }
    COLORREF GetRiskColor() const { return m_riskColor; }
    COLORREF GetRewardColor() const { return m_rewardColor; }
    void SetRiskColor(COLORREF c) { m_riskColor = c; }
    void SetRewardColor(COLORREF c) { m_rewardColor = c; }

protected:
    void SerializeExtras(CArchive& ar, int version) override;
    std::string TextExtras() const override;
    void ReadTextExtras(const std::string& text) override;

private:
    int NextSpacing(int pairIndex) const;
    void RebuildPair(int pair, const CPoint& a, const CPoint& b);
    bool MainPoints(CPoint& a, CPoint& b) const;
    void MoveExtension(int index, int x, int y);
    void MoveRiskReward(int index, int x, int y, bool fix);
    double PriceAt(int x, int y) const { return m_map ? m_map->PointToPrice(x, y) : 0.0; }

    std::array<int32_t, kMaxExtensions> m_ext{};
    COLORREF m_riskColor = 0x0000FF;
    COLORREF m_rewardColor = 0x578B2E;
    bool m_manual = false;
    double m_price[4] = {0.0, 0.0, 0.0, 0.0};
};

// The line through a and b extended to the rectangle's edges; false (and the
// ends unchanged) when the line misses the rectangle.
bool ExtendLineToRect(const CPoint& a, const CPoint& b, CPoint& outA, CPoint& outB, const CRect& rect);
