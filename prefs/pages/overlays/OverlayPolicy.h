// The policy of the overlay pages: that of every chart-preferences overlay
// page. Two settings have no key in the preference store (the zig-zag's
// "Show Retracement Target" and the intraday pivots); the pages reach them
// under the names "BOOL_OVERLAY_SHOW_ZZ_TARGET" and
// "BOOL_OVERLAY_SHOW_PVT_INTRADAY" (prefs/Fields.h). Apply To All carries the
// section to every chart while each chart keeps its own value of those two.
#pragma once

#include "prefs/ChartOverlayPolicy.h"

namespace prefs {

class OverlayPolicy : public ChartOverlayPolicy {
public:
    OverlayPolicy(BookSource book, int section, std::vector<int> overlayIds);

    void ApplyToAll() override;

private:
    BookSource m_book;
    std::vector<int> m_overlayIds;
};

// The slot of a setting without a key; nullopt for any other name.
std::optional<FieldSlot> KeylessOverlaySlot(ChartPrefsData& data, const FieldRef& ref);

} // namespace prefs
