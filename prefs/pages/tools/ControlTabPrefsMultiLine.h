// The settings page of the multi-line: its lines, point labels and their style, arcs.
#pragma once

#include "prefs/ToolPages.h"

namespace prefs {

class ControlTabPrefsMultiLine : public ToolPrefsPage {
public:
    explicit ControlTabPrefsMultiLine(BookSource book);

    static ControlList Table();
};

} // namespace prefs
