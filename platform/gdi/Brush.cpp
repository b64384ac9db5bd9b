/*
 * Builds solid and null brushes as shared data that a CBrush holds through SetImpl, and copies the
 * LOGBRUSH a brush was made from back out to the caller.
 */
#include "platform/gdi/Brush.h"

#include "platform/gdi/GdiImpl.h"

namespace gdi {

std::shared_ptr<BrushImpl> MakeBrush(const LOGBRUSH& brush)
{
    auto b = std::make_shared<BrushImpl>();
    b->logBrush = brush;
    b->null = brush.lbStyle == BS_NULL;
    b->color = ToQColor(brush.lbColor);
    return b;
}

} // namespace gdi

BOOL CBrush::CreateSolidBrush(COLORREF color)
{
    SetImpl(gdi::MakeBrush(LOGBRUSH{BS_SOLID, color, 0}));
    return TRUE;
}

BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* logBrush)
{
    // Any other style fails before SetImpl, so the object keeps the brush it already had.
    if (!logBrush || (logBrush->lbStyle != BS_SOLID && logBrush->lbStyle != BS_NULL))
        return FALSE;
    SetImpl(gdi::MakeBrush(*logBrush));
    return TRUE;
}

int CBrush::GetLogBrush(LOGBRUSH* logBrush) const
{
    auto* b = static_cast<gdi::BrushImpl*>(Impl().get());
    if (!b || !logBrush || b->kind != gdi::ObjectKind::Brush)
        return 0;
    *logBrush = b->logBrush;
    return static_cast<int>(sizeof(LOGBRUSH));
}
