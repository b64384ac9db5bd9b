/*
 * Each overridden drawing call is logged as a DcRecord and then passed on to CDC, so drawing still
 * happens and the base result is returned. Add appends the record and captures the selected tools
 * and colors; the override then fills in its own arguments. Logging comes before the base call, so
 * a record shows the state the call started from. RecordsOf, Texts and FindText search the log in
 * call order.
 */
#include "platform/gdi/RecordingDC.h"

// Returns copies, so the result stays usable while more calls are recorded. The name must match
// exactly, including case.
std::vector<DcRecord> CRecordingDC::RecordsOf(const std::string& op) const
{
    std::vector<DcRecord> out;
    for (const DcRecord& r : m_records)
        if (r.op == op)
            out.push_back(r);
    return out;
}

std::vector<std::string> CRecordingDC::Texts() const
{
    std::vector<std::string> out;
    for (const DcRecord& r : m_records)
        if (r.op == "TextOut" || r.op == "DrawText")
            out.push_back(r.text);
    return out;
}

// Finds the first text call with exactly this text, or null. The pointer leads into m_records
// itself, so use it before that list changes.
const DcRecord* CRecordingDC::FindText(const std::string& text) const
{
    for (const DcRecord& r : m_records)
        if ((r.op == "TextOut" || r.op == "DrawText") && r.text == text)
            return &r;
    return nullptr;
}

// Returns the new record for the caller to complete before the next Add. Where no pen, brush or
// font is selected, that field keeps its default.
DcRecord& CRecordingDC::Add(const char* op)
{
    DcRecord& r = m_records.emplace_back();
    r.op = op;
    if (CPen* pen = GetCurrentPen())
        pen->GetLogPen(&r.pen);
    if (CBrush* brush = GetCurrentBrush())
        brush->GetLogBrush(&r.brush);
    if (CFont* font = GetCurrentFont())
        font->GetLogFont(&r.font);
    r.textColor = GetTextColor();
    r.bkColor = GetBkColor();
    r.bkMode = GetBkMode();
    return r;
}

int CRecordingDC::SaveDC()
{
    Add("SaveDC");
    return CDC::SaveDC();
}

BOOL CRecordingDC::RestoreDC(int savedDC)
{
    // A relative level such as -1 is stored as a large unsigned number; cast flags back to int to
    // read it. The captured tools are those in use before the restore.
    Add("RestoreDC").flags = static_cast<UINT>(savedDC);
    return CDC::RestoreDC(savedDC);
}

int CRecordingDC::SelectClipRgn(CRgn* region)
{
    DcRecord& r = Add("SelectClipRgn");
    // Only the bounding box is kept, not the region's shape. A null region leaves the rectangle at
    // its default.
    if (region)
        region->GetRgnBox(&r.rect);
    return CDC::SelectClipRgn(region);
}

CPoint CRecordingDC::MoveTo(int x, int y)
{
    Add("MoveTo").points = {CPoint(x, y)};
    return CDC::MoveTo(x, y);
}

BOOL CRecordingDC::LineTo(int x, int y)
{
    // The start point must be read before the base call moves the position. After MoveTo(10, 10),
    // LineTo(50, 10) records (10, 10) and (50, 10).
    Add("LineTo").points = {GetCurrentPosition(), CPoint(x, y)};
    return CDC::LineTo(x, y);
}

BOOL CRecordingDC::Polyline(const POINT* points, int count)
{
    DcRecord& r = Add("Polyline");
    // A null array is tolerated here: the call is still recorded, just without points.
    for (int i = 0; points && i < count; ++i)
        r.points.emplace_back(points[i]);
    return CDC::Polyline(points, count);
}

// Here count is the number of segments, so ends holds twice as many points: segment 1 uses ends[2]
// and ends[3]. Each segment is logged as its own "LineTo", letting a search find lines however
// they were drawn; a count of 0 logs nothing.
BOOL CRecordingDC::LineSegments(const POINT* ends, int count)
{
    for (int k = 0; ends && k < count; ++k)
        Add("LineTo").points = {CPoint(ends[2 * k].x, ends[2 * k].y), CPoint(ends[2 * k + 1].x, ends[2 * k + 1].y)};
    return CDC::LineSegments(ends, count);
}

BOOL CRecordingDC::PolyBezier(const POINT* points, int count)
{
    DcRecord& r = Add("PolyBezier");
    for (int i = 0; points && i < count; ++i)
        r.points.emplace_back(points[i]);
    return CDC::PolyBezier(points, count);
}

BOOL CRecordingDC::Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    DcRecord& r = Add("Arc");
    // The rectangle bounds the whole ellipse; the two points mark where the arc starts and ends.
    r.rect = CRect(left, top, right, bottom);
    r.points = {CPoint(xStart, yStart), CPoint(xEnd, yEnd)};
    return CDC::Arc(left, top, right, bottom, xStart, yStart, xEnd, yEnd);
}

BOOL CRecordingDC::Rectangle(int left, int top, int right, int bottom)
{
    Add("Rectangle").rect = CRect(left, top, right, bottom);
    return CDC::Rectangle(left, top, right, bottom);
}

BOOL CRecordingDC::Ellipse(int left, int top, int right, int bottom)
{
    Add("Ellipse").rect = CRect(left, top, right, bottom);
    return CDC::Ellipse(left, top, right, bottom);
}

BOOL CRecordingDC::Polygon(const POINT* points, int count)
{
    DcRecord& r = Add("Polygon");
    // The fill mode is kept because it decides which areas are filled when the outline crosses
    // itself.
    r.flags = static_cast<UINT>(GetPolyFillMode());
    for (int i = 0; points && i < count; ++i)
        r.points.emplace_back(points[i]);
    return CDC::Polygon(points, count);
}

void CRecordingDC::FillSolidRect(const RECT* rect, COLORREF color)
{
    DcRecord& r = Add("FillSolidRect");
    if (rect)
        r.rect = *rect;
    // The color goes in its own field; the brush in the record is still the selected one, which
    // this call is not given.
    r.color = color;
    CDC::FillSolidRect(rect, color);
}

void CRecordingDC::FillRect(const RECT* rect, CBrush* brush)
{
    DcRecord& r = Add("FillRect");
    if (rect)
        r.rect = *rect;
    // Overwrites the selected brush that Add captured, so the record shows the one passed in. With
    // a null brush the captured one remains.
    if (brush)
        brush->GetLogBrush(&r.brush);
    CDC::FillRect(rect, brush);
}

BOOL CRecordingDC::FillRgn(CRgn* region, CBrush* brush)
{
    DcRecord& r = Add("FillRgn");
    // As with clipping, the region is reduced to its bounding box.
    if (region)
        region->GetRgnBox(&r.rect);
    if (brush)
        brush->GetLogBrush(&r.brush);
    return CDC::FillRgn(region, brush);
}

BOOL CRecordingDC::ExtFloodFill(int x, int y, COLORREF color, UINT fillType)
{
    DcRecord& r = Add("ExtFloodFill");
    r.points = {CPoint(x, y)};
    r.color = color;
    r.flags = fillType;
    return CDC::ExtFloodFill(x, y, color, fillType);
}

BOOL CRecordingDC::DrawEdge(RECT* rect, UINT edge, UINT flags)
{
    DcRecord& r = Add("DrawEdge");
    // The rectangle is copied before the base call, which receives a pointer it may write through.
    if (rect)
        r.rect = *rect;
    r.flags = edge;
    return CDC::DrawEdge(rect, edge, flags);
}

BOOL CRecordingDC::TextOut(int x, int y, const std::string& text)
{
    DcRecord& r = Add("TextOut");
    r.text = text;
    r.points = {CPoint(x, y)};
    // The call has no rectangle of its own, so one is built from the text's measured size with (x,
    // y) as its top left corner. At (10, 20), a text measuring 30 by 12 gives 10, 20, 40, 32.
    const CSize size = GetTextExtent(text);
    r.rect = CRect(x, y, x + size.cx, y + size.cy);
    return CDC::TextOut(x, y, text);
}

int CRecordingDC::DrawText(const std::string& text, RECT* rect, UINT format)
{
    DcRecord& r = Add("DrawText");
    r.text = text;
    if (rect)
        r.rect = *rect;
    r.flags = format;
    return CDC::DrawText(text, rect, format);
}

BOOL CRecordingDC::BitBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, DWORD rop)
{
    DcRecord& r = Add("BitBlt");
    r.rect = CRect(x, y, x + width, y + height);
    // The destination is a full rectangle, but the source needs only its corner, as both have the
    // same size.
    r.points = {CPoint(xSrc, ySrc)};
    r.flags = rop;
    return CDC::BitBlt(x, y, width, height, source, xSrc, ySrc, rop);
}

BOOL CRecordingDC::StretchBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, int srcWidth,
                              int srcHeight, DWORD rop)
{
    DcRecord& r = Add("StretchBlt");
    r.rect = CRect(x, y, x + width, y + height);
    // The source may differ in size, so two opposite corners are kept: xSrc 10 with srcWidth 20
    // gives 10 and 30. Subtract them to get the source size back.
    r.points = {CPoint(xSrc, ySrc), CPoint(xSrc + srcWidth, ySrc + srcHeight)};
    r.flags = rop;
    return CDC::StretchBlt(x, y, width, height, source, xSrc, ySrc, srcWidth, srcHeight, rop);
}
