// The Arc tool page: the common controls every tool page starts from.
#pragma once

#include "prefs/ToolPages.h"

namespace prefs {

// The Arc page's table.
ControlList ArcPageControls();

class ControlTabPrefsArc : public ToolPrefsPage {
public:
    explicit ControlTabPrefsArc(BookSource book);

    static ControlList Table() { return ArcPageControls(); }
};

} // namespace prefs
