// A device context over QPainter with the semantics of the classic drawing
// interface the chart code is written against:
// - aliased drawing; right and bottom edges of rectangles, ellipses,
//   regions and polygon interiors lie outside the figure;
// - a one-pixel pen leaves the end point of every line;
// - wide pens made by CreatePen draw solid whatever their dash style;
//   geometric pens keep dashes, end caps and joins;
// - in OPAQUE mode (the default) the gaps of dashed pens and the cells of
//   text are filled with the background colour;
// - FillSolidRect leaves its colour as the background colour;
// - SelectClipRgn replaces the clip region (null removes it; an empty region
//   hides everything);
// - DrawText clips to its rectangle and shows '&' prefixes;
// - SaveDC/RestoreDC keep every state item, the clip region included.
// The context draws into a QImage, into a bitmap selected into a memory
// context, or into any other paint device (a widget during its paint event,
// a printer). Finite coordinates are limited to +-2^27.
#pragma once

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/GdiDefs.h"
#include "platform/gdi/Pen.h"
#include "platform/gdi/Rgn.h"

#include <memory>
#include <string>

class QImage;
class QPaintDevice;
class QPainter;

class CDC {
public:
    // A context with nothing to draw on until CreateCompatibleDC.
    CDC();
    // Draws into the image (which must outlive the context).
    explicit CDC(QImage* image);
    // Draws into a widget (inside its paint event), a printer or another paint device.
    explicit CDC(QPaintDevice* device);
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // A memory context like dc (the screen when null) with a one-pixel bitmap
    // selected; select a bitmap to draw into it.
    BOOL CreateCompatibleDC(CDC* dc);
    BOOL DeleteDC();
    bool IsMemoryDC() const;
    // The image drawn into, when there is one (an image or a memory context).
    QImage* GetImage() const;
    // The resolution reported by GetDeviceCaps and used by point fonts made for this context.
    void SetDpi(int dpi);
    // The painter, for drawing that this layer does not offer (state is not synchronised).
    QPainter* GetPainter() const;

    // ---- State ----
    virtual int SaveDC();
    // A positive level restores that saved state; a negative one counts back from the latest (-1).
    virtual BOOL RestoreDC(int savedDC);

    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);
    CBitmap* SelectObject(CBitmap* bitmap);
    int SelectObject(CRgn* region); // same as SelectClipRgn
    CGdiObject* SelectObject(CGdiObject* object);
    CGdiObject* SelectStockObject(int index);
    CPen* GetCurrentPen() const;
    CBrush* GetCurrentBrush() const;
    CFont* GetCurrentFont() const;
    CBitmap* GetCurrentBitmap() const;

    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const;
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const;
    int SetBkMode(int mode);
    int GetBkMode() const;
    int SetPolyFillMode(int mode);
    int GetPolyFillMode() const;
    int SetArcDirection(int direction);
    int GetArcDirection() const;
    int SetStretchBltMode(int mode);
    int GetStretchBltMode() const;
    int SetMapMode(int mode); // MM_TEXT only
    int GetMapMode() const;
    UINT SetTextAlign(UINT flags); // the default alignment only
    UINT GetTextAlign() const;

    // ---- Clipping ----
    // Replaces the clip region with a copy of region; null removes clipping.
    virtual int SelectClipRgn(CRgn* region);
    int IntersectClipRect(int left, int top, int right, int bottom);
    int IntersectClipRect(const RECT* rect);
    int GetClipBox(RECT* rect) const;

    // ---- Lines and curves ----
    virtual CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT point) { return MoveTo(point.x, point.y); }
    CPoint GetCurrentPosition() const;
    virtual BOOL LineTo(int x, int y);
    BOOL LineTo(POINT point) { return LineTo(point.x, point.y); }
    // Neither uses nor moves the current position; fewer than 2 points draw nothing.
    virtual BOOL Polyline(const POINT* points, int count);
    // Separate lines from ends[2k] to ends[2k + 1], k < count, each drawn as
    // MoveTo(ends[2k]) and LineTo(ends[2k + 1]) draw it, in one go; the
    // current position is left at the last end.
    virtual BOOL LineSegments(const POINT* ends, int count);
    // 1 + 3k points: k cubic segments.
    virtual BOOL PolyBezier(const POINT* points, int count);
    // The part of the ellipse in the box from the radial through (xStart, yStart)
    // to the radial through (xEnd, yEnd), in the arc direction.
    virtual BOOL Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
    BOOL Arc(const RECT* box, POINT start, POINT end);

    // ---- Filled shapes (outline with the pen, interior with the brush) ----
    virtual BOOL Rectangle(int left, int top, int right, int bottom);
    BOOL Rectangle(const RECT* rect);
    BOOL Rectangle(const RECT& rect) { return Rectangle(&rect); }
    virtual BOOL Ellipse(int left, int top, int right, int bottom);
    BOOL Ellipse(const RECT* rect);
    BOOL Ellipse(const RECT& rect) { return Ellipse(&rect); }
    virtual BOOL Polygon(const POINT* points, int count);

    // ---- Fills ----
    // Fills [left, right) x [top, bottom) (either corner order) and leaves color as the background colour.
    virtual void FillSolidRect(const RECT* rect, COLORREF color);
    void FillSolidRect(const RECT& rect, COLORREF color) { FillSolidRect(&rect, color); }
    virtual void FillRect(const RECT* rect, CBrush* brush);
    void FillRect(const RECT& rect, CBrush* brush) { FillRect(&rect, brush); }
    virtual BOOL FillRgn(CRgn* region, CBrush* brush);
    // FLOODFILLSURFACE: the 4-connected area of exactly `color` around (x, y);
    // FLOODFILLBORDER: the area bounded by `color`. Filled with the brush.
    virtual BOOL ExtFloodFill(int x, int y, COLORREF color, UINT fillType);
    // A 3-D edge of two pixels (EDGE_RAISED, EDGE_SUNKEN, ...) on the sides in flags.
    virtual BOOL DrawEdge(RECT* rect, UINT edge, UINT flags);
    COLORREF GetPixel(int x, int y) const;
    COLORREF SetPixel(int x, int y, COLORREF color);

    // ---- Text ----
    // y is the top of the text cell; in OPAQUE mode the cell is filled with
    // the background colour. An escapement turns the text about (x, y).
    virtual BOOL TextOut(int x, int y, const std::string& text);
    // Returns the height of the text; with DT_CALCRECT draws nothing and
    // sets the rectangle's right and bottom edges to fit the text.
    virtual int DrawText(const std::string& text, RECT* rect, UINT format);
    int DrawText(const std::string& text, const RECT& rect, UINT format);
    CSize GetTextExtent(const std::string& text) const;
    CSize GetTextExtent(const char* text, int count) const;
    BOOL GetTextMetrics(TEXTMETRIC* metrics) const;

    // ---- Bitmaps ----
    virtual BOOL BitBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, DWORD rop);
    virtual BOOL StretchBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, int srcWidth,
                            int srcHeight, DWORD rop);

    int GetDeviceCaps(int index) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// The text with every '&' doubled, so that DrawText shows it as it stands
// instead of taking '&' as the mark of the next character.
std::string DoubledAmpersands(const std::string& text);
