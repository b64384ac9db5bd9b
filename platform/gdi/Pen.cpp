/*
 * Pen requests are turned into a PenImpl holding the original LOGPEN and two ready QPens, one
 * solid and one with dashes. MakePen serves the simple form and MakeExtPen the extended one; both
 * start from NewPen, settle width, caps and dashes, and call BuildQPens last, since it reads those
 * fields. The CPen methods then install the result with SetImpl, replacing whatever the object
 * held.
 */
#include "platform/gdi/Pen.h"

#include "platform/gdi/GdiImpl.h"

#include <algorithm>

namespace gdi {

namespace {

// Cosmetic dash patterns, in pixels.
QVector<qreal> ThinPattern(UINT style)
{
    switch (style) {
    case PS_DASH: return {18, 6};
    case PS_DOT: return {3, 3};
    case PS_DASHDOT: return {9, 6, 3, 6};
    case PS_DASHDOTDOT: return {9, 3, 3, 3, 3, 3};
    case PS_ALTERNATE: return {1, 1};
    default: return {};
    }
}

// Geometric dash patterns, in pen widths (before end caps are added).
QVector<qreal> WidePattern(UINT style)
{
    switch (style) {
    case PS_DASH: return {3, 1};
    case PS_DOT: return {1, 1};
    case PS_DASHDOT: return {3, 1, 1, 1};
    case PS_DASHDOTDOT: return {3, 1, 1, 1, 1, 1};
    case PS_ALTERNATE: return {1, 1};
    default: return {};
    }
}

Qt::PenCapStyle CapOf(UINT style)
{
    switch (style & PS_ENDCAP_MASK) {
    case PS_ENDCAP_FLAT: return Qt::FlatCap;
    case PS_ENDCAP_SQUARE: return Qt::SquareCap;
    default: return Qt::RoundCap;
    }
}

Qt::PenJoinStyle JoinOf(UINT style)
{
    switch (style & PS_JOIN_MASK) {
    case PS_JOIN_BEVEL: return Qt::BevelJoin;
    case PS_JOIN_MITER: return Qt::MiterJoin;
    default: return Qt::RoundJoin;
    }
}

void BuildQPens(PenImpl& p)
{
    if (p.thin) {
        // Width 0 with the cosmetic flag keeps the line one pixel wide under any scaling. The
        // square cap covers the end point; the flat cap leaves it out.
        p.solid = QPen(p.color, 0, Qt::SolidLine, p.excludesEnd ? Qt::FlatCap : Qt::SquareCap, Qt::MiterJoin);
        p.solid.setCosmetic(true);
    } else {
        p.solid = QPen(p.color, p.width, Qt::SolidLine, p.cap, p.join);
    }
    // Starting from a copy gives both pens the same color, width, cap and join, so they differ
    // only in dashes.
    p.styled = p.solid;
    if (p.IsStyled())
        p.styled.setDashPattern(p.dashes);
}

std::shared_ptr<PenImpl> NewPen(UINT style, int width, COLORREF color)
{
    auto p = std::make_shared<PenImpl>();
    // The request is stored unchanged, so GetLogPen reports the width asked for, even 0, although
    // such a pen draws one pixel wide.
    p->logPen.lopnStyle = style;
    p->logPen.lopnWidth = POINT{width, 0};
    p->logPen.lopnColor = color;
    p->color = ToQColor(color);
    p->null = (style & PS_STYLE_MASK) == PS_NULL;
    p->insideFrame = (style & PS_STYLE_MASK) == PS_INSIDEFRAME;
    return p;
}

// Qt measures dashes in pen widths, hence the division by unit: lengths 10 and 5 at width 5 become
// 2 and 1. No array, or a count outside 1 to 16, gives no dashes.
QVector<qreal> UserPattern(int count, const DWORD* styles, qreal unit)
{
    QVector<qreal> dashes;
    if (!styles || count <= 0 || count > 16)
        return dashes;
    for (int i = 0; i < count; ++i)
        dashes.push_back(std::max<qreal>(styles[i], 1) / unit);
    // Dashes and gaps must come in pairs, so an odd list repeats its last entry: 4, 2, 6 becomes
    // 4, 2, 6, 6.
    if (dashes.size() % 2)
        dashes.push_back(dashes.back());
    return dashes;
}

} // namespace

std::shared_ptr<PenImpl> MakePen(int style, int width, COLORREF color)
{
    const UINT s = static_cast<UINT>(style) & PS_STYLE_MASK;
    auto p = NewPen(static_cast<UINT>(style), width, color);
    // Zero and negative widths also land here.
    if (width <= 1) {
        p->thin = true;
        p->width = 1;
        p->dashes = ThinPattern(s);
    } else {
        // Wide pens of this kind are drawn solid, with round caps and joins.
        p->width = width;
        p->cap = Qt::RoundCap;
        p->join = Qt::RoundJoin;
    }
    BuildQPens(*p);
    return p;
}

std::shared_ptr<PenImpl> MakeExtPen(int style, int width, const LOGBRUSH& brush, int styleCount, const DWORD* styles)
{
    const UINT st = static_cast<UINT>(style);
    const UINT s = st & PS_STYLE_MASK;
    auto p = NewPen(st, width, brush.lbColor);
    if (brush.lbStyle == BS_NULL)
        p->null = true;
    const bool geometric = (st & PS_TYPE_MASK) == PS_GEOMETRIC;
    p->cap = CapOf(st);
    p->join = JoinOf(st);
    if (!geometric || width <= 1) {
        p->thin = true;
        p->width = 1;
        // Cosmetic pens leave out the end point whatever cap was asked for; thin geometric pens do
        // so only with a flat cap.
        p->excludesEnd = !geometric || p->cap == Qt::FlatCap;
        if (s == PS_USERSTYLE)
            p->dashes = UserPattern(styleCount, styles, 1);
        else
            p->dashes = geometric ? WidePattern(s) : ThinPattern(s);
    } else {
        p->width = width;
        if (s == PS_USERSTYLE)
            p->dashes = UserPattern(styleCount, styles, width);
        else
            p->dashes = WidePattern(s);
        if (!p->dashes.isEmpty() && p->cap != Qt::FlatCap) {
            // Round and square caps lengthen every dash by half a width at each
            // end; shorten the dashes so the gaps stay open.
            for (int i = 0; i < p->dashes.size(); i += 2) {
                // A 3, 1 pattern becomes 2, 2, and the caps bring it back to 3 and 1 on screen. A
                // dot of length 1 would shrink to nothing, so 0.01 keeps it drawn, almost entirely
                // by its caps.
                p->dashes[i] = std::max<qreal>(p->dashes[i] - 1, 0.01);
                p->dashes[i + 1] += 1;
            }
        }
    }
    BuildQPens(*p);
    return p;
}

} // namespace gdi

BOOL CPen::CreatePen(int style, int width, COLORREF color)
{
    SetImpl(gdi::MakePen(style, width, color));
    return TRUE;
}

BOOL CPen::CreatePen(int style, int width, const LOGBRUSH* brush, int styleCount, const DWORD* styles)
{
    const LOGBRUSH solidBlack{BS_SOLID, 0, 0};
    SetImpl(gdi::MakeExtPen(style, width, brush ? *brush : solidBlack, styleCount, styles));
    return TRUE;
}

BOOL CPen::CreatePenIndirect(const LOGPEN* logPen)
{
    if (!logPen)
        return FALSE;
    // Only the x part of the width counts. This is the simple form, so a wide dashed LOGPEN draws
    // solid.
    return CreatePen(static_cast<int>(logPen->lopnStyle), logPen->lopnWidth.x, logPen->lopnColor);
}

int CPen::GetLogPen(LOGPEN* logPen) const
{
    auto* p = static_cast<gdi::PenImpl*>(Impl().get());
    // The kind has to be checked because a CPen can hold other data, for instance after
    // CreateStockObject with a brush index. On failure the caller's structure is left untouched.
    if (!p || !logPen || p->kind != gdi::ObjectKind::Pen)
        return 0;
    *logPen = p->logPen;
    return 1;
}
