// The settings page of the horizontal channel: its edges, fill and price labels.
#pragma once

#include "prefs/ToolPages.h"

namespace prefs {

class ControlTabPrefsChannel : public ToolPrefsPage {
public:
    explicit ControlTabPrefsChannel(BookSource book);

    static ControlList Table();
};

} // namespace prefs
