// The settings page of the Fibonacci ruler: its lines, fill, level groups, level set and texts.
#pragma once

#include "prefs/ToolPages.h"

namespace prefs {

class ControlTabPrefsFibRuler : public ToolPrefsPage {
public:
    explicit ControlTabPrefsFibRuler(BookSource book);

    static ControlList Table();
};

} // namespace prefs
