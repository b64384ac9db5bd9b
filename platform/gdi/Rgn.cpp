/*
 * Builds pixel regions on QRegion, combines and moves them, and answers hit and bounds queries.
 * Creating, combining and offsetting all end in CreateFromRegion, which installs a newly made
 * RegionImpl instead of editing the current one. The other methods read through RegionOf, which
 * gives null when the object holds no region, and they then report an error, false or an empty
 * region.
 */
#include "platform/gdi/Rgn.h"

#include "platform/gdi/GdiImpl.h"

#include <QPolygon>

#include <algorithm>

namespace gdi {

namespace {

// Regions are kept inside a range that the pixel arithmetic handles safely.
constexpr int kRegionLimit = 1 << 24;

int ClampRegion(int v)
{
    return std::clamp(v, -kRegionLimit, kRegionLimit);
}

// Clamps before it subtracts, so width and height stay within 2^25 and cannot overflow. The
// corners may come in either order: left 10 and right 4 give x = 4 and width 6, the pixels 4 to 9.
QRect NormalRect(int l, int t, int r, int b)
{
    l = ClampRegion(l);
    t = ClampRegion(t);
    r = ClampRegion(r);
    b = ClampRegion(b);
    if (l > r)
        std::swap(l, r);
    if (t > b)
        std::swap(t, b);
    return QRect(l, t, r - l, b - t);
}

RegionImpl* RegionOf(const CGdiObject& o)
{
    auto* r = static_cast<RegionImpl*>(o.Impl().get());
    return r && r->kind == ObjectKind::Region ? r : nullptr;
}

// The kind follows from the pixels, not from how the region was made: a union that forms one
// rectangle is simple again.
int KindOf(const QRegion& r)
{
    if (r.isEmpty())
        return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

} // namespace

} // namespace gdi

BOOL CRgn::CreateFromRegion(const QRegion& region)
{
    auto r = std::make_shared<gdi::RegionImpl>();
    r->region = region;
    SetImpl(std::move(r));
    return TRUE;
}

BOOL CRgn::CreateRectRgn(int left, int top, int right, int bottom)
{
    return CreateFromRegion(QRegion(gdi::NormalRect(left, top, right, bottom)));
}

BOOL CRgn::CreateRectRgnIndirect(const RECT* rect)
{
    if (!rect)
        return FALSE;
    return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

BOOL CRgn::CreateEllipticRgn(int left, int top, int right, int bottom)
{
    const QRect box = gdi::NormalRect(left, top, right, bottom);
    // A box without width or height still succeeds, with a region that exists but is empty.
    return CreateFromRegion(box.isEmpty() ? QRegion() : QRegion(box, QRegion::Ellipse));
}

BOOL CRgn::CreatePolygonRgn(const POINT* points, int count, int fillMode)
{
    if (!points || count < 0)
        return FALSE;
    QPolygon polygon;
    polygon.reserve(count);
    for (int i = 0; i < count; ++i)
        polygon.append(QPoint(gdi::ClampRegion(points[i].x), gdi::ClampRegion(points[i].y)));
    // Fewer than three points enclose nothing; that too is an empty region and not a failure.
    if (count < 3)
        return CreateFromRegion(QRegion());
    return CreateFromRegion(QRegion(polygon, fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill));
}

// With RGN_COPY b is not looked at and may be null. Each error returns before CreateFromRegion, so
// this region then keeps its old pixels.
int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode)
{
    if (!a || !gdi::RegionOf(*a))
        return RGN_ERROR;
    // The operands are copied out and the result is finished before this region is replaced, so a
    // or b may be this region itself.
    const QRegion ra = gdi::RegionOf(*a)->region;
    QRegion result;
    if (mode == RGN_COPY) {
        result = ra;
    } else {
        if (!b || !gdi::RegionOf(*b))
            return RGN_ERROR;
        const QRegion rb = gdi::RegionOf(*b)->region;
        switch (mode) {
        case RGN_AND: result = ra.intersected(rb); break;
        case RGN_OR: result = ra.united(rb); break;
        case RGN_XOR: result = ra.xored(rb); break;
        case RGN_DIFF: result = ra.subtracted(rb); break;
        default: return RGN_ERROR;
        }
    }
    CreateFromRegion(result);
    return gdi::KindOf(result);
}

int CRgn::OffsetRgn(int dx, int dy)
{
    gdi::RegionImpl* r = gdi::RegionOf(*this);
    if (!r)
        return RGN_ERROR;
    QRegion moved = r->region.translated(dx, dy);
    CreateFromRegion(moved);
    return gdi::KindOf(moved);
}

BOOL CRgn::PtInRegion(int x, int y) const
{
    const gdi::RegionImpl* r = gdi::RegionOf(*this);
    return r && r->region.contains(QPoint(x, y));
}

int CRgn::GetRgnBox(RECT* rect) const
{
    const gdi::RegionImpl* r = gdi::RegionOf(*this);
    if (!r || !rect)
        return RGN_ERROR;
    // QRect::right() would name the last pixel inside, so the outer edge is left plus width:
    // pixels 4 to 9 give right = 10.
    const QRect box = r->region.boundingRect();
    *rect = box.isEmpty() ? RECT{0, 0, 0, 0} : RECT{box.left(), box.top(), box.left() + box.width(), box.top() + box.height()};
    return gdi::KindOf(r->region);
}

QRegion CRgn::GetRegion() const
{
    const gdi::RegionImpl* r = gdi::RegionOf(*this);
    return r ? r->region : QRegion();
}
