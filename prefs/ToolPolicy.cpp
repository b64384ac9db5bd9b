#include "prefs/ToolPolicy.h"

#include "chart/Chart.h"
#include "tools/DrawingTool.h"

namespace prefs {

namespace {

class ToolTarget : public Target {
public:
    ToolTarget(DrawingTool& tool, std::shared_ptr<CChart> chart, PrefsBook& book)
        : m_tool(tool), m_chart(std::move(chart)), m_book(book)
    {
    }

    std::optional<FieldSlot> Slot(const FieldRef& ref) override { return ToolSlot(m_tool, ref); }
    void Drop(int) override {}
    void Redraw(prefs::Redraw how) override
    {
        if (how != Redraw::None)
            m_book.RedrawChart(m_book.ActiveChartId());
    }

private:
    DrawingTool& m_tool;
    std::shared_ptr<CChart> m_chart;  // keeps the active chart for the operation
    PrefsBook& m_book;
};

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
    for (DrawingTool* tool : chart->GetTools()) {
        if (tool && tool->GetToolType() == m_kind && tool->IsSelected())
            return tool;
    }
    if (op == Op::Load) {
        DrawingTool* building = book->ToolUnderConstruction(*chart);
        if (building && building->GetToolType() == m_kind)
            return building;
    }
    DrawingTool* pending = book->PendingTool();
    if (pending && pending->GetToolType() == m_kind)
        return pending;
    return nullptr;
}

std::unique_ptr<Target> ToolPolicy::Acquire(Op op)
{
    std::shared_ptr<CChart> chart;
    DrawingTool* tool = FindTarget(op, chart);
    if (!tool)
        return nullptr;
    return std::make_unique<ToolTarget>(*tool, std::move(chart), *m_book());
}

void ToolPolicy::Defaults(int button, const Reload& reload)
{
    std::shared_ptr<CChart> chart;
    DrawingTool* tool = FindTarget(Op::Button, chart);
    if (!tool)
        return;
    if (button == 0)
        tool->SetFactoryDefaults();
    else if (button == 1)
        tool->LoadDefaults();
    else
        tool->SaveDefaults();
    if (m_extras.defaults)
        m_extras.defaults(*tool, button);
    if (button != 2 && reload)
        reload();
    PrefsBook* book = m_book();
    book->RedrawChart(book->ActiveChartId());
}

void ToolPolicy::ApplyToAll()
{
    std::shared_ptr<CChart> active;
    DrawingTool* target = FindTarget(Op::ApplyAll, active);
    if (!target)
        return;
    PrefsBook& book = *m_book();
    const int activeId = book.ActiveChartId();
    const bool grid = book.SoloChartId() < 0;
    ForEachChart(book, [&](int id, CChart& chart) {
        if (id != activeId) {
            for (DrawingTool* tool : chart.GetTools()) {
                if (!tool || tool == target || tool->GetToolType() != m_kind)
                    continue;
                CopyToolStyle(*target, *tool);
                if (m_extras.applyToAll)
                    m_extras.applyToAll(*target, *tool);
            }
        }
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
