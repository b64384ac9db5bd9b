// The drawing-tool pages' policy. The target of kind T, found anew for every
// operation: on the active chart, the first selected tool of kind T in the
// chart's tool array; for a load only, then the chart's tool under
// construction of kind T; then the book's pending tool of kind T. Without a
// book or an active chart nothing is consulted, not even the pending tool.
#pragma once

#include "prefs/PrefsBook.h"
#include "prefs/TargetPolicy.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace prefs {

// How a page finds its tool: the frame's rule above, or the rule of the
// pages that look at the chart's selected-tool pointer first (then the first
// selected tool of the kind, the tool under construction, the pending tool)
// for every operation alike.
enum class ToolRule : std::uint8_t { Frame, SelectedFirst };

// Which tools of the kind Apply To All reaches: those of the other charts,
// those of every chart but the target itself, or every one, the target too.
enum class ApplyScope : std::uint8_t { OtherCharts, AllButTarget, Everything };

// The steps a page adds to its family's buttons.
struct ToolPageExtras {
    // After the tool's own defaults: (tool, button) with 0 factory, 1 user, 2 save.
    std::function<void(DrawingTool&, int)> defaults;
    // Before the tool's own defaults, with the same arguments.
    std::function<void(DrawingTool&, int)> beforeDefaults;
    // After the six style fields are copied from the target to another tool.
    std::function<void(const DrawingTool&, DrawingTool&)> applyToAll;
    // Before the six style fields are copied from the target to another tool.
    std::function<void(const DrawingTool&, DrawingTool&)> beforeApply;
    // The page's own keys (PageKey) of a tool; nullopt for a key it does not know.
    std::function<std::optional<FieldSlot>(DrawingTool&, const FieldRef&)> slot;
    ToolRule rule = ToolRule::Frame;
    ApplyScope scope = ApplyScope::OtherCharts;
    // The page repaints the active chart even while the book holds redraws.
    bool redrawThroughHold = false;
    // "Save As My Default" repaints the active chart.
    bool saveRedraws = true;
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

    // Repaints the active chart as the page's redraw does.
    void RedrawActive() const;
    void MarkModified() const;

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
