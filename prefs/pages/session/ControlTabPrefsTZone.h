// The session time-zone page: per session its colour, shade, overlap band
// and open and close lines, and for all sessions the names' font and "Show
// Text". The selector chooses the session the per-session controls edit.
#pragma once

#include "controls/CScrollDialog.h"
#include "prefs/TablePage.h"
#include "prefs/pages/session/SessionPolicy.h"

namespace prefs {

class ControlTabPrefsTZone : public TablePage {
public:
    static constexpr int kTemplateId = 1515;
    static constexpr int kSelector = 1008;

    explicit ControlTabPrefsTZone(BookSource book);

    static PageSpec Spec();
    SessionPolicy& Sessions() { return static_cast<SessionPolicy&>(Policy()); }

protected:
    void AfterStore(int id, Target& target) override;
};

} // namespace prefs
