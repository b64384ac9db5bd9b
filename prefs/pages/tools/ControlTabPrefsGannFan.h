// The settings page of the Gann fan: its lines, background and ratio labels. It looks at the chart's
// selected tool first for every operation, and Apply To All also reaches the
// other fans of the active chart.
#pragma once

#include "prefs/ToolPages.h"

namespace prefs {

class ControlTabPrefsGannFan : public ToolPrefsPage {
public:
    explicit ControlTabPrefsGannFan(BookSource book);

    static ControlList Table();
};

} // namespace prefs
