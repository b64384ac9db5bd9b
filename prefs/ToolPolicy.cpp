/*
 * Finds the drawing tool a settings page works on and runs the page's buttons on it. FindTarget is
 * the common first step: Acquire wraps its result in a ToolTarget for reading and writing fields,
 * while Defaults and ApplyToAll use the tool directly. Nothing found is kept between calls, so a
 * changed selection counts from the next operation on. The page's ToolPageExtras decide the search
 * rule, the reach of Apply To All and the hooks run around the common steps.
 */
#include "prefs/ToolPolicy.h"

#include "chart/Chart.h"
#include "tools/DrawingTool.h"

namespace prefs {

namespace {

// Holds references to the policy and its extras, so a target must not outlive the ToolPolicy that
// made it.
class ToolTarget : public Target {
public:
    ToolTarget(DrawingTool& tool, std::shared_ptr<CChart> chart, const ToolPolicy& policy, const ToolPageExtras& extras)
        : m_tool(tool), m_chart(std::move(chart)), m_policy(policy), m_extras(extras)
    {
    }

    std::optional<FieldSlot> Slot(const FieldRef& ref) override
    {
        // Keys of the page's own domain go to the page's slot hook, and without a hook they have
        // no slot; other keys are looked up among the tool's common fields.
        if (ref.domain == KeyDomain::Page)
            return m_extras.slot ? m_extras.slot(m_tool, ref) : std::nullopt;
        return ToolSlot(m_tool, ref);
    }
    void Drop(int) override {}
    void Redraw(prefs::Redraw how) override
    {
        // The kinds of redraw are not told apart here: anything but None repaints the active
        // chart.
        if (how != Redraw::None)
            m_policy.RedrawActive();
    }
    void MarkModified() override { m_policy.MarkModified(); }

private:
    DrawingTool& m_tool;
    std::shared_ptr<CChart> m_chart;  // keeps the active chart for the operation
    const ToolPolicy& m_policy;
    const ToolPageExtras& m_extras;
};

bool IsKind(const DrawingTool* tool, int kind) { return tool && tool->GetToolType() == kind; }

} // namespace

ToolPolicy::ToolPolicy(BookSource book, int kind, ToolPageExtras extras)
    : m_book(std::move(book)), m_kind(kind), m_extras(std::move(extras))
{
}

DrawingTool* ToolPolicy::FindTarget(Op op, std::shared_ptr<CChart>& chart) const
{
    PrefsBook* book = m_book ? m_book() : nullptr;
    if (!book)
        return nullptr;
    chart = ActiveChartOf(*book);
    if (!chart)
        return nullptr;
    const bool selectedFirst = m_extras.rule == ToolRule::SelectedFirst;
    if (selectedFirst && IsKind(chart->GetSelectedTool(), m_kind))
        return chart->GetSelectedTool();
    for (DrawingTool* tool : chart->GetTools()) {
        if (IsKind(tool, m_kind) && tool->IsSelected())
            return tool;
    }
    // Under the Frame rule a button or Apply To All passes over the tool under construction and
    // falls through to the pending tool; under SelectedFirst every operation may get it.
    if (op == Op::Load || selectedFirst) {
        DrawingTool* building = book->ToolUnderConstruction(*chart);
        if (IsKind(building, m_kind))
            return building;
    }
    DrawingTool* pending = book->PendingTool();
    if (IsKind(pending, m_kind))
        return pending;
    return nullptr;
}

std::unique_ptr<Target> ToolPolicy::Acquire(Op op)
{
    std::shared_ptr<CChart> chart;
    DrawingTool* tool = FindTarget(op, chart);
    if (!tool)
        return nullptr;
    return std::make_unique<ToolTarget>(*tool, std::move(chart), *this, m_extras);
}

void ToolPolicy::MarkModified() const
{
    if (PrefsBook* book = m_book ? m_book() : nullptr)
        book->SetModified();
}

void ToolPolicy::RedrawActive() const
{
    PrefsBook* book = m_book ? m_book() : nullptr;
    if (!book)
        return;
    if (!m_extras.redrawThroughHold) {
        book->RedrawChart(book->ActiveChartId());
        return;
    }
    // The hold is lifted for this one repaint and then put back as it was, so a caller that held
    // redraws still holds them afterwards.
    const bool held = book->IsRedrawHeld();
    book->HoldRedraw(false);
    book->RedrawChart(book->ActiveChartId());
    book->HoldRedraw(held);
}

void ToolPolicy::Defaults(int button, const Reload& reload)
{
    std::shared_ptr<CChart> chart;
    DrawingTool* tool = FindTarget(Op::Button, chart);
    if (!tool)
        return;
    if (m_extras.beforeDefaults)
        m_extras.beforeDefaults(*tool, button);
    if (button == 0)
        tool->SetFactoryDefaults();
    else if (button == 1)
        tool->LoadDefaults();
    else
        tool->SaveDefaults();
    if (m_extras.defaults)
        m_extras.defaults(*tool, button);
    // Saving (button 2) leaves the tool's values as they are, so the page is read again only after
    // the two loading buttons.
    if (button != 2 && reload)
        reload();
    if (button != 2 || m_extras.saveRedraws)
        RedrawActive();
}

void ToolPolicy::ApplyToAll()
{
    std::shared_ptr<CChart> active;
    DrawingTool* target = FindTarget(Op::ApplyAll, active);
    if (!target)
        return;
    // Relies on FindTarget having just returned a tool, which it does only when m_book yields a
    // book.
    PrefsBook& book = *m_book();
    const int activeId = book.ActiveChartId();
    const bool grid = book.SoloChartId() < 0;
    ForEachChart(book, [&](int id, CChart& chart) {
        // OtherCharts leaves out the whole active chart; the other two scopes enter it, and the
        // test on the target below then decides about the target itself.
        if (id != activeId || m_extras.scope != ApplyScope::OtherCharts) {
            for (DrawingTool* tool : chart.GetTools()) {
                if (!IsKind(tool, m_kind) || (tool == target && m_extras.scope != ApplyScope::Everything))
                    continue;
                if (m_extras.beforeApply)
                    m_extras.beforeApply(*target, *tool);
                // With the scope Everything the target passes through both hooks as source and
                // destination at once, but copying its style onto itself is left out.
                if (tool != target)
                    CopyToolStyle(*target, *tool);
                if (m_extras.applyToAll)
                    m_extras.applyToAll(*target, *tool);
            }
        }
        // With a solo chart id of 0 or more, no chart is repainted from here.
        if (grid)
            book.RedrawChart(id);
    });
}

void CopyToolStyle(const DrawingTool& from, DrawingTool& to)
{
    to.SetFontColor(from.GetFontColor());
    to.SetFlags(from.GetFlags());
    to.SetFont(from.GetFont());
    to.SetBackgroundPen(from.GetBackgroundPen());
    to.SetForegroundPen(from.GetForegroundPen());
    to.SetOptional(from.GetOptional());
}

} // namespace prefs
