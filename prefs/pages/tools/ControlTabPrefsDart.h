// The settings page of the dart: its lines, the fill of its marks and whether the lines always show.
#pragma once

#include "prefs/ToolPages.h"

namespace prefs {

class ControlTabPrefsDart : public ToolPrefsPage {
public:
    explicit ControlTabPrefsDart(BookSource book);

    static ControlList Table();
};

} // namespace prefs
