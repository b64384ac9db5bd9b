/*
 * Converts between a window's client rectangle and the outer-frame record, and keeps the record
 * and its border widths as two separate preferences. Make and Save form the writing path; Load,
 * RestoredClient and FitToScreen form the reading one. Load checks only the record's length and
 * the margins, so the rectangle is not validated until RestoredClient sees it.
 */
#include "shell_ui/frame/WindowPlacement.h"

#include "foundation/PreferenceStore.h"
#include "platform/widgets/WindowsInsideScreen.h"

#include <algorithm>
#include <cstring>

namespace placement {

namespace {

constexpr int kMarginCount = 4;
// A border wider than this is no border.
constexpr int kMaxMargin = 1000;

// Both limits are allowed: 0 and 1000 pass, -1 and 1001 do not.
bool SaneMargins(const QMargins& m)
{
    for (int v : {m.left(), m.top(), m.right(), m.bottom()})
        if (v < 0 || v > kMaxMargin)
            return false;
    return true;
}

} // namespace

WINDOWPLACEMENT Make(const QRect& client, const QMargins& frame, UINT showCmd)
{
    const QRect outer = client.marginsAdded(frame);
    WINDOWPLACEMENT record{};
    record.length = sizeof(WINDOWPLACEMENT);
    record.flags = 0;
    record.showCmd = showCmd;
    record.ptMinPosition = POINT{-1, -1};
    record.ptMaxPosition = POINT{-1, -1};
    // QRect::right() is left + width - 1, so the exclusive edge is computed from the width: left
    // 100 and width 800 give 900, not 899.
    record.rcNormalPosition = RECT{outer.left(), outer.top(), outer.left() + outer.width(), outer.top() + outer.height()};
    return record;
}

// The subtraction is not widened, so the edges must be in range first; RestoredClient checks them
// before calling this.
QRect OuterRect(const WINDOWPLACEMENT& record)
{
    const RECT& r = record.rcNormalPosition;
    return QRect(QPoint(r.left, r.top), QSize(r.right - r.left, r.bottom - r.top));
}

std::optional<QRect> RestoredClient(const WINDOWPLACEMENT& record, const QMargins& frame)
{
    const RECT& r = record.rcNormalPosition;
    if (record.length != sizeof(WINDOWPLACEMENT) || !SaneMargins(frame))
        return std::nullopt;
    // Widened before subtracting, so that edges at opposite ends of the integer range cannot
    // overflow ahead of the checks.
    const long long width = static_cast<long long>(r.right) - r.left;
    const long long height = static_cast<long long>(r.bottom) - r.top;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || r.left < -kMaxSide ||
        r.left > kMaxSide || r.top < -kMaxSide || r.top > kMaxSide)
        return std::nullopt;
    const QRect client = OuterRect(record).marginsRemoved(frame);
    // Borders can use up the window: an outer width of 10 less 8 on each side leaves -6.
    if (client.width() <= 0 || client.height() <= 0)
        return std::nullopt;
    return client;
}

QRect FitToScreen(const QRect& client, const QMargins& frame, const QRect& available)
{
    return FitWindowInto(client, frame, available);
}

bool Save(const WINDOWPLACEMENT& record, const QMargins& frame)
{
    BYTE bytes[sizeof(WINDOWPLACEMENT)];
    std::memcpy(bytes, &record, sizeof bytes);
    int margins[kMarginCount] = {frame.left(), frame.top(), frame.right(), frame.bottom()};
    // The result is held back so that the margins are written even when the record was refused;
    // success needs both.
    const bool placed = SetPref(kPlacementKey, bytes, 1, PREF_BYTE_ARRAY, static_cast<int>(sizeof bytes)) == 1;
    return SetPref(kFrameMarginsKey, margins, sizeof(int), PREF_INT_ARRAY, kMarginCount) == 1 && placed;
}

std::optional<Stored> Load()
{
    // A length the record cannot have marks "nothing stored".
    BYTE bytes[sizeof(WINDOWPLACEMENT)] = {};
    GetPref(kPlacementKey, bytes, 1, PREF_BYTE_ARRAY, static_cast<int>(sizeof bytes));
    Stored stored{};
    std::memcpy(&stored.record, bytes, sizeof bytes);
    if (stored.record.length != sizeof(WINDOWPLACEMENT))
        return std::nullopt;
    int margins[kMarginCount] = {};
    GetPref(kFrameMarginsKey, margins, sizeof(int), PREF_INT_ARRAY, kMarginCount);
    // The order left, top, right, bottom must match the array in Save.
    stored.frame = QMargins(margins[0], margins[1], margins[2], margins[3]);
    // Bad margins do not discard the record. With zero borders the client rectangle becomes the
    // whole outer one.
    if (!SaneMargins(stored.frame))
        stored.frame = QMargins();
    return stored;
}

} // namespace placement
