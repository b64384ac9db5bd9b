// The settings page of the trend fan: its lines, their labels and the style that counts them.
#pragma once

#include "prefs/ToolPages.h"

namespace prefs {

class ControlTabPrefsFan : public ToolPrefsPage {
public:
    explicit ControlTabPrefsFan(BookSource book);

    static ControlList Table();
};

} // namespace prefs
