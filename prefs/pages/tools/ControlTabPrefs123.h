// The settings page of the 1-2-3 / ABC tool: its line, point labels and
// arcs, and for each leg (A-B, B-C, C-D) and the projections whether levels
// are drawn, from the Fibonacci set or the user's list (leg B-C also from the
// 1-2-3 / ABC retracement), reversed, and how they are labelled.
#pragma once

#include "prefs/ToolPages.h"

namespace prefs {

class ControlTabPrefs123 : public ToolPrefsPage {
public:
    explicit ControlTabPrefs123(BookSource book);

    static ControlList Table();
};

} // namespace prefs
