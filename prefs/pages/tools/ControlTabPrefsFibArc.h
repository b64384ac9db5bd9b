// The settings page of the Fibonacci arc: its arcs, the outer and the retracement arcs, and texts.
#pragma once

#include "prefs/ToolPages.h"

namespace prefs {

class ControlTabPrefsFibArc : public ToolPrefsPage {
public:
    explicit ControlTabPrefsFibArc(BookSource book);

    static ControlList Table();
};

} // namespace prefs
