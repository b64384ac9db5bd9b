// The main window's placement as the settings keep it: the 44-byte placement
// record under "CS_METRICS" (show state and the normal rectangle of the
// whole window, frame included, right and bottom exclusive) and the frame's
// border widths when it was saved under "CS_FRAME_MARGINS".
//
// The window system places a window by its outer frame but sizes it by its
// inner (client) area; the border widths are the difference. Saving adds
// them to the client rectangle and restoring takes the same widths off
// again, so a window saved and restored any number of times comes back to
// the same rectangle.
#pragma once

#include "platform/core/WinTypes.h"

#include <QMargins>
#include <QRect>

#include <optional>

#pragma pack(push, 1)
struct WINDOWPLACEMENT {
    UINT length;
    UINT flags;
    UINT showCmd;
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition;
};
#pragma pack(pop)
static_assert(sizeof(WINDOWPLACEMENT) == 44, "the placement record is 44 bytes");

namespace placement {

inline constexpr char kPlacementKey[] = "CS_METRICS";
inline constexpr char kFrameMarginsKey[] = "CS_FRAME_MARGINS";
// The largest window side a stored placement may give, in pixels.
inline constexpr int kMaxSide = 32767;

// The record of a window whose client (inner) rectangle in its normal state
// is `client`, with `frame` the widths of its borders and title bar.
WINDOWPLACEMENT Make(const QRect& client, const QMargins& frame, UINT showCmd);
// The whole window's normal rectangle of a record.
QRect OuterRect(const WINDOWPLACEMENT& record);
// The client rectangle to give the window for a record, with `frame` the
// border widths saved with it. Nothing when the record is damaged: wrong
// length, an empty or huge rectangle, borders larger than the window.
std::optional<QRect> RestoredClient(const WINDOWPLACEMENT& record, const QMargins& frame);
// The client rectangle moved, and cut where it must, so that the whole window
// (client and `frame`) lies in `available`, a screen's work area: a placement
// saved on a larger screen, or at a smaller scale, comes back whole on this
// one. A window that lies inside already keeps its rectangle.
QRect FitToScreen(const QRect& client, const QMargins& frame, const QRect& available);

// The settings: written (false when the settings file refused it) and read
// (nothing when absent or damaged).
bool Save(const WINDOWPLACEMENT& record, const QMargins& frame);
struct Stored {
    WINDOWPLACEMENT record;
    QMargins frame;
};
std::optional<Stored> Load();

} // namespace placement
