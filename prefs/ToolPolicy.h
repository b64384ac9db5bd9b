// The drawing-tool pages' policy. The target of kind T, found anew for every
// operation: on the active chart, the first selected tool of kind T in the
// chart's tool array; for a load only, then the chart's tool under
// construction of kind T; then the book's pending tool of kind T. Without a
// book or an active chart nothing is consulted, not even the pending tool.
#pragma once

#include "prefs/PrefsBook.h"
#include "prefs/TargetPolicy.h"

#include <functional>

namespace prefs {

// The steps a page adds to its family's buttons.
struct ToolPageExtras {
    // After the tool's own defaults: (tool, button) with 0 factory, 1 user, 2 save.
    std::function<void(DrawingTool&, int)> defaults;
    // After the six style fields are copied from the target to another tool.
    std::function<void(const DrawingTool&, DrawingTool&)> applyToAll;
};

class ToolPolicy : public TargetPolicy {
public:
    ToolPolicy(BookSource book, int kind, ToolPageExtras extras = {});

    int Kind() const { return m_kind; }
    // The target of the operation; null when none. chart receives the active
    // chart that keeps the target alive.
    DrawingTool* FindTarget(Op op, std::shared_ptr<CChart>& chart) const;

    std::unique_ptr<Target> Acquire(Op op) override;
    void LoadFactoryDefaults(const Reload& reload) override { Defaults(0, reload); }
    void LoadMyDefaults(const Reload& reload) override { Defaults(1, reload); }
    void SaveAsMyDefaults() override { Defaults(2, {}); }
    void ApplyToAll() override;

private:
    void Defaults(int button, const Reload& reload);

    BookSource m_book;
    int m_kind;
    ToolPageExtras m_extras;
};

// Copies TOOL_COLOR_FONT, TOOL_FLAGS, TOOL_FONT, TOOL_PEN_BKG, TOOL_PEN_FRG
// and TOOL_OPTIONAL.
void CopyToolStyle(const DrawingTool& from, DrawingTool& to);

} // namespace prefs
