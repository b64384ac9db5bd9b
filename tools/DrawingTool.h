// One drawing tool on a chart: its kind, anchors, screen handles, style,
// flags and pane. The chart owns its tools and deletes them through the
// virtual destructor; the book's pending tool has no owner.
#pragma once

#include "platform/core/OleDateTime.h"
#include "platform/core/WinTypes.h"
#include "tools/DrawingToolPoint.h"
#include "tools/ToolMapping.h"
#include "tools/ToolStyle.h"
#include "tools/ToolType.h"

#include <cstdint>
#include <string>
#include <vector>

class CArchive;
class CChart;

// Flag bits (TOOL_FLAGS).
enum : uint32_t {
    TOOL_FLAG_SHOW_TEXT = 0x1,
    TOOL_FLAG_SHOW_ARCS = 0x2,
    TOOL_FLAG_PRICE_DIFFERENCE = 0x10,  // risk and reward as price differences, not pips
    TOOL_FLAG_FIB_ARC_RETRACEMENTS = 0x20,
    TOOL_FLAG_PREDICTIONS = 0x40,
    TOOL_FLAG_EXTEND = 0x80,            // also: retracements (14), leg A-B levels (3)
    TOOL_FLAG_PROJECTIONS = 0x100,
    TOOL_FLAG_TIME_ZONES = 0x200,
    TOOL_FLAG_OUTER_LEVELS = 0x400,
    TOOL_FLAG_VERTICAL = 0x800,
    TOOL_FLAG_HORIZONTAL = 0x1000,
    TOOL_FLAG_ALWAYS_LINES = 0x20000,
    TOOL_FLAG_LOCK_SPACING = 0x40000,
    TOOL_FLAG_SNAP = 0x80000,
    TOOL_FLAG_NO_BAR_OFFSET = TOOL_FLAG_SNAP,  // snapped anchors sit on the bar itself
    TOOL_FLAG_CTRL_HELD = 0x100000,     // set while Ctrl is held
    TOOL_FLAG_LOCKED = 0x200000,        // the mouse does not move the tool
    TOOL_FLAG_PERCENT = 0x400000,
    TOOL_FLAG_LEVEL_764 = 0x800000,     // the 76.4% level set (76.4%, 130.9%) in place of 78.6%, 127.2%
    TOOL_FLAG_PIPS = 0x1000000,
};

// Book versions that added fields to the tool record.
enum : int {
    TOOL_VERSION_FLAG_PATH = 12,
    TOOL_VERSION_DAILY = 24,
    TOOL_VERSION_OPTIONALS = 26,
    TOOL_VERSION_PANE = 28,
};

class DrawingTool {
public:
    DrawingTool(CChart* owner, int kind);
    virtual ~DrawingTool() = default;
    DrawingTool(const DrawingTool&) = delete;
    DrawingTool& operator=(const DrawingTool&) = delete;

    virtual int GetToolType() const { return m_kind; }
    virtual void SetToolType(int kind) { m_kind = kind; }
    const char* GetTypeTag() const { return GetToolTag(GetToolType()); }

    // Stores the record, or loads it after the caller read the tag and the
    // kind. A damaged record throws CArchiveException and stops at the field
    // found wrong.
    virtual bool Serialize(CArchive& ar, int version);
    // "<GET>" returns the tagged text form; any other text is read into the tool.
    virtual std::string SerializeText(const std::string& mode);

    virtual bool HitTest(int x, int y) const;
    // Index of the first handle in the box from (x-4, y-4) to (x+4, y+4), right and
    // bottom edges excluded; -1 when none.
    virtual int HitTestHandle(int x, int y) const;
    virtual void MoveBy(int x, int y, int prevX, int prevY);
    // Sets the anchor at index from a screen point (-1: the point being drawn,
    // right after the fixed ones); with fix its handle is stored and the
    // fixed-handle count grows by one.
    virtual void MovePoint(int index, int x, int y, bool fix);
    // Refills the handle array from the anchors, as the painter does.
    virtual void UpdateHandles();

    virtual int GetHandleCount() const { return static_cast<int>(m_handles.size()); }
    virtual int GetPointCount() const { return static_cast<int>(m_points.size()); }

    virtual void SetFactoryDefaults();
    virtual void LoadDefaults();
    virtual void SaveDefaults();

    static bool IsNearSegment(int x1, int y1, int x2, int y2, int px, int py, int tolerance);
    // Whether (x, y) lies within the tools' hit distance (3 pixels) of the segment a-b.
    static bool IsNearSegment(const CPoint& a, const CPoint& b, int x, int y);

    // Owner and mapping.
    CChart* GetChart() const { return m_chart; }
    void SetChart(CChart* owner) { m_chart = owner; }
    ToolMapping* GetMapping() const { return m_map; }
    void SetMapping(ToolMapping* map) { m_map = map; }
    void UpdateViews();

    // Anchors and handles.
    const std::vector<CPoint>& GetHandles() const { return m_handles; }
    std::vector<CPoint>& Handles() { return m_handles; }
    const DrawingToolPoint& GetPoint(int index) const { return m_points.at(static_cast<size_t>(index)); }
    std::vector<DrawingToolPoint>& Points() { return m_points; }
    const std::vector<DrawingToolPoint>& Points() const { return m_points; }
    int GetFixedHandles() const { return m_fixedHandles; }
    void SetFixedHandles(int n) { m_fixedHandles = n; }
    // Screen position of an anchor; false when the tool cannot be mapped.
    bool AnchorToScreen(int index, CPoint& pt) const;

    // Pane code: 0 for the price pane, else (window letter) * 4 + slot.
    int SetPane(int letter, int slot)
    {
        m_paneCode = letter * 4 + static_cast<int16_t>(slot);
        return m_paneCode;
    }
    void SetPaneCode(int code) { m_paneCode = code; }
    int GetPaneCode() const { return m_paneCode; }
    char GetPaneLetter() const { return static_cast<char>(m_paneCode >> 2); }
    int16_t GetPaneIndex() const { return static_cast<int16_t>(m_paneCode - 4 * (m_paneCode >> 2)); }

    void SetDailyTool(bool daily) { m_daily = daily; }
    bool IsDailyTool() const { return m_daily; }
    const COleDateTime& GetReference() const { return m_reference; }
    void SetReference(const COleDateTime& t) { m_reference = t; }
    void SetReferenceTime(const COleDateTime& t) { m_reference = t; }
    void SetOffsetPoint(int x, int y) { m_offsetPoint = CPoint(x, y); }
    CPoint GetOffsetPoint() const { return m_offsetPoint; }
    bool IsSelected() const { return m_selected; }
    void SetSelected(bool selected) { m_selected = selected; }

    // Style.
    const LOGPEN& GetForegroundPen() const { return m_style.TOOL_PEN_FRG; }
    const LOGPEN& GetBackgroundPen() const { return m_style.TOOL_PEN_BKG; }
    const LOGFONT& GetFont() const { return m_style.TOOL_FONT; }
    COLORREF GetFontColor() const { return m_style.TOOL_COLOR_FONT; }
    void SetForegroundPen(const LOGPEN& pen) { m_style.TOOL_PEN_FRG = pen; }
    void SetBackgroundPen(const LOGPEN& pen) { m_style.TOOL_PEN_BKG = pen; }
    void SetFont(const LOGFONT& font) { m_style.TOOL_FONT = font; }
    void SetFontColor(COLORREF c) { m_style.TOOL_COLOR_FONT = c; }
    uint32_t GetFlags() const { return m_style.TOOL_FLAGS; }
    void SetFlags(uint32_t flags) { m_style.TOOL_FLAGS = flags; }
    bool HasFlag(uint32_t bit) const { return (m_style.TOOL_FLAGS & bit) != 0; }
    int GetOptional() const { return m_style.TOOL_OPTIONAL; }
    void SetOptional(int value) { m_style.TOOL_OPTIONAL = value; }
    int GetOptional2() const { return m_style.TOOL_OPTIONAL2; }
    int GetOptional3() const { return m_style.TOOL_OPTIONAL3; }
    int GetOptional4() const { return m_style.TOOL_OPTIONAL4; }
    void SetOptional2(int v) { m_style.TOOL_OPTIONAL2 = v; }
    void SetOptional3(int v) { m_style.TOOL_OPTIONAL3 = v; }
    void SetOptional4(int v) { m_style.TOOL_OPTIONAL4 = v; }
    // The whole style, as its rows describe it (ToolStyle.h).
    const ToolStyle& Style() const { return m_style; }
    ToolStyle& Style() { return m_style; }

    bool ShowsArcs() const { return HasFlag(0x2); }
    bool IsPipDifference() const { return HasFlag(0x10); }
    bool ShowsFibArcRetracements() const { return HasFlag(0x20); }
    bool ShowsPredictions() const { return HasFlag(0x40); }
    bool ShowsRetracements() const { return HasFlag(0x80); }
    bool ShowsProjections() const { return HasFlag(0x100); }
    bool ShowsTimeZones() const { return HasFlag(0x200); }
    bool ShowsOuterLevels() const { return HasFlag(0x400); }
    bool ShowsVerticalLine() const { return HasFlag(0x800); }
    bool ShowsHorizontalLine() const { return HasFlag(0x1000); }
    bool UsesLevel764() const { return HasFlag(TOOL_FLAG_LEVEL_764); }

protected:
    // Kind-specific fields of the record, between the pane code and the closing tag.
    virtual void SerializeExtras(CArchive& /*ar*/, int /*version*/) {}
    // Kind-specific lines of the tagged text form, before its closing line.
    virtual std::string TextExtras() const { return {}; }
    virtual void ReadTextExtras(const std::string& /*text*/) {}
    // Sets a point without the subclass rules (the base behaviour).
    void BaseMovePoint(int index, int x, int y, bool fix) { DrawingTool::MovePoint(index, x, y, fix); }
    // Sets a point with snapping off.
    void MovePointNoSnap(int index, int x, int y, bool fix);
    // Screen position of the handle at index, or of the anchor when no handle exists.
    CPoint HandleOr(int index, const CPoint& fallback) const;
    // The eight box handles from two corners, in the order the box tools use.
    void FillBoxHandles(const CPoint& a, const CPoint& b);
    bool HandlesInside(int first, int last, int x, int y) const;
    // Current screen position of an anchor (its handle when the tool is unmapped).
    CPoint ScreenOfPoint(int index) const;
    // Box editing through handles 0 to 7 of a tool spanned by points 0 and 1;
    // false for any other handle.
    bool MoveBoxHandle(int index, int x, int y, bool fix);
    bool SnapSuspended() const { return m_snapSuspended; }

    CChart* m_chart;
    ToolMapping* m_map = nullptr;
    int m_kind;
    COleDateTime m_reference;          // TOOL_REFERENCE
    std::vector<DrawingToolPoint> m_points;
    std::vector<CPoint> m_handles;
    int m_fixedHandles = 0;            // TOOL_FIXED_HANDLES
    bool m_selected = true;
    ToolStyle m_style{};               // pens, font, colour, flags and optional words
    CPoint m_offsetPoint;
    int m_paneCode = 0;
    bool m_daily = true;
    bool m_snapSuspended = false;

private:
    bool ScreenToPoint(int& x, int& y, bool allowSnap, DrawingToolPoint& point) const;
    double FractionAt(int x, const COleDateTime& time, bool halfRule) const;
    void ReadCommon(CArchive& ar, int version);
    void WriteCommon(CArchive& ar, int version) const;
};
