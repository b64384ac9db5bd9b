// What the chart's clicks select, as told to the other views with the
// selection hint, and the key state the mouse and keyboard handlers read.
#pragma once

#include "platform/framework/KeyboardState.h"
#include "platform/framework/Services.h"

// The selection hint's values: the order page, nothing, the period strip,
// and an indicator window (WindowSelector).
inline constexpr int kSelectorOrder = 30;
inline constexpr int kSelectorNone = -1;
inline constexpr int kSelectorPeriod = -999;

inline int WindowSelector(int window)
{
    return -(window + 27);
}

// Whether the key is held down now.
inline bool Held(int virtualKey)
{
    return Services::Keyboard().IsDown(virtualKey);
}
