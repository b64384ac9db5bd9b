// The settings page of the circle: its outline and fill.
#pragma once

#include "prefs/ToolPages.h"

namespace prefs {

class ControlTabPrefsCircle : public ToolPrefsPage {
public:
    explicit ControlTabPrefsCircle(BookSource book);

    static ControlList Table();
};

} // namespace prefs
