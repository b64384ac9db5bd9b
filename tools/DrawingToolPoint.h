// One anchor of a drawing tool, stored relative to its tool.
#pragma once

#include "platform/core/OleDateTime.h"

#include <string>

struct DrawingToolPoint {
    double barOffset = 0.0;   // fraction: horizontal offset inside the bar slot, in half bar spacings
    double priceRatio = 0.0;  // the anchor's value divided by the tool's scale value
    double dayOffset = 0.0;   // days after the tool's reference time
    bool valid = false;       // set when the point was filled in

    void SetTime(const COleDateTime& reference, const COleDateTime& time) { dayOffset = time.m_dt - reference.m_dt; }
    COleDateTime GetTime(const COleDateTime& reference) const { return COleDateTime(reference.m_dt + dayOffset); }
    // A zero scale value gives the ratio 0.
    void SetPrice(double scaleValue, double price) { priceRatio = scaleValue != 0.0 ? price / scaleValue : 0.0; }
    double GetPrice(double scaleValue) const { return priceRatio * scaleValue; }
    void Set(const COleDateTime& reference, const COleDateTime& time, double scaleValue, double price, double fraction)
    {
        SetPrice(scaleValue, price);
        SetTime(reference, time);
        barOffset = fraction;
        valid = true;
    }
    void SetTimeOffset(double days) { dayOffset = days; }
    void SetPriceRatio(double ratio) { priceRatio = ratio; }
    void SetFraction(double fraction) { barOffset = fraction; }
    double GetFraction() const { return barOffset; }
    void SetValid(bool v) { valid = v; }

    // "<GET>": the point's line of the tagged text form; anything else: empty.
    std::string SerializeText(const std::string& mode) const;

    bool operator==(const DrawingToolPoint&) const = default;
};
