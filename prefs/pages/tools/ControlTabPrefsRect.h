// The settings page of the rectangle: its outline and fill.
#pragma once

#include "prefs/ToolPages.h"

namespace prefs {

class ControlTabPrefsRect : public ToolPrefsPage {
public:
    explicit ControlTabPrefsRect(BookSource book);

    static ControlList Table();
};

} // namespace prefs
