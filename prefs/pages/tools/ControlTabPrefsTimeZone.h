// The settings page of the Fibonacci time zones: their lines and numbers.
#pragma once

#include "prefs/ToolPages.h"

namespace prefs {

class ControlTabPrefsTimeZone : public ToolPrefsPage {
public:
    explicit ControlTabPrefsTimeZone(BookSource book);

    static ControlList Table();
};

} // namespace prefs
