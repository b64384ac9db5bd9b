// A device context that logs every text call and primitive before drawing
// it, so tests of the painting code can check what was drawn, where and how.
#pragma once

#include "platform/gdi/DC.h"

#include <string>
#include <vector>

struct DcRecord {
    std::string op;              // "TextOut", "DrawText", "LineTo", "Rectangle", ...
    std::string text;            // text calls
    CRect rect;                  // the rectangle argument (DrawText: as passed in)
    UINT flags = 0;              // DrawText format, ExtFloodFill type, DrawEdge edge, raster operation
    std::vector<CPoint> points;  // coordinates in call order (LineTo: from and to)
    COLORREF color = 0;          // FillSolidRect and ExtFloodFill colour
    // The state at the time of the call.
    LOGPEN pen{};
    LOGBRUSH brush{};
    LOGFONT font{};
    COLORREF textColor = 0;
    COLORREF bkColor = 0;
    int bkMode = 0;
};

class CRecordingDC : public CDC {
public:
    using CDC::CDC;

    const std::vector<DcRecord>& Records() const { return m_records; }
    void ClearRecords() { m_records.clear(); }
    // The records of one operation, and the texts of TextOut and DrawText calls in order.
    std::vector<DcRecord> RecordsOf(const std::string& op) const;
    std::vector<std::string> Texts() const;
    // The first text call with exactly that text, or null.
    const DcRecord* FindText(const std::string& text) const;

    int SaveDC() override;
    BOOL RestoreDC(int savedDC) override;
    int SelectClipRgn(CRgn* region) override;
    CPoint MoveTo(int x, int y) override;
    BOOL LineTo(int x, int y) override;
    BOOL Polyline(const POINT* points, int count) override;
    BOOL LineSegments(const POINT* ends, int count) override;  // recorded as one LineTo per line
    BOOL PolyBezier(const POINT* points, int count) override;
    BOOL Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) override;
    BOOL Rectangle(int left, int top, int right, int bottom) override;
    BOOL Ellipse(int left, int top, int right, int bottom) override;
    BOOL Polygon(const POINT* points, int count) override;
    void FillSolidRect(const RECT* rect, COLORREF color) override;
    void FillRect(const RECT* rect, CBrush* brush) override;
    BOOL FillRgn(CRgn* region, CBrush* brush) override;
    BOOL ExtFloodFill(int x, int y, COLORREF color, UINT fillType) override;
    BOOL DrawEdge(RECT* rect, UINT edge, UINT flags) override;
    BOOL TextOut(int x, int y, const std::string& text) override;
    int DrawText(const std::string& text, RECT* rect, UINT format) override;
    BOOL BitBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, DWORD rop) override;
    BOOL StretchBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, int srcWidth,
                    int srcHeight, DWORD rop) override;

    using CDC::Arc;
    using CDC::DrawText;
    using CDC::Ellipse;
    using CDC::FillRect;
    using CDC::FillSolidRect;
    using CDC::LineTo;
    using CDC::MoveTo;
    using CDC::Rectangle;

private:
    DcRecord& Add(const char* op);
    std::vector<DcRecord> m_records;
};
