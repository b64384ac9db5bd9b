// One drawing tool on a chart: its kind, anchors, screen handles, flags and
// pane. The chart owns its tools and deletes them through the virtual destructor.
#pragma once

#include "platform/core/OleDateTime.h"
#include "platform/core/WinTypes.h"
#include "tools/DrawingToolPoint.h"
#include "tools/ToolType.h"

#include <cstdint>
#include <vector>

class CArchive;
class CChart;

// TOOL_FLAGS bits the chart reads or writes.
enum : uint32_t {
    TOOL_FLAG_NO_BAR_OFFSET = 0x80000,  // no horizontal anchor offset when re-anchoring
    TOOL_FLAG_CTRL_HELD = 0x100000,     // set while Ctrl is held
    TOOL_FLAG_LOCKED = 0x200000,        // the mouse does not move the tool
};

class DrawingTool {
public:
    DrawingTool(CChart* owner, int kind);
    virtual ~DrawingTool() = default;
    DrawingTool(const DrawingTool&) = delete;
    DrawingTool& operator=(const DrawingTool&) = delete;

    virtual int GetToolType() const { return m_kind; }
    // Stores or loads the tool; when loading, the caller has read the tag and the kind.
    virtual bool Serialize(CArchive& ar, int version);
    virtual bool HitTest(int x, int y) const;
    // Index of the handle whose box (4 pixels each way) holds the point; -1 when none.
    virtual int HitTestHandle(int x, int y) const;
    virtual void MoveBy(int x, int y, int prevX, int prevY);
    // Sets the screen handle at index (-1: right after the fixed points); with add
    // the fixed-handle count grows by one.
    virtual void MovePoint(int index, int x, int y, bool add);

    CChart* GetChart() const { return m_chart; }
    int GetHandleCount() const { return static_cast<int>(m_handles.size()); }
    const std::vector<CPoint>& GetHandles() const { return m_handles; }
    int GetPointCount() const { return static_cast<int>(m_points.size()); }
    const DrawingToolPoint& GetPoint(int index) const { return m_points.at(static_cast<size_t>(index)); }
    std::vector<DrawingToolPoint>& Points() { return m_points; }
    int GetFixedHandles() const { return m_fixedHandles; }

    // Pane code: 0 for the price pane, else (window letter) * 4 + slot.
    void SetPane(int letter, int slot) { m_paneCode = letter * 4 + slot; }
    void SetPaneCode(int code) { m_paneCode = code; }
    int GetPaneCode() const { return m_paneCode; }
    int GetPaneLetter() const { return m_paneCode / 4; }
    int GetPaneIndex() const { return m_paneCode - 4 * GetPaneLetter(); }

    void SetDailyTool(bool daily) { m_daily = daily; }
    bool IsDailyTool() const { return m_daily; }
    const COleDateTime& GetReference() const { return m_reference; }
    void SetReference(const COleDateTime& t) { m_reference = t; }
    bool IsSelected() const { return m_selected; }
    void SetSelected(bool selected) { m_selected = selected; }
    uint32_t GetFlags() const { return m_flags; }
    void SetFlags(uint32_t flags) { m_flags = flags; }
    bool HasFlag(uint32_t bit) const { return (m_flags & bit) != 0; }
    int GetOptional() const { return m_optional; }
    void SetOptional(int value) { m_optional = value; }

protected:
    CChart* m_chart;
    int m_kind;
    COleDateTime m_reference;          // TOOL_REFERENCE
    std::vector<DrawingToolPoint> m_points;
    std::vector<CPoint> m_handles;
    int m_fixedHandles = 0;            // TOOL_FIXED_HANDLES
    bool m_selected = false;
    uint32_t m_flags = 0;              // TOOL_FLAGS
    int m_optional = 0;                // TOOL_OPTIONAL
    bool m_daily = true;
    int m_paneCode = 0;
};
