// The settings page of the Elliott wave: its lines, wave labels (the first six label styles) and arcs.
#pragma once

#include "prefs/ToolPages.h"

namespace prefs {

class ControlTabPrefsElliot : public ToolPrefsPage {
public:
    explicit ControlTabPrefsElliot(BookSource book);

    static ControlList Table();
};

} // namespace prefs
