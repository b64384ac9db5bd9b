/*
 * Draws with GDI device-context semantics through a QPainter. Most setters only record a value in
 * State; a drawing call then checks Ready(), has the Use functions bring pen, brush or font into
 * the painter, and paints. Serial numbers remember what the painter already holds, so anything
 * that changes the painter by another route has to reset them with Forget(). Begin() binds the
 * painter to the image, device or selected bitmap and puts the clip back, and a memory context
 * runs it again when another bitmap is selected.
 */
#include "platform/gdi/DC.h"

#include "platform/gdi/BackBuffer.h"
#include "platform/gdi/GdiImpl.h"
#include "platform/gdi/ShapedTextCache.h"

#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPagedPaintDevice>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Copied as a whole by SaveDC and RestoreDC. The shared pointers keep a selected object's data
// alive even after the CGdiObject that created it is gone.
struct State {
    std::shared_ptr<gdi::PenImpl> pen;
    std::shared_ptr<gdi::BrushImpl> brush;
    std::shared_ptr<gdi::FontImpl> font;
    std::shared_ptr<gdi::BitmapImpl> bitmap;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    bool hasClip = false;
    QRegion clip;
    CPoint pos;
    int polyFillMode = ALTERNATE;
    int arcDirection = AD_COUNTERCLOCKWISE;
    int stretchMode = BLACKONWHITE;
    int mapMode = MM_TEXT;
    UINT textAlign = TA_LEFT | TA_TOP | TA_NOUPDATECP;
};

// Returns null for a null object, one without data or one of another kind. The kind test makes the
// static cast valid, so T and kind have to match.
template <class T>
std::shared_ptr<T> ImplAs(const CGdiObject* o, gdi::ObjectKind kind)
{
    if (!o || !o->Impl() || o->Impl()->kind != kind)
        return nullptr;
    return std::static_pointer_cast<T>(o->Impl());
}

std::shared_ptr<gdi::ObjectImpl> StockImpl(int index)
{
    return gdi::StockObject(index)->Impl();
}

int Clamp(int v)
{
    return std::clamp(v, -gdi::kMaxCoordinate, gdi::kMaxCoordinate);
}

QPoint ToQPoint(int x, int y)
{
    return QPoint(Clamp(x), Clamp(y));
}

// [l, r) x [t, b) with the corners in either order.
QRect NormalRect(int l, int t, int r, int b)
{
    // Clamping comes before the subtraction, so the size is taken from bounded values. Corners 10
    // and 4 give left 4 and width 6, covering columns 4 to 9.
    l = Clamp(l);
    t = Clamp(t);
    r = Clamp(r);
    b = Clamp(b);
    if (l > r)
        std::swap(l, r);
    if (t > b)
        std::swap(t, b);
    return QRect(l, t, r - l, b - t);
}

QPainter::CompositionMode CompositionOf(DWORD rop)
{
    switch (rop) {
    case SRCAND: return QPainter::RasterOp_SourceAndDestination;
    case SRCPAINT: return QPainter::RasterOp_SourceOrDestination;
    case SRCINVERT: return QPainter::RasterOp_SourceXorDestination;
    default: return QPainter::CompositionMode_Source;
    }
}

enum class PenUse { Styled, Gap };

// The line a one-pixel pen with flat ends draws so that the pixel of the end
// point is the one left out. Qt's cosmetic lines leave out the endpoint with
// the greater coordinate along the major axis; a line running the other way
// is moved one step back along itself, which keeps its pixels on the same
// line but leaves out the end instead of the start.
QLineF ThinLine(int x0, int y0, int x1, int y1)
{
    // From (5,0) to (2,0) the step is (1,0), so the result runs from (3,0) to (6,0); Qt drops 6
    // and the pixels 3, 4 and 5 remain, without the end point 2.
    const QPointF a = ToQPoint(x0, y0), b = ToQPoint(x1, y1);
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const double major = xMajor ? dx : dy;
    // This also takes the zero-length line, whose major length of 0 would otherwise be a divisor
    // below.
    if (major >= 0)
        return QLineF(a, b);
    const QPointF step(-dx / std::abs(major), -dy / std::abs(major)); // one pixel from b towards a
    return QLineF(b + step, a + step);
}

} // namespace

struct CDC::Private {
    State s;
    std::vector<State> saved;
    // Neither image nor device is owned; what they point to has to outlive the painting done
    // through this context.
    QImage* image = nullptr;         // image context
    QPaintDevice* device = nullptr;  // widget, printer, ...
    bool memory = false;             // memory context drawing into its bitmap
    int dpi = 0;                     // 0: from the device
    QPainter painter;
    // Wrappers made by OwnerOf() for objects without a CGdiObject of their own; pointers handed to
    // callers rely on them staying here.
    std::vector<std::unique_ptr<CGdiObject>> temporaries;

    // What the painter currently holds, to avoid resetting it for every
    // primitive: the serial numbers of the data last applied (0: none). An
    // address would not do: data deleted since can leave its address to the
    // next pen, brush or font made.
    std::uint64_t appliedPen = 0;
    PenUse appliedPenUse = PenUse::Styled;
    // Part of the key because a Gap pen changes with the background colour while the pen's serial
    // stays the same.
    COLORREF appliedGap = 0;
    std::uint64_t appliedBrush = 0;
    bool appliedNoBrush = false;
    std::uint64_t appliedFont = 0;

    // The Use functions dereference pen, brush and font without a test. They can, because these
    // start as stock objects and the select functions refuse an object without matching data.
    Private()
    {
        s.pen = std::static_pointer_cast<gdi::PenImpl>(StockImpl(BLACK_PEN));
        s.brush = std::static_pointer_cast<gdi::BrushImpl>(StockImpl(WHITE_BRUSH));
        s.font = std::static_pointer_cast<gdi::FontImpl>(StockImpl(SYSTEM_FONT));
    }

    ~Private()
    {
        // The painter has to let go of the image before the bitmap is released to another context,
        // as Qt allows one active painter per image.
        if (painter.isActive())
            painter.end();
        if (memory && s.bitmap)
            s.bitmap->selected = false;
    }

    QPaintDevice* Target() const
    {
        if (memory)
            return s.bitmap ? &s.bitmap->image : nullptr;
        if (image)
            return image;
        return device;
    }

    void Forget()
    {
        appliedPen = 0;
        appliedBrush = 0;
        appliedNoBrush = false;
        appliedFont = 0;
    }

    void Begin()
    {
        // A painter has to end before it can begin on another target. Beginning resets its pen,
        // brush and font, so the remembered serials go too.
        if (painter.isActive())
            painter.end();
        Forget();
        QPaintDevice* target = Target();
        // On failure the painter stays inactive, which Ready() reports to the drawing functions.
        if (!target || !painter.begin(target))
            return;
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        // Qt's own background painting stays off because Stroke(), TextOut() and DrawText() fill
        // the background themselves in OPAQUE mode.
        painter.setBackgroundMode(Qt::TransparentMode);
        ApplyClip();
    }

    void ApplyClip()
    {
        if (!painter.isActive())
            return;
        if (s.hasClip) {
            // Qt's raster painter ignores a region of several rectangles set
            // while clipping is off: clipping goes on first.
            if (!painter.hasClipping())
                painter.setClipping(true);
            painter.setClipRegion(s.clip, Qt::ReplaceClip);
        } else
            painter.setClipping(false);
    }

    // The painter is ready and the clip region leaves something to draw on.
    bool Ready() const { return painter.isActive() && !(s.hasClip && s.clip.isEmpty()); }

    void UsePen(PenUse use)
    {
        const gdi::PenImpl* p = s.pen.get();
        if (appliedPen == p->serial && appliedPenUse == use && (use == PenUse::Styled || appliedGap == s.bkColor))
            return;
        if (use == PenUse::Styled) {
            painter.setPen(p->styled);
        } else {
            QPen gap = p->solid;
            gap.setColor(gdi::ToQColor(s.bkColor));
            painter.setPen(gap);
        }
        appliedPen = p->serial;
        appliedPenUse = use;
        appliedGap = s.bkColor;
    }

    // Zeroing the serial makes the next UsePen() put the real pen back.
    void UseNoPen()
    {
        painter.setPen(Qt::NoPen);
        appliedPen = 0;
    }

    void UseBrush()
    {
        const gdi::BrushImpl* b = s.brush.get();
        if (appliedBrush == b->serial && !appliedNoBrush)
            return;
        if (b->null)
            painter.setBrush(Qt::NoBrush);
        else
            painter.setBrush(b->color);
        appliedBrush = b->serial;
        appliedNoBrush = false;
    }

    // Outlines of closed shapes and paths need this, because QPainter would fill them with
    // whatever brush it holds.
    void UseNoBrush()
    {
        if (appliedNoBrush)
            return;
        painter.setBrush(Qt::NoBrush);
        appliedNoBrush = true;
        appliedBrush = 0;
    }

    void UseFont()
    {
        if (appliedFont == s.font->serial)
            return;
        painter.setFont(s.font->font);
        appliedFont = s.font->serial;
    }

    // QPainter draws text in the pen's colour, so this takes the pen's place and the next stroke
    // has to apply its own again.
    void UseTextPen(COLORREF color)
    {
        painter.setPen(gdi::ToQColor(color));
        appliedPen = 0;
    }

    bool GapsFilled() const { return s.bkMode == OPAQUE && s.pen->IsStyled(); }

    // Strokes with the pen; in OPAQUE mode a dashed pen first lays its gaps in the background colour.
    template <class Draw>
    void Stroke(Draw draw)
    {
        // The callback runs twice when gaps are filled, so it has to draw the same thing each
        // time. The dashes come second and cover the solid line where they fall.
        if (GapsFilled()) {
            UsePen(PenUse::Gap);
            draw();
        }
        UsePen(PenUse::Styled);
        draw();
    }

    // Finds the CGdiObject to hand back for shared data, or makes one if there is none. The vector
    // holds unique_ptrs, so its growth does not move earlier wrappers.
    CGdiObject* OwnerOf(const std::shared_ptr<gdi::ObjectImpl>& impl)
    {
        if (!impl)
            return nullptr;
        if (impl->owner)
            return impl->owner;
        temporaries.push_back(gdi::MakeWrapper(impl));
        return temporaries.back().get();
    }

    // A value from SetDpi() or CreateCompatibleDC() comes first, then the screen's for bitmaps and
    // images, then the device's own, which can differ by axis.
    int Dpi(bool vertical) const
    {
        if (dpi > 0)
            return dpi;
        if (memory || image || !device)
            return gdi::ScreenDpi();
        return vertical ? device->logicalDpiY() : device->logicalDpiX();
    }

    // The target's size in the logical pixels the context draws in: an image
    // of a device-pixel ratio holds ratio device pixels per logical pixel.
    QSize DeviceSize() const
    {
        if (const QImage* drawnImage = SourceImage())
            return LogicalSizeOf(*drawnImage);
        const QPaintDevice* t = Target();
        return t ? QSize(t->width(), t->height()) : QSize(0, 0);
    }

    // A context on a widget or printer has no image to read, so GetPixel, ExtFloodFill and blits
    // from it fail on this null.
    const QImage* SourceImage() const
    {
        if (memory)
            return s.bitmap ? &s.bitmap->image : nullptr;
        return image;
    }

    void SelectBitmap(const std::shared_ptr<gdi::BitmapImpl>& bitmap)
    {
        if (s.bitmap == bitmap)
            return;
        if (s.bitmap)
            s.bitmap->selected = false;
        s.bitmap = bitmap;
        if (s.bitmap)
            s.bitmap->selected = true;
        // The painter still refers to the former bitmap until this call moves it to the new image.
        Begin();
    }

    QString Text(const std::string& text) const { return gdi::ToQString(text); }

    // Texts are shaped once per font and kept for the next measuring, drawing and paint.
    int Width(const QString& text) const { return gdi::ShapedTextCache::ForThisThread().Width(s.font->font, text); }
    void DrawShaped(const QPoint& baseline, const QString& text)
    {
        gdi::ShapedTextCache::ForThisThread().Draw(painter, s.font->font, baseline, text);
    }
};

// ---------------------------------------------------------------------------
// Construction

CDC::CDC() : d(std::make_unique<Private>()) {}

CDC::CDC(QImage* image) : d(std::make_unique<Private>())
{
    d->image = image;
    d->Begin();
}

CDC::CDC(QPaintDevice* device) : d(std::make_unique<Private>())
{
    d->device = device;
    d->Begin();
}

CDC::~CDC() = default;

BOOL CDC::CreateCompatibleDC(CDC* dc)
{
    if (d->painter.isActive())
        d->painter.end();
    d->image = nullptr;
    d->device = nullptr;
    d->memory = true;
    if (dc)
        d->dpi = dc->GetDeviceCaps(LOGPIXELSY);
    // A memory context starts with a 1 x 1 bitmap, so it has a target before the caller selects
    // one. The local CBitmap ends with this function, while its shared data lives on in the state.
    CBitmap initial;
    initial.CreateBitmap(1, 1);
    d->SelectBitmap(std::static_pointer_cast<gdi::BitmapImpl>(initial.Impl()));
    return TRUE;
}

// Detaches the context from its target and frees a selected bitmap for another context. Pen,
// brush, font and colours remain, but later drawing calls find no active painter.
BOOL CDC::DeleteDC()
{
    if (d->painter.isActive())
        d->painter.end();
    if (d->memory && d->s.bitmap)
        d->s.bitmap->selected = false;
    d->s.bitmap.reset();
    d->image = nullptr;
    d->device = nullptr;
    d->memory = false;
    return TRUE;
}

bool CDC::IsMemoryDC() const { return d->memory; }

QImage* CDC::GetImage() const
{
    if (d->memory)
        return d->s.bitmap ? &d->s.bitmap->image : nullptr;
    return d->image;
}

void CDC::SetDpi(int dpi) { d->dpi = std::clamp(dpi, 0, 4800); }

QPainter* CDC::GetPainter() const
{
    // The caller can change pen, brush or font on the painter, so nothing remembered about it
    // holds any more. A pointer kept and used after further drawing calls would put the serials
    // out of step again.
    d->Forget();
    return d->painter.isActive() ? &d->painter : nullptr;
}

// ---------------------------------------------------------------------------
// State

int CDC::SaveDC()
{
    d->saved.push_back(d->s);
    return static_cast<int>(d->saved.size());
}

BOOL CDC::RestoreDC(int savedDC)
{
    const int count = static_cast<int>(d->saved.size());
    // Positive numbers are those SaveDC() returned, counted from 1; negative ones count back from
    // the newest. With three saved states, 3 and -1 both give index 2, and 1 gives index 0.
    const int index = savedDC < 0 ? count + savedDC : savedDC - 1;
    if (savedDC == 0 || index < 0 || index >= count)
        return FALSE;
    State restored = d->saved[static_cast<std::size_t>(index)];
    d->saved.resize(static_cast<std::size_t>(index));
    // The current bitmap is put into the restored state first, so that SelectBitmap() sees the
    // change, updates both selected flags and moves the painter.
    const auto bitmap = restored.bitmap;
    restored.bitmap = d->s.bitmap;
    d->s = std::move(restored);
    if (d->memory)
        d->SelectBitmap(bitmap);
    d->Forget();
    d->ApplyClip();
    return TRUE;
}

// Records the pen and returns the former one; the painter gets it at the next stroke. An
// unsuitable object gives null and leaves the selection as it was.
CPen* CDC::SelectObject(CPen* pen)
{
    auto impl = ImplAs<gdi::PenImpl>(pen, gdi::ObjectKind::Pen);
    if (!impl)
        return nullptr;
    auto old = std::exchange(d->s.pen, impl);
    return static_cast<CPen*>(d->OwnerOf(old));
}

CBrush* CDC::SelectObject(CBrush* brush)
{
    auto impl = ImplAs<gdi::BrushImpl>(brush, gdi::ObjectKind::Brush);
    if (!impl)
        return nullptr;
    auto old = std::exchange(d->s.brush, impl);
    return static_cast<CBrush*>(d->OwnerOf(old));
}

CFont* CDC::SelectObject(CFont* font)
{
    auto impl = ImplAs<gdi::FontImpl>(font, gdi::ObjectKind::Font);
    if (!impl)
        return nullptr;
    auto old = std::exchange(d->s.font, impl);
    return static_cast<CFont*>(d->OwnerOf(old));
}

CBitmap* CDC::SelectObject(CBitmap* bitmap)
{
    auto impl = ImplAs<gdi::BitmapImpl>(bitmap, gdi::ObjectKind::Bitmap);
    // Other contexts already have a fixed target, so a bitmap cannot be selected into them.
    if (!impl || !d->memory)
        return nullptr;
    if (impl->selected && impl != d->s.bitmap)
        return nullptr; // a bitmap is drawn into by one context at a time
    // This reference keeps the former bitmap's image alive until SelectBitmap() has moved the
    // painter off it.
    auto old = d->s.bitmap;
    d->SelectBitmap(impl);
    return static_cast<CBitmap*>(d->OwnerOf(old));
}

int CDC::SelectObject(CRgn* region) { return SelectClipRgn(region); }

// Sends the object to the overload for its kind. For a region the result is null even on success,
// because there is no former object to return.
CGdiObject* CDC::SelectObject(CGdiObject* object)
{
    switch (object ? object->GetKind() : gdi::ObjectKind::None) {
    case gdi::ObjectKind::Pen: return SelectObject(static_cast<CPen*>(object));
    case gdi::ObjectKind::Brush: return SelectObject(static_cast<CBrush*>(object));
    case gdi::ObjectKind::Font: return SelectObject(static_cast<CFont*>(object));
    case gdi::ObjectKind::Bitmap: return SelectObject(static_cast<CBitmap*>(object));
    case gdi::ObjectKind::Region: SelectClipRgn(static_cast<CRgn*>(object)); return nullptr;
    case gdi::ObjectKind::None: return nullptr;
    }
    return nullptr;
}

CGdiObject* CDC::SelectStockObject(int index)
{
    CGdiObject* stock = gdi::StockObject(index);
    return stock ? SelectObject(stock) : nullptr;
}

CPen* CDC::GetCurrentPen() const { return static_cast<CPen*>(d->OwnerOf(d->s.pen)); }
CBrush* CDC::GetCurrentBrush() const { return static_cast<CBrush*>(d->OwnerOf(d->s.brush)); }
CFont* CDC::GetCurrentFont() const { return static_cast<CFont*>(d->OwnerOf(d->s.font)); }
CBitmap* CDC::GetCurrentBitmap() const { return static_cast<CBitmap*>(d->OwnerOf(d->s.bitmap)); }

COLORREF CDC::SetTextColor(COLORREF color) { return std::exchange(d->s.textColor, color & 0xFFFFFF); }
COLORREF CDC::GetTextColor() const { return d->s.textColor; }
COLORREF CDC::SetBkColor(COLORREF color) { return std::exchange(d->s.bkColor, color & 0xFFFFFF); }
COLORREF CDC::GetBkColor() const { return d->s.bkColor; }

// Zero means the mode was refused and the old one stays, as in the setters for fill mode, arc
// direction and stretching below.
int CDC::SetBkMode(int mode)
{
    if (mode != OPAQUE && mode != TRANSPARENT)
        return 0;
    return std::exchange(d->s.bkMode, mode);
}
int CDC::GetBkMode() const { return d->s.bkMode; }

int CDC::SetPolyFillMode(int mode)
{
    if (mode != ALTERNATE && mode != WINDING)
        return 0;
    return std::exchange(d->s.polyFillMode, mode);
}
int CDC::GetPolyFillMode() const { return d->s.polyFillMode; }

int CDC::SetArcDirection(int direction)
{
    if (direction != AD_COUNTERCLOCKWISE && direction != AD_CLOCKWISE)
        return 0;
    return std::exchange(d->s.arcDirection, direction);
}
int CDC::GetArcDirection() const { return d->s.arcDirection; }

// The range test relies on the modes being consecutive. StretchBlt() distinguishes HALFTONE from
// the rest and nothing more.
int CDC::SetStretchBltMode(int mode)
{
    if (mode < BLACKONWHITE || mode > HALFTONE)
        return 0;
    return std::exchange(d->s.stretchMode, mode);
}
int CDC::GetStretchBltMode() const { return d->s.stretchMode; }

int CDC::SetMapMode(int mode) { return mode == MM_TEXT ? std::exchange(d->s.mapMode, mode) : 0; }
int CDC::GetMapMode() const { return d->s.mapMode; }
// Zero is left, top and no position update, the alignment TextOut() draws with. Other flags are
// ignored and the current value comes back, so the result does not reveal a refusal.
UINT CDC::SetTextAlign(UINT flags) { return flags == 0 ? std::exchange(d->s.textAlign, flags) : d->s.textAlign; }
UINT CDC::GetTextAlign() const { return d->s.textAlign; }

// ---------------------------------------------------------------------------
// Clipping

namespace {

int RegionKind(const QRegion& r)
{
    if (r.isEmpty())
        return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

} // namespace

int CDC::SelectClipRgn(CRgn* region)
{
    // A null region removes the clip, whereas an empty one keeps hasClip set and makes Ready()
    // false.
    if (!region) {
        d->s.hasClip = false;
        d->s.clip = QRegion();
        d->ApplyClip();
        return SIMPLEREGION;
    }
    auto impl = ImplAs<gdi::RegionImpl>(region, gdi::ObjectKind::Region);
    if (!impl)
        return RGN_ERROR;
    d->s.hasClip = true;
    d->s.clip = impl->region;
    d->ApplyClip();
    return RegionKind(d->s.clip);
}

int CDC::IntersectClipRect(int left, int top, int right, int bottom)
{
    const QRegion rect(NormalRect(left, top, right, bottom));
    // Without a clip the rectangle becomes the clip as it stands. A clip from 0 to 10 cut with 5
    // to 20 leaves 5 to 10.
    d->s.clip = d->s.hasClip ? d->s.clip.intersected(rect) : rect;
    d->s.hasClip = true;
    d->ApplyClip();
    return RegionKind(d->s.clip);
}

int CDC::IntersectClipRect(const RECT* rect)
{
    return rect ? IntersectClipRect(rect->left, rect->top, rect->right, rect->bottom) : RGN_ERROR;
}

int CDC::GetClipBox(RECT* rect) const
{
    if (!rect)
        return RGN_ERROR;
    // QRect::right() is the last column inside the box, so the exclusive RECT edges are built from
    // left plus width instead. Without a clip the box is the whole target.
    QRect box = d->s.hasClip ? d->s.clip.boundingRect() : QRect(QPoint(0, 0), d->DeviceSize());
    if (box.isEmpty()) {
        *rect = RECT{0, 0, 0, 0};
        return NULLREGION;
    }
    *rect = RECT{box.left(), box.top(), box.left() + box.width(), box.top() + box.height()};
    return d->s.hasClip ? RegionKind(d->s.clip) : SIMPLEREGION;
}

// ---------------------------------------------------------------------------
// Lines and curves

CPoint CDC::MoveTo(int x, int y) { return std::exchange(d->s.pos, CPoint(x, y)); }

CPoint CDC::GetCurrentPosition() const { return d->s.pos; }

BOOL CDC::LineTo(int x, int y)
{
    // The position moves even when nothing can be drawn, so a following LineTo() starts at the
    // right place.
    const CPoint from = std::exchange(d->s.pos, CPoint(x, y));
    if (!d->Ready() || d->s.pen->null)
        return TRUE;
    // A one-pixel pen leaves the end point, so a line to its own start draws nothing.
    if (from.x == x && from.y == y && d->s.pen->thin && d->s.pen->excludesEnd)
        return TRUE;
    const QLineF line = d->s.pen->thin && d->s.pen->excludesEnd ? ThinLine(from.x, from.y, x, y)
                                                                 : QLineF(ToQPoint(from.x, from.y), ToQPoint(x, y));
    d->Stroke([&] { d->painter.drawLine(line); });
    return TRUE;
}

BOOL CDC::Polyline(const POINT* points, int count)
{
    if (!points || count < 2)
        return FALSE;
    if (!d->Ready() || d->s.pen->null)
        return TRUE;
    d->UseNoBrush();
    // A dashed pen takes the single polyline below instead, so its pattern runs on across the
    // corners. For (0,0), (5,0), (5,5) the first segment draws x 0 to 4, the second y 0 to 4, and
    // (5,5) stays free.
    if (d->s.pen->thin && d->s.pen->excludesEnd && !d->s.pen->IsStyled()) {
        // Segment by segment, each leaving its end point to the next one.
        std::vector<QLineF> lines;
        lines.reserve(static_cast<std::size_t>(count));
        for (int i = 1; i < count; ++i)
            if (points[i].x != points[i - 1].x || points[i].y != points[i - 1].y)
                lines.push_back(ThinLine(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y));
        d->Stroke([&] { d->painter.drawLines(lines.data(), static_cast<int>(lines.size())); });
        return TRUE;
    }
    QPolygon polygon(count);
    for (int i = 0; i < count; ++i)
        polygon[i] = ToQPoint(points[i].x, points[i].y);
    d->Stroke([&] { d->painter.drawPolyline(polygon); });
    return TRUE;
}

// Draws separate lines, as MoveTo() and LineTo() would for each pair of points. The count is of
// lines, so ends has to hold twice as many points: 3 lines read ends[0] to ends[5].
BOOL CDC::LineSegments(const POINT* ends, int count)
{
    if (!ends || count <= 0)
        return FALSE;
    d->s.pos = CPoint(ends[2 * count - 1].x, ends[2 * count - 1].y);
    if (!d->Ready() || d->s.pen->null)
        return TRUE;
    const gdi::PenImpl& pen = *d->s.pen;
    const bool thin = pen.thin && pen.excludesEnd;
    std::vector<QLineF> lines;
    lines.reserve(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
        const POINT& a = ends[2 * k];
        const POINT& b = ends[2 * k + 1];
        if (thin && a.x == b.x && a.y == b.y)
            continue;  // as LineTo: a one-pixel pen draws nothing from a point to itself
        lines.push_back(thin ? ThinLine(a.x, a.y, b.x, b.y) : QLineF(ToQPoint(a.x, a.y), ToQPoint(b.x, b.y)));
    }
    if (lines.empty())
        return TRUE;
    if (pen.IsStyled()) {
        // Each line starts its own dash pattern (and lays its own gaps), as LineTo does.
        for (const QLineF& line : lines)
            d->Stroke([&] { d->painter.drawLine(line); });
        return TRUE;
    }
    d->Stroke([&] { d->painter.drawLines(lines.data(), static_cast<int>(lines.size())); });
    return TRUE;
}

BOOL CDC::PolyBezier(const POINT* points, int count)
{
    // A chain needs one start point and three more for each curve, so 4, 7 or 10 points pass and 5
    // or 6 fail.
    if (!points || count < 4 || (count - 1) % 3 != 0)
        return FALSE;
    if (!d->Ready() || d->s.pen->null)
        return TRUE;
    QPainterPath path(ToQPoint(points[0].x, points[0].y));
    for (int i = 1; i + 2 < count; i += 3)
        path.cubicTo(ToQPoint(points[i].x, points[i].y), ToQPoint(points[i + 1].x, points[i + 1].y),
                     ToQPoint(points[i + 2].x, points[i + 2].y));
    d->UseNoBrush();
    d->Stroke([&] { d->painter.drawPath(path); });
    return TRUE;
}

BOOL CDC::Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    const QRect box = NormalRect(left, top, right, bottom);
    if (!d->Ready() || d->s.pen->null)
        return TRUE;
    // The ellipse through the pixel centres of the box's outer rows and columns.
    const QRectF ellipse(box.left(), box.top(), box.width() - 1, box.height() - 1);
    // Boxes of one pixel or less across have no radius and leave here, which keeps angleOf() from
    // dividing by zero.
    const double rx = ellipse.width() / 2, ry = ellipse.height() / 2;
    if (rx <= 0 || ry <= 0)
        return TRUE;
    const QPointF c = ellipse.center();
    // Angles on the ellipse's own parameter, so the arc ends on the radials.
    auto angleOf = [&](int x, int y) {
        // Dividing by the radii turns the ellipse into a circle. The y term is negated because y
        // grows downwards while Qt counts angles counterclockwise from three o'clock.
        return std::atan2(-(y - c.y()) / ry, (x - c.x()) / rx) * 180.0 / M_PI;
    };
    const double a1 = angleOf(Clamp(xStart), Clamp(yStart));
    const double a2 = angleOf(Clamp(xEnd), Clamp(yEnd));
    // Turns are added or taken off until the span has the sign of the direction. From 90 to 0
    // degrees the difference is -90: counterclockwise it becomes 270, clockwise it stays. Equal
    // angles give the full ellipse.
    double span = a2 - a1;
    if (d->s.arcDirection == AD_COUNTERCLOCKWISE) {
        while (span <= 0)
            span += 360;
    } else {
        while (span >= 0)
            span -= 360;
    }
    QPainterPath path;
    // Without this move arcTo() would first draw a line from the path's origin to the start of the
    // arc.
    path.arcMoveTo(ellipse, a1);
    path.arcTo(ellipse, a1, span);
    d->UseNoBrush();
    d->Stroke([&] { d->painter.drawPath(path); });
    return TRUE;
}

BOOL CDC::Arc(const RECT* box, POINT start, POINT end)
{
    if (!box)
        return FALSE;
    return Arc(box->left, box->top, box->right, box->bottom, start.x, start.y, end.x, end.y);
}

// ---------------------------------------------------------------------------
// Filled shapes

namespace {

// The path of a rectangle or ellipse outline: through the centres of the
// box's outer pixels, moved inwards for an inside-frame pen.
QRectF OutlineBox(const QRect& box, const gdi::PenImpl& pen)
{
    // Such a pen is centred on the outer pixels, so a thick one reaches about half its width
    // beyond the box.
    if (pen.thin || !pen.insideFrame)
        return QRectF(box.left(), box.top(), box.width() - 1, box.height() - 1);
    const int w = pen.width;
    // Integer division keeps the edges on whole coordinates. In a box from 0 to 10 a pen of width
    // 4 gives l = 2 and r = 10 - 1 - 1 = 8, and width 3 gives 1 and 8.
    const double l = box.left() + w / 2;
    const double t = box.top() + w / 2;
    const double r = box.left() + box.width() - 1 - (w - 1) / 2;
    const double b = box.top() + box.height() - 1 - (w - 1) / 2;
    // A pen wider than the box would turn the size negative, so it stops at zero.
    return QRectF(l, t, std::max(0.0, r - l), std::max(0.0, b - t));
}

} // namespace

BOOL CDC::Rectangle(int left, int top, int right, int bottom)
{
    const QRect box = NormalRect(left, top, right, bottom);
    if (box.isEmpty() || !d->Ready())
        return TRUE;
    const gdi::PenImpl& pen = *d->s.pen;
    if (!d->s.brush->null) {
        // Without an outline the interior is one pixel narrower and shorter.
        const QRect inner = pen.null ? box.adjusted(0, 0, -1, -1) : box;
        if (!inner.isEmpty())
            d->painter.fillRect(inner, d->s.brush->color);
    }
    if (pen.null)
        return TRUE;
    d->UseNoBrush();
    if (pen.thin) {
        // A one-pixel outline covers one pixel more than its size: width 9 from 0 reaches columns
        // 0 to 9, those of a box of width 10.
        const QRect outline(box.left(), box.top(), box.width() - 1, box.height() - 1);
        d->Stroke([&] { d->painter.drawRect(outline); });
    } else {
        const QRectF outline = OutlineBox(box, pen);
        d->Stroke([&] { d->painter.drawRect(outline); });
    }
    return TRUE;
}

BOOL CDC::Rectangle(const RECT* rect)
{
    return rect ? Rectangle(rect->left, rect->top, rect->right, rect->bottom) : FALSE;
}

BOOL CDC::Ellipse(int left, int top, int right, int bottom)
{
    const QRect box = NormalRect(left, top, right, bottom);
    if (box.isEmpty() || !d->Ready())
        return TRUE;
    const gdi::PenImpl& pen = *d->s.pen;
    const QRectF outline = OutlineBox(box, pen);
    if (!d->s.brush->null) {
        // Interior and outline are separate passes because Stroke() may draw twice, and a brush
        // left on would fill over the first pass.
        d->UseNoPen();
        d->UseBrush();
        d->painter.drawEllipse(outline);
    }
    if (pen.null)
        return TRUE;
    d->UseNoBrush();
    d->Stroke([&] { d->painter.drawEllipse(outline); });
    return TRUE;
}

BOOL CDC::Ellipse(const RECT* rect)
{
    return rect ? Ellipse(rect->left, rect->top, rect->right, rect->bottom) : FALSE;
}

// The figure is closed by drawPolygon(), so the first point need not be repeated. The fill mode
// decides which parts count as inside where edges cross.
BOOL CDC::Polygon(const POINT* points, int count)
{
    if (!points || count < 2)
        return FALSE;
    if (!d->Ready())
        return TRUE;
    QPolygon polygon(count);
    for (int i = 0; i < count; ++i)
        polygon[i] = ToQPoint(points[i].x, points[i].y);
    const Qt::FillRule rule = d->s.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill;
    if (!d->s.brush->null) {
        d->UseNoPen();
        d->UseBrush();
        d->painter.drawPolygon(polygon, rule);
    }
    if (d->s.pen->null)
        return TRUE;
    d->UseNoBrush();
    d->Stroke([&] { d->painter.drawPolygon(polygon, rule); });
    return TRUE;
}

// ---------------------------------------------------------------------------
// Fills

void CDC::FillSolidRect(const RECT* rect, COLORREF color)
{
    // The background colour changes even when nothing is painted, and it stays changed for later
    // text and dash gaps.
    d->s.bkColor = color & 0xFFFFFF;
    if (!rect || !d->Ready())
        return;
    const QRect box = NormalRect(rect->left, rect->top, rect->right, rect->bottom);
    if (!box.isEmpty())
        d->painter.fillRect(box, gdi::ToQColor(color));
}

// Uses the brush passed in and not the selected one. Since fillRect() takes the colour directly,
// the painter's own brush and its remembered serial stay as they are.
void CDC::FillRect(const RECT* rect, CBrush* brush)
{
    auto b = ImplAs<gdi::BrushImpl>(brush, gdi::ObjectKind::Brush);
    if (!rect || !b || b->null || !d->Ready())
        return;
    const QRect box = NormalRect(rect->left, rect->top, rect->right, rect->bottom);
    if (!box.isEmpty())
        d->painter.fillRect(box, b->color);
}

BOOL CDC::FillRgn(CRgn* region, CBrush* brush)
{
    auto r = ImplAs<gdi::RegionImpl>(region, gdi::ObjectKind::Region);
    auto b = ImplAs<gdi::BrushImpl>(brush, gdi::ObjectKind::Brush);
    if (!r || !b)
        return FALSE;
    if (b->null || !d->Ready())
        return TRUE;
    for (const QRect& rect : r->region)
        d->painter.fillRect(rect, b->color);
    return TRUE;
}

BOOL CDC::ExtFloodFill(int x, int y, COLORREF color, UINT fillType)
{
    const QImage* image = d->SourceImage();
    if (!image || !d->Ready() || !image->rect().contains(x, y))
        return FALSE;
    if (d->s.hasClip && !d->s.clip.contains(QPoint(x, y)))
        return FALSE;
    const bool surface = fillType == FLOODFILLSURFACE;
    const int w = image->width(), h = image->height();
    // 32-bit images are read straight from the scan line; other depths go through pixel(), which
    // converts each colour.
    const bool direct = image->depth() == 32;
    auto colourAt = [&](int px, int py) {
        return gdi::FromQRgb(direct ? reinterpret_cast<const QRgb*>(image->constScanLine(py))[px]
                                    : image->pixel(px, py));
    };
    // With FLOODFILLSURFACE the area consists of pixels of the given colour; otherwise that colour
    // is the border and the rest belongs to the area.
    auto inside = [&](int px, int py) {
        const bool same = colourAt(px, py) == (color & 0xFFFFFF);
        return surface ? same : !same;
    };
    if (!inside(x, y))
        return FALSE;
    // Scan-line fill recording the spans first, then painting them, so the
    // image is read before anything changes.
    std::vector<std::uint8_t> seen(static_cast<std::size_t>(w) * h, 0);
    std::vector<QPoint> stack{QPoint(x, y)};
    std::vector<QRect> spans;
    while (!stack.empty()) {
        const QPoint p = stack.back();
        stack.pop_back();
        // A pixel can be pushed from several neighbours before it is visited, so one already taken
        // is dropped here.
        if (seen[static_cast<std::size_t>(p.y()) * w + p.x()] || !inside(p.x(), p.y()))
            continue;
        int l = p.x(), r = p.x();
        // Widens the run to both sides. In a row where x 2 to 6 match, starting at 4 gives l = 2,
        // r = 6 and a span 5 wide.
        while (l > 0 && !seen[static_cast<std::size_t>(p.y()) * w + l - 1] && inside(l - 1, p.y()))
            --l;
        while (r < w - 1 && !seen[static_cast<std::size_t>(p.y()) * w + r + 1] && inside(r + 1, p.y()))
            ++r;
        for (int i = l; i <= r; ++i)
            seen[static_cast<std::size_t>(p.y()) * w + i] = 1;
        spans.emplace_back(l, p.y(), r - l + 1, 1);
        // Looking directly above and below the run makes the area grow across edges and not
        // diagonally.
        for (int ny : {p.y() - 1, p.y() + 1}) {
            if (ny < 0 || ny >= h)
                continue;
            for (int i = l; i <= r; ++i)
                if (!seen[static_cast<std::size_t>(ny) * w + i] && inside(i, ny))
                    stack.emplace_back(i, ny);
        }
    }
    if (d->s.brush->null)
        return TRUE;
    for (const QRect& span : spans)
        d->painter.fillRect(span, d->s.brush->color);
    return TRUE;
}

BOOL CDC::DrawEdge(RECT* rect, UINT edge, UINT flags)
{
    if (!rect)
        return FALSE;
    QRect box = NormalRect(rect->left, rect->top, rect->right, rect->bottom);
    // Kept as a flag instead of returning early, because BF_ADJUST has to give back the reduced
    // rectangle even when nothing can be painted.
    const bool ready = d->Ready();
    auto line = [&](int l, int t, int w, int h, int sysColor) {
        if (ready && w > 0 && h > 0)
            d->painter.fillRect(QRect(l, t, w, h), gdi::ToQColor(GetSysColor(sysColor)));
    };
    // Draws one frame a pixel thick and shrinks the box by it, so the next layer lies inside. Top
    // and left lines stop one pixel short, leaving the shared corners to the bottom-right colour.
    auto layer = [&](int topLeft, int bottomRight) {
        if (box.isEmpty())
            return;
        const int l = box.left(), t = box.top(), r = box.left() + box.width(), b = box.top() + box.height();
        if (flags & BF_TOP)
            line(l, t, r - l - 1, 1, topLeft);
        if (flags & BF_LEFT)
            line(l, t, 1, b - t - 1, topLeft);
        if (flags & BF_BOTTOM)
            line(l, b - 1, r - l, 1, bottomRight);
        if (flags & BF_RIGHT)
            line(r - 1, t, 1, b - t, bottomRight);
        // A side without its flag is not moved, so the next layer or the fill reaches up to that
        // edge.
        box.adjust(flags & BF_LEFT ? 1 : 0, flags & BF_TOP ? 1 : 0, flags & BF_RIGHT ? -1 : 0,
                   flags & BF_BOTTOM ? -1 : 0);
    };
    // The outer layer has to come before the inner one. If both raised and sunken bits are set,
    // raised wins.
    if (edge & BDR_RAISEDOUTER)
        layer(COLOR_3DLIGHT, COLOR_3DDKSHADOW);
    else if (edge & BDR_SUNKENOUTER)
        layer(COLOR_3DSHADOW, COLOR_3DHILIGHT);
    if (edge & BDR_RAISEDINNER)
        layer(COLOR_3DHILIGHT, COLOR_3DSHADOW);
    else if (edge & BDR_SUNKENINNER)
        layer(COLOR_3DDKSHADOW, COLOR_3DLIGHT);
    if ((flags & BF_MIDDLE) && !box.isEmpty() && ready)
        d->painter.fillRect(box, gdi::ToQColor(GetSysColor(COLOR_BTNFACE)));
    // With both layers and all four sides, a rectangle from 0 to 10 comes back as 2 to 8.
    if (flags & BF_ADJUST)
        *rect = RECT{box.left(), box.top(), box.left() + box.width(), box.top() + box.height()};
    return TRUE;
}

COLORREF CDC::GetPixel(int x, int y) const
{
    // Coordinates are logical pixels, so the bounds test uses the logical size. Points outside the
    // image or the clip give CLR_INVALID, as does a context without an image.
    const QImage* image = d->SourceImage();
    if (!image || !QRect(QPoint(0, 0), LogicalSizeOf(*image)).contains(x, y))
        return CLR_INVALID;
    if (d->s.hasClip && !d->s.clip.contains(QPoint(x, y)))
        return CLR_INVALID;
    // The logical pixel's first device pixel.
    const QPoint at = DevicePixelOf(*image, QPoint(x, y));
    return image->rect().contains(at) ? gdi::FromQRgb(image->pixel(at)) : CLR_INVALID;
}

COLORREF CDC::SetPixel(int x, int y, COLORREF color)
{
    if (!d->Ready())
        return CLR_INVALID;
    d->painter.fillRect(QRect(Clamp(x), Clamp(y), 1, 1), gdi::ToQColor(color));
    return color & 0xFFFFFF;
}

// ---------------------------------------------------------------------------
// Text

namespace {

// The indexes in underlined count within text, after the prefixes are gone. The width is filled in
// later by DrawText().
struct TextLine {
    QString text;
    std::vector<int> underlined; // indexes of characters marked with '&'
    int width = 0;
};

// Removes '&' prefixes: "&&" shows '&', "&x" underlines x.
TextLine StripPrefixes(const QString& raw)
{
    TextLine line;
    line.text.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != u'&') {
            line.text.append(raw[i]);
            continue;
        }
        if (i + 1 >= raw.size())
            break; // a lone trailing '&' shows nothing
        ++i;
        // Taken before the character is appended, so the index points at that character: A&&B&C
        // becomes A&BC with index 3 underlined.
        if (raw[i] != u'&')
            line.underlined.push_back(static_cast<int>(line.text.size()));
        line.text.append(raw[i]);
    }
    return line;
}

QStringList SplitLines(const QString& text)
{
    // A carriage return, a line feed or the pair of both ends one line. Text ending in a break
    // yields a last empty line, and empty text yields one empty line.
    QStringList lines;
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            lines.append(current);
            current.clear();
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else {
            current.append(c);
        }
    }
    lines.append(current);
    return lines;
}

// Greedy breaking at blanks so that each line fits the width where it can.
template <class Measure>
QStringList BreakWords(const QString& line, int width, Measure advance)
{
    if (advance(line) <= width)
        return {line};
    QStringList out;
    QString current;
    const QStringList words = line.split(u' ');
    // The blank at a break is dropped, and a word wider than the limit gets a line of its own. At
    // 10 pixels a character and a width of 70, "one two three" becomes "one two" and "three".
    for (const QString& word : words) {
        const QString candidate = current.isEmpty() ? word : current + u' ' + word;
        if (!current.isEmpty() && advance(candidate) > width) {
            out.append(current);
            current = word;
        } else {
            current = candidate;
        }
    }
    out.append(current);
    return out;
}

} // namespace

// The point is the top left of the text cell, and the baseline lies tmAscent below it. An empty
// string draws nothing, not even a background.
BOOL CDC::TextOut(int x, int y, const std::string& text)
{
    if (!d->Ready() || text.empty())
        return TRUE;
    const QString q = d->Text(text);
    gdi::FontImpl& font = *d->s.font;
    const TEXTMETRIC& tm = font.TextMetrics();
    const int cx = d->Width(q);
    d->UseFont();
    const QPoint origin = ToQPoint(x, y);
    const bool rotated = font.rotation != 0;
    if (rotated) {
        // The origin moves to the text point and the cell is then drawn at (0, 0), so the text
        // turns about that point. Qt's positive angles run clockwise on screen, hence the minus
        // sign.
        QTransform t;
        t.translate(origin.x(), origin.y());
        t.rotate(-font.rotation);
        d->painter.setTransform(t);
    }
    const QPoint cell = rotated ? QPoint(0, 0) : origin;
    if (d->s.bkMode == OPAQUE)
        d->painter.fillRect(QRect(cell.x(), cell.y(), cx, tm.tmHeight), gdi::ToQColor(d->s.bkColor));
    d->UseTextPen(d->s.textColor);
    d->DrawShaped(QPoint(cell.x(), cell.y() + tm.tmAscent), q);
    if (rotated)
        d->painter.resetTransform();
    return TRUE;
}

// Splits the text into lines, measures them, then either reports the size or places and paints
// them. Measuring needs no active painter, so the returned height is right without one.
int CDC::DrawText(const std::string& text, RECT* rect, UINT format)
{
    if (!rect)
        return 0;
    gdi::FontImpl& font = *d->s.font;
    const QFontMetrics& fm = font.Metrics();
    const TEXTMETRIC& tm = font.TextMetrics();
    const int lineHeight = tm.tmHeight;
    const bool single = format & DT_SINGLELINE;
    const bool prefixes = !(format & DT_NOPREFIX);
    const QString q = d->Text(text);

    // Lines.
    QStringList rawLines;
    if (single) {
        QString joined = q;
        joined.remove(u'\r');
        joined.remove(u'\n');
        rawLines.append(joined);
    } else {
        rawLines = SplitLines(q);
    }
    const CRect box(*rect);
    std::vector<TextLine> lines;
    lines.reserve(static_cast<std::size_t>(rawLines.size()));
    for (const QString& raw : rawLines) {
        TextLine line = prefixes ? StripPrefixes(raw) : TextLine{raw, {}, 0};
        // A line with underlined characters is not broken, since its indexes count within the
        // whole line.
        if ((format & DT_WORDBREAK) && !single && line.underlined.empty()) {
            const auto advance = [this](const QString& t) { return d->Width(t); };
            for (const QString& part : BreakWords(line.text, std::max(0, box.Width()), advance))
                lines.push_back(TextLine{part, {}, 0});
        } else {
            lines.push_back(std::move(line));
        }
    }
    int widest = 0;
    for (TextLine& line : lines) {
        line.width = d->Width(line.text);
        widest = std::max(widest, line.width);
    }
    const int height = lineHeight * static_cast<int>(lines.size());

    // Right and bottom are replaced while left and top stay where the caller put them, and nothing
    // is painted.
    if (format & DT_CALCRECT) {
        rect->right = rect->left + widest;
        rect->bottom = rect->top + height;
        return height;
    }

    int top = box.top;
    if (single && (format & DT_VCENTER))
        top = (box.top + box.bottom - lineHeight) / 2;
    else if (single && (format & DT_BOTTOM))
        top = box.bottom - lineHeight;
    // For a placed single line the result runs from the top of the rectangle to the bottom of the
    // text. With a box from 0 to 40 and a line height of 16, centring gives top 12 and a result of
    // 28.
    const int result = (single && (format & (DT_VCENTER | DT_BOTTOM))) ? top - box.top + lineHeight : height;
    if (!d->Ready() || q.isEmpty())
        return result;

    auto lineLeft = [&](const TextLine& line) {
        if (format & DT_CENTER)
            return (box.left + box.right - line.width) / 2;
        if (format & DT_RIGHT)
            return box.right - line.width;
        return box.left;
    };
    // Clip to the rectangle only when the text reaches outside it.
    const QRect area = NormalRect(box.left, box.top, box.right, box.bottom);
    bool clipped = false;
    if (!(format & DT_NOCLIP)) {
        QRect inked;
        // Joins the cells of all lines; an empty line counts as one pixel wide so that its row is
        // included.
        for (std::size_t i = 0; i < lines.size(); ++i)
            inked |= QRect(lineLeft(lines[i]), top + static_cast<int>(i) * lineHeight, std::max(1, lines[i].width),
                           lineHeight);
        if (!area.contains(inked)) {
            if (area.isEmpty())
                return result;
            // Intersecting keeps the context's own clip in force; with none, the rectangle is the
            // whole clip.
            d->painter.setClipRect(area, d->s.hasClip ? Qt::IntersectClip : Qt::ReplaceClip);
            clipped = true;
        }
    }
    d->UseFont();
    const QColor bk = gdi::ToQColor(d->s.bkColor);
    const QColor ink = gdi::ToQColor(d->s.textColor);
    d->UseTextPen(d->s.textColor);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const TextLine& line = lines[i];
        const int x = lineLeft(line);
        const int y = top + static_cast<int>(i) * lineHeight;
        if (d->s.bkMode == OPAQUE && line.width > 0)
            d->painter.fillRect(QRect(x, y, line.width, lineHeight), bk);
        if (!line.text.isEmpty())
            d->DrawShaped(QPoint(x, y + tm.tmAscent), line.text);
        // The mark starts after the text to its left and is as wide as its character. It begins at
        // least one pixel below the baseline and is at least one pixel thick.
        for (int index : line.underlined) {
            const int from = fm.horizontalAdvance(line.text.left(index));
            const int w = fm.horizontalAdvance(line.text.mid(index, 1));
            d->painter.fillRect(QRect(x + from, y + tm.tmAscent + std::max(1, fm.underlinePos()), w,
                                      std::max(1, fm.lineWidth())),
                                ink);
        }
    }
    // Puts the context's own clip back, or switches clipping off if there is none.
    if (clipped)
        d->ApplyClip();
    return result;
}

int CDC::DrawText(const std::string& text, const RECT& rect, UINT format)
{
    // Works on a copy, so with DT_CALCRECT the caller gets the height but not the computed
    // rectangle.
    RECT copy = rect;
    return DrawText(text, &copy, format);
}

CSize CDC::GetTextExtent(const std::string& text) const
{
    gdi::FontImpl& font = *d->s.font;
    const int cy = font.TextMetrics().tmHeight;
    if (text.empty())
        return CSize(0, cy);
    return CSize(d->Width(d->Text(text)), cy);
}

CSize CDC::GetTextExtent(const char* text, int count) const
{
    // A null pointer or a count of zero or less is measured as empty text. Otherwise count has to
    // stay within the buffer, as no terminator is looked for.
    if (!text || count <= 0)
        return GetTextExtent(std::string());
    return GetTextExtent(std::string(text, static_cast<std::size_t>(count)));
}

BOOL CDC::GetTextMetrics(TEXTMETRIC* metrics) const
{
    if (!metrics)
        return FALSE;
    *metrics = d->s.font->TextMetrics();
    return TRUE;
}

// ---------------------------------------------------------------------------
// Bitmaps

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, DWORD rop)
{
    // These three take no pixels from a source, so source may be null.
    if (rop == BLACKNESS || rop == WHITENESS || rop == PATCOPY) {
        if (!d->Ready())
            return TRUE;
        const QRect box = NormalRect(x, y, x + width, y + height);
        if (rop == PATCOPY && d->s.brush->null)
            return TRUE;
        const QColor c = rop == BLACKNESS ? QColor(Qt::black)
                         : rop == WHITENESS ? QColor(Qt::white)
                                            : d->s.brush->color;
        d->painter.fillRect(box, c);
        return TRUE;
    }
    // Equal sizes on both sides mean no scaling, and a negative width is negative for both, so
    // nothing is mirrored.
    return CDC::StretchBlt(x, y, width, height, source, xSrc, ySrc, width, height, rop);
}

BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, int srcWidth,
                     int srcHeight, DWORD rop)
{
    const QImage* src = source ? source->d->SourceImage() : nullptr;
    if (!src || src->isNull())
        return FALSE;
    if (width == 0 || height == 0 || srcWidth == 0 || srcHeight == 0 || !d->Ready())
        return TRUE;
    const QRect from = NormalRect(xSrc, ySrc, xSrc + srcWidth, ySrc + srcHeight);
    const QRect to = NormalRect(x, y, x + width, y + height);
    // Copy the source part first: the source may be this very context. A
    // source of a device-pixel ratio holds the part in its device pixels.
    const QPoint fromEnd = from.topLeft() + QPoint(from.width(), from.height());
    // A QRect built from two points includes both, so the exclusive end is moved back by one. At a
    // ratio of 2, a part from 0 to 10 covers device pixels 0 to 19.
    QImage part = src->copy(QRect(DevicePixelOf(*src, from.topLeft()), DevicePixelOf(*src, fromEnd) - QPoint(1, 1)));
    // NormalRect() has removed the signs, so the mirroring they stand for is done here. Two
    // negative widths cancel out.
    const bool flipX = (width < 0) != (srcWidth < 0);
    const bool flipY = (height < 0) != (srcHeight < 0);
    if (flipX || flipY)
        part = part.mirrored(flipX, flipY);
    // The mode is meant for this one image; source-over comes back afterwards because the other
    // drawing functions count on it.
    d->painter.setCompositionMode(CompositionOf(rop));
    // Set on every call, so a HALFTONE blit does not leave smoothing on for the next one.
    d->painter.setRenderHint(QPainter::SmoothPixmapTransform, d->s.stretchMode == HALFTONE);
    d->painter.drawImage(to, part);
    d->painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    return TRUE;
}

int CDC::GetDeviceCaps(int index) const
{
    const QSize size = d->DeviceSize();
    const int dpiX = d->Dpi(false), dpiY = d->Dpi(true);
    // A printer is a paged device; its page layout is read through QtGui.
    const auto* printer = (!d->memory && !d->image && d->device && d->device->devType() == QInternal::Printer)
                              ? static_cast<QPagedPaintDevice*>(d->device)
                              : nullptr;
    switch (index) {
    case LOGPIXELSX: return dpiX;
    case LOGPIXELSY: return dpiY;
    case HORZRES: return size.width();
    case VERTRES: return size.height();
    // Pixels become millimetres at 25.4 to the inch, in whole numbers: 960 pixels at 96 dpi are
    // 960 * 254 / 960 = 254.
    case HORZSIZE: return dpiX > 0 ? MulDiv(size.width(), 254, dpiX * 10) : 0;
    case VERTSIZE: return dpiY > 0 ? MulDiv(size.height(), 254, dpiY * 10) : 0;
    case BITSPIXEL: return 32;
    case PHYSICALWIDTH:
    case PHYSICALHEIGHT:
    case PHYSICALOFFSETX:
    case PHYSICALOFFSETY: {
        if (!printer)
            return index == PHYSICALWIDTH ? size.width() : index == PHYSICALHEIGHT ? size.height() : 0;
        const QPageLayout layout = printer->pageLayout();
        const int res = printer->logicalDpiX();
        // Full page and printable area are taken at the same resolution, so the difference of
        // their corners is the margin in pixels.
        const QRect full = layout.fullRectPixels(res);
        const QRect paint = layout.paintRectPixels(res);
        switch (index) {
        case PHYSICALWIDTH: return full.width();
        case PHYSICALHEIGHT: return full.height();
        case PHYSICALOFFSETX: return paint.left() - full.left();
        default: return paint.top() - full.top();
        }
    }
    default: return 0;
    }
}

// The counterpart of StripPrefixes(): R&D becomes R&&D, which DrawText() shows as R&D again.
// Without the doubling the D would be underlined and the ampersand lost.
std::string DoubledAmpersands(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        out += c;
        if (c == '&')
            out += '&';
    }
    return out;
}
