// The settings page of the arrow: its line, the fill of its point and the end that carries it.
#pragma once

#include "prefs/ToolPages.h"

namespace prefs {

class ControlTabPrefsArrow : public ToolPrefsPage {
public:
    explicit ControlTabPrefsArrow(BookSource book);

    static ControlList Table();
};

} // namespace prefs
