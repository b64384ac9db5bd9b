// The settings page of the N% ruler: its edges, fill and labels (the level N is moved on the chart only).
#pragma once

#include "prefs/ToolPages.h"

namespace prefs {

class ControlTabPrefsNPerc : public ToolPrefsPage {
public:
    explicit ControlTabPrefsNPerc(BookSource book);

    static ControlList Table();
};

} // namespace prefs
