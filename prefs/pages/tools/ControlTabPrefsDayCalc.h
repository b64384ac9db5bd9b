// The settings page of the day calculator: its lines and texts.
#pragma once

#include "prefs/ToolPages.h"

namespace prefs {

class ControlTabPrefsDayCalc : public ToolPrefsPage {
public:
    explicit ControlTabPrefsDayCalc(BookSource book);

    static ControlList Table();
};

} // namespace prefs
