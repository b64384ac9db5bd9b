// The settings page of the crosshair: its two lines, how far they reach, its price and time labels.
#pragma once

#include "prefs/ToolPages.h"

namespace prefs {

class ControlTabPrefsCrosshair : public ToolPrefsPage {
public:
    explicit ControlTabPrefsCrosshair(BookSource book);

    static ControlList Table();
};

} // namespace prefs
