// Drawing tools made on the chart: the toolbar's tool commands, the first
// click of a tool, the further clicks of the multi-click tools and the
// release or click that completes a tool.
#include "chart/ChartInteraction.h"

#include "chart/Chart.h"

#include "chart/ChartHost.h"
#include "tools/DrawingTool.h"
#include "tools/DrawingTool_Rectangle.h"
#include "tools/DrawingTool_Text.h"
#include "tools/ToolFactory.h"

#include <algorithm>

namespace {

constexpr int kNoTool = -1;

// The tool kind of each toolbar tool command, from the first (32835) on;
// the order command makes no tool.
constexpr int kCommandKinds[] = {
    TOOL_CROSSHAIR,   TOOL_LINE,       TOOL_MULTILINE,  TOOL_ONETWOTHREE, TOOL_HEADSHOULDER, TOOL_CHANNEL,
    TOOL_PERCENTRULER, TOOL_TRENDCHANNEL, TOOL_WEDGE,   TOOL_MULTIFAN,    TOOL_ELLIOTWAVE,   TOOL_DART,
    TOOL_GANNFAN,     TOOL_PITCHFORK,  TOOL_FIBRULER,   TOOL_FIBARC,      TOOL_FIBTIMEZONE,  TOOL_DAYCALC,
    TOOL_ARC,         TOOL_DOLLARCALC, TOOL_RISKREWARD, kNoTool,          TOOL_ARROW,        TOOL_FLAG,
    TOOL_TEXT,        TOOL_RECTANGLE,  TOOL_CIRCLE,     TOOL_ZOOM,
};
constexpr int kCommandCount = static_cast<int>(sizeof kCommandKinds / sizeof kCommandKinds[0]);
static_assert(kCommandCount == ID_TOOL_LAST - ID_TOOL_FIRST + 1);

// The points the user places on a multi-click tool, the ones the tool
// derives from them left out: the tool is complete on the click that places
// the last. 0 for the tools ended by the right button, -1 for the tools that
// take no further clicks.
int ClicksToComplete(int kind)
{
    switch (kind) {
    case TOOL_MULTILINE:
    case TOOL_MULTIFAN: return 0;
    case TOOL_ONETWOTHREE: return 3;
    case TOOL_HEADSHOULDER: return 5;   // both shoulders, the head and the two neck points
    case TOOL_TRENDCHANNEL: return 4;   // two points on each line
    case TOOL_WEDGE: return 3;
    case TOOL_ELLIOTWAVE: return 9;
    case TOOL_DART: return 3;
    case TOOL_PITCHFORK: return 4;      // the pivot, the two picks and the length
    default: return -1;
    }
}

// The fewest points a tool ended by the right button is placed with: one line.
constexpr int kFewestChainPoints = 2;

bool IsTextWithTwoPoints(const DrawingTool* tool)
{
    const auto* text = dynamic_cast<const DrawingTool_Text*>(tool);
    return text && text->HasCustomSize();
}

bool IsMultiClickTool(int kind)
{
    return ClicksToComplete(kind) >= 0;
}

// The fixed points at which a tool drawn by press, drag and release is
// complete: the release fixes the last (the risk-reward tool derives two more).
int PressDragPoints(const DrawingTool& tool)
{
    switch (tool.GetToolType()) {
    case TOOL_CROSSHAIR: return 1;
    case TOOL_TEXT: return IsTextWithTwoPoints(&tool) ? 2 : 1;
    case TOOL_RISKREWARD: return 4;
    default: return 2;
    }
}

// The fixed points a tool under construction holds when it is whole enough to
// be placed; -1 for the zoom rectangle, which is used up and never placed.
int PointsToPlace(const DrawingTool& tool)
{
    const int kind = tool.GetToolType();
    if (kind == TOOL_ZOOM)
        return -1;
    const int clicks = ClicksToComplete(kind);
    if (clicks == 0)
        return kFewestChainPoints;
    return clicks > 0 ? clicks : PressDragPoints(tool);
}

} // namespace

int CChart::ToolKindOfCommand(int command)
{
    const int index = command - ID_TOOL_FIRST;
    if (index < 0 || index >= kCommandCount)
        return kNoTool;
    return kCommandKinds[index];
}

// The time under x, kept within the bars of the chart's source series.
COleDateTime ChartInteraction::ClampedToolTime(int x)
{
    COleDateTime t = m_chart.PointToTime(x);
    if (m_chart.GetDisplayedBarCount() == 0)
        return t;
    const bool daily = m_chart.GetTimeFrame() >= TIMEFRAME_DAILY;
    CCriticalSection& lock = daily ? m_chart.m_dailyLock : m_chart.m_intradayLock;
    const std::vector<PriceBar>& source = daily ? m_chart.m_daily : m_chart.m_intraday;
    CSingleLock held(&lock, TRUE);
    if (source.empty())
        return t;
    const COleDateTime first = source.front().GetDate();
    const COleDateTime last = source.back().GetDate();
    if (t < first)
        t = first;
    if (t > last)
        t = last;
    return t;
}

void ChartInteraction::CreateToolAtPoint(int x, int y, int paneCode)
{
    const int letter = paneCode / 4;
    const int slot = paneCode - 4 * letter;
    ChartHost* doc = ChartHost::Active();
    if (!doc)
        return;
    const int command = doc->GetToolCommand();
    const int index = command - ID_TOOL_FIRST;
    if (index < 0 || index >= kCommandCount)
        return;
    const int kind = kCommandKinds[index];
    if (kind == kNoTool)
        return;

    // A further click of the multi-click tool under construction.
    if (m_chart.GetNewTool() && IsMultiClickTool(kind) && m_chart.GetNewTool()->GetToolType() == kind) {
        if (AddClickToNewTool(kind, x, y)) {
            CompleteNewTool(doc, x, y, kind != TOOL_PITCHFORK);
        }
        return;
    }

    // A new tool replaces one still under construction.
    DiscardNewTool();
    const COleDateTime t = ClampedToolTime(x);
    std::unique_ptr<DrawingTool> made;
    if (kind != TOOL_ZOOM && doc->GetPendingTool() && doc->GetPendingTool()->GetToolType() == kind) {
        made.reset(doc->GetPendingTool());  // the document hands its pending tool over
        doc->SetPendingTool(nullptr);
    } else {
        made = CreateDrawingTool(kind, &m_chart);  // a kind of the command table: never unknown
    }
    DrawingTool* tool = made.get();
    m_chart.AttachTool(tool);
    m_chart.m_newTool = std::move(made);

    if (letter != 0 && kind != TOOL_ZOOM)
        tool->SetPane(letter, slot);
    auto* flag = kind == TOOL_FLAG ? dynamic_cast<DrawingTool_Rectangle*>(tool) : nullptr;
    if (flag)
        flag->ChooseFlagFile();
    tool->SetReferenceTime(t);
    if (flag) {
        flag->LoadFlagPicture();
        tool->MovePoint(-1, x, y, true);
    }
    bool add = true;
    if (kind == TOOL_CROSSHAIR || kind == TOOL_FLAG)
        add = false;
    else if (kind == TOOL_TEXT)
        add = IsTextWithTwoPoints(tool);
    tool->MovePoint(-1, x, y, add);
    tool->SetSelected(true);
    tool->SetDailyTool(m_chart.GetTimeFrame() >= TIMEFRAME_DAILY);
    if (kind != TOOL_ZOOM) {
        CChart::SendHint(doc, HINT_SELECTION, kind);
        doc->SetModifiedFlag();
    }

    if (kind == TOOL_TEXT && !IsTextWithTwoPoints(tool)) {
        // Ready for typing at once.
        m_chart.ListTool(std::move(m_chart.m_newTool));
        m_chart.m_selTool = tool;
        doc->SetToolCommand(ID_TOOL_POINTER);
    } else if (kind == TOOL_ZOOM) {
        doc->SetToolCommand(ID_TOOL_POINTER);
    }
}

// Adds a click to the multi-click tool under construction; true when it
// completes the tool.
bool ChartInteraction::AddClickToNewTool(int kind, int x, int y)
{
    const int needed = ClicksToComplete(kind);
    m_chart.GetNewTool()->MovePoint(-1, x, y, true);
    if (needed <= 0)
        return false;  // ended by the right button
    return m_chart.GetNewTool()->GetFixedHandles() >= needed;
}

void ChartInteraction::CompleteNewTool(ChartHost* doc, int x, int y, bool select)
{
    if (!m_chart.GetNewTool())
        return;
    doc->SetToolCommand(ID_TOOL_POINTER);
    PlaceNewTool();
    if (select)
        m_chart.SelectToolAt(x, y);
}

void ChartInteraction::PlaceNewTool()
{
    m_chart.GetNewTool()->SetSelected(true);
    m_chart.ListTool(std::move(m_chart.m_newTool));
}

// The user leaves the tool under construction: it is placed when it holds the
// points it needs, else taken off the chart; nothing stays drawn that the
// book would not keep.
void ChartInteraction::SettleNewTool()
{
    DrawingTool* tool = m_chart.GetNewTool();
    if (!tool)
        return;
    const int needed = PointsToPlace(*tool);
    const int fixed = tool->GetFixedHandles();
    if (needed > 0 && fixed >= needed) {
        if (ClicksToComplete(tool->GetToolType()) == 0 && tool->GetPointCount() > fixed)
            tool->Points().resize(static_cast<size_t>(fixed));  // the point that followed the mouse
        PlaceNewTool();
    } else {
        m_chart.RemoveTool(tool);
    }
    m_chart.RedrawViews();
}

void ChartInteraction::DiscardNewTool()
{
    const std::unique_ptr<DrawingTool> tool = std::move(m_chart.m_newTool);
    if (tool && m_chart.GetSelectedTool() == tool.get())
        m_chart.m_selTool = nullptr;
}

// The release that ends the press-drag of the tool under construction.
void ChartInteraction::FinishNewTool(ChartHost* doc, int x, int y)
{
    DrawingTool* tool = m_chart.GetNewTool();
    if (!tool)
        return;
    const int kind = tool->GetToolType();
    switch (kind) {
    case TOOL_MULTILINE: case TOOL_ONETWOTHREE: case TOOL_HEADSHOULDER: case TOOL_TRENDCHANNEL:
    case TOOL_WEDGE: case TOOL_MULTIFAN: case TOOL_ELLIOTWAVE: case TOOL_DART: case TOOL_PITCHFORK:
        // These end by clicks: the release only moves the floating point.
        tool->MovePoint(-1, x, y, false);
        m_chart.RedrawViews();
        return;
    case TOOL_TEXT:
        if (!IsTextWithTwoPoints(tool)) {
            m_chart.RedrawViews();
            return;
        }
        break;
    default: break;
    }
    tool->MovePoint(-1, x, y, true);
    if (tool->GetFixedHandles() == PressDragPoints(*tool)) {
        if (kind == TOOL_ZOOM) {
            m_chart.ZoomInAt(true, x, y);
            m_chart.m_newTool.reset();
            const ChartGeometry& g = m_chart.GetGeometry();
            m_chart.SetPriceScale(g.topPrice, g.bottomPrice, g.pixelsPerPrice);
        } else {
            CompleteNewTool(doc, x, y, true);
        }
    }
    m_chart.RedrawViews();
}
