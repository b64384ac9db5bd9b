// One anchor of a drawing tool, stored relative to its tool.
#pragma once

#include "platform/core/OleDateTime.h"

struct DrawingToolPoint {
    double barOffset = 0.0;   // horizontal offset in half bar spacings
    double priceRatio = 0.0;  // the anchor's value divided by the tool's reference value
    double dayOffset = 0.0;   // days after the tool's reference time
    int valid = 0;            // 1 when set

    COleDateTime GetTime(const COleDateTime& reference) const
    {
        COleDateTime t = reference;
        t.m_dt += dayOffset;
        return t;
    }
    double GetPrice(double referenceValue) const { return priceRatio * referenceValue; }
};
