// The settings page of the wedge: its lines and the fill of the triangle between them.
#pragma once

#include "prefs/ToolPages.h"

namespace prefs {

class ControlTabPrefsWedge : public ToolPrefsPage {
public:
    explicit ControlTabPrefsWedge(BookSource book);

    static ControlList Table();
};

} // namespace prefs
