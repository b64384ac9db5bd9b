// The settings page of the trend channel: its lines and the fill between them.
#pragma once

#include "prefs/ToolPages.h"

namespace prefs {

class ControlTabPrefsTChannel : public ToolPrefsPage {
public:
    explicit ControlTabPrefsTChannel(BookSource book);

    static ControlList Table();
};

} // namespace prefs
