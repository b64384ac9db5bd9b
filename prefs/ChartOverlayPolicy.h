// The overlay pages' policy: the page edits one section of the chart
// preferences of the chart it was last loaded with (a load without a chart
// keeps the one held). The default buttons act on the active chart for every
// step, and do nothing without one. Apply To All (which the overlay list runs
// for its current overlay) saves the active chart's section as the user's
// defaults and loads them into every chart, keeping each chart's on/off
// switches, and drops and repaints the overlay on each.
#pragma once

#include "prefs/PrefsBook.h"
#include "prefs/TargetPolicy.h"

#include <vector>

namespace prefs {

class ChartOverlayPolicy : public TargetPolicy {
public:
    // section: the chart-preferences section of the overlay; overlayIds: the
    // series the default buttons drop.
    ChartOverlayPolicy(BookSource book, int section, std::vector<int> overlayIds);

    // Keeps the chart for the following operations; an empty handle keeps
    // the chart held before.
    void Hold(std::shared_ptr<CChart> chart);
    const std::shared_ptr<CChart>& Held() const { return m_chart; }
    int Section() const { return m_section; }

    std::unique_ptr<Target> Acquire(Op op) override;
    void LoadFactoryDefaults(const Reload& reload) override { Reset(false, reload); }
    void LoadMyDefaults(const Reload& reload) override { Reset(true, reload); }
    void SaveAsMyDefaults() override;
    void ApplyToAll() override;

private:
    void Reset(bool loadUser, const Reload& reload);

    BookSource m_book;
    int m_section;
    std::vector<int> m_overlayIds;
    std::shared_ptr<CChart> m_chart;
};

} // namespace prefs
