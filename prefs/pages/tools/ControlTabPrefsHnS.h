// The settings page of the head and shoulders: its lines, pattern labels and arcs.
#pragma once

#include "prefs/ToolPages.h"

namespace prefs {

class ControlTabPrefsHnS : public ToolPrefsPage {
public:
    explicit ControlTabPrefsHnS(BookSource book);

    static ControlList Table();
};

} // namespace prefs
