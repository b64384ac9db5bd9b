// The policy of the overlay pages: that of every chart-preferences overlay
// page, plus the two settings the preference store has no key for (the
// zig-zag's "Show Retracement Target" and the intraday pivots), which the
// pages reach under the names "BOOL_OVERLAY_SHOW_ZZ_TARGET" and
// "BOOL_OVERLAY_SHOW_PVT_INTRADAY". Apply To All carries the section to
// every chart while each chart keeps its own value of those two.
#pragma once

#include "prefs/ChartOverlayPolicy.h"

namespace prefs {

class OverlayPolicy : public ChartOverlayPolicy {
public:
    OverlayPolicy(BookSource book, int section, std::vector<int> overlayIds);

    std::unique_ptr<Target> Acquire(Op op) override;
    void ApplyToAll() override;

private:
    BookSource m_book;
    std::vector<int> m_overlayIds;
};

// The slot of a setting without a key; nullopt for any other name.
std::optional<FieldSlot> KeylessOverlaySlot(ChartPrefsData& data, const FieldRef& ref);

} // namespace prefs
