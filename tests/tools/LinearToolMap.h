// A chart stand-in for tool tests: one bar a day, 10 pixels apart, bar 0 of
// day kDay0 at x 0; price p at y 1000 - 10p; every scale value 100.
#pragma once

#include "tools/ToolMapping.h"

#include <cmath>

namespace qrn::test {

class LinearToolMap : public ToolMapping {
public:
    static constexpr double kDay0 = 40000.0;
    static constexpr int kTick = 10;

    int TimeToPoint(const COleDateTime& t) override { return static_cast<int>(std::lround((t.m_dt - kDay0) * kTick)); }
    COleDateTime PointToTime(int x) override { return COleDateTime(kDay0 + std::floor((x + kTick / 2.0) / kTick)); }
    int PriceToPoint(double price) override { return static_cast<int>(std::lround(1000.0 - price * 10.0)); }
    double PointToPrice(int /*x*/, int y) override { return (1000.0 - y) / 10.0; }
    int GetTickWidth() override { return kTick; }
    CRect GetPricePaneRect() override { return CRect(0, 0, 800, 600); }
    bool GetScaleValue(const COleDateTime& /*reference*/, double& value) override
    {
        value = scale;
        return hasBars;
    }
    SnapResult FindSnapBar(const COleDateTime& time, SnapBar& bar) override
    {
        if (!snapAllowed || time.m_dt > playTo)
            return SnapResult::NotAllowed;
        if (time.m_dt != snapDay)
            return SnapResult::NoBar;
        bar = snapBar;
        return SnapResult::Found;
    }
    void UpdateViews() override { ++updates; }

    double scale = 100.0;
    bool hasBars = true;
    bool snapAllowed = false;
    double playTo = 1e9;
    double snapDay = -1;
    SnapBar snapBar;
    int updates = 0;
};

} // namespace qrn::test
