// The overlay pages that need code beside their table.
#pragma once

#include "prefs/pages/overlays/OverlayPage.h"

namespace prefs {

// The moving averages: six lines whose period edits also carry an offset
// ("20 -2": period 20, drawn two bars to the left), and the MAX line.
class ControlTabPrefsOverlay_MA : public OverlayPage {
public:
    explicit ControlTabPrefsOverlay_MA(BookSource book);

    // The ids of line i's (1 to 6) controls.
    struct LineIds {
        int check, color, style, width, period, type, data;
    };
    static const LineIds& Line(int i);

protected:
    void AfterLoad(Target& target) override;
    void AfterStore(int id, Target& target) override;
};

// The pivot points: the time-frame boxes offered by the chart's time frame;
// in stocks mode the intraday box is hidden and the boxes below close up.
class ControlTabPrefsOverlay_PVT : public OverlayPage {
public:
    explicit ControlTabPrefsOverlay_PVT(BookSource book);

protected:
    void AfterLoad(Target& target) override;
};

} // namespace prefs
