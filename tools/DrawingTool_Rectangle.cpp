/*
 * Handles the box-shaped tools: eight box handles, an optional level handle after them, and a
 * picture path for flags. UpdateHandles builds the handles from anchors 0 and 1, and MovePoint
 * relies on that numbering to route a drag to a corner, the level or another box handle. For
 * flags, the path is chosen or read first, and LoadFlagPicture then decides whether it is used.
 */
#include "tools/DrawingTool_Rectangle.h"

#include "foundation/PreferenceStore.h"
#include "platform/core/Archive.h"
#include "tools/FlagPictures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr size_t kMaxPathLength = 4096;
constexpr int kFlagMinimum = 6;
constexpr int kFlagGrowth = 20;

} // namespace

DrawingTool_Rectangle::DrawingTool_Rectangle(CChart* owner, int kind) : DrawingTool(owner, kind)
{
    SetFactoryDefaults();
    LoadDefaults();
    // Set after LoadDefaults, so every new tool starts at the middle level whatever the defaults
    // hold.
    m_level = 50.0;
    m_fromFile = false;
}

void DrawingTool_Rectangle::SerializeExtras(CArchive& ar, int version)
{
    if (GetToolType() != TOOL_FLAG || version < TOOL_VERSION_FLAG_PATH)
        return;
    if (ar.IsStoring()) {
        ar.WriteBytesString(m_picturePath);  // a file name: the bytes the system names it by
        return;
    }
    std::string path;
    ar.ReadString(path);
    if (path.size() > kMaxPathLength)
        throw CArchiveException(CArchiveException::badLength, "damaged drawing tool: picture path");
    m_picturePath = path;
    // The file holds only the path, so m_fromFile has to be worked out again after reading.
    LoadFlagPicture();
}

// Uses the preferred path if one is set, otherwise the first flag picture, and returns false if
// neither gives a path. It leaves m_fromFile alone; LoadFlagPicture updates that.
bool DrawingTool_Rectangle::ChooseFlagFile()
{
    if (GetToolType() != TOOL_FLAG)
        return false;
    std::string path;
    if (GetPrefString("TOOL_PATH", path) == 1 && !path.empty())
        m_picturePath = path;
    else
        m_picturePath = FirstFlagPicture();
    return !m_picturePath.empty();
}

bool DrawingTool_Rectangle::LoadFlagPicture()
{
    if (GetToolType() != TOOL_FLAG)
        return false;
    // Only pictures of the Flags folder are read; anything else, or a file
    // that is gone, shows the built-in picture.
    m_fromFile = IsFlagPicturePath(m_picturePath);
    // True means only that the tool is a flag; m_fromFile tells whether the path was accepted.
    return true;
}

bool DrawingTool_Rectangle::HitTest(int x, int y) const
{
    return m_handles.size() >= 8 && HandlesInside(0, 7, x, y);
}

void DrawingTool_Rectangle::UpdateHandles()
{
    CPoint a, b;
    if (!AnchorToScreen(0, a) || !AnchorToScreen(1, b)) {
        DrawingTool::UpdateHandles();
        return;
    }
    FillBoxHandles(a, b);
    if (HasLevelHandle()) {
        const int top = std::min(a.y, b.y);
        const int height = std::abs(a.y - b.y);
        double level = m_level;
        if (GetToolType() == TOOL_FIBRULER && a.y < b.y)
            level = 100.0 - level;
        // Appended after the box handles because MovePoint expects the level at index 8. With the
        // box from y 100 down to 300, a Fibonacci ruler at level 75 is mirrored to 25 and its
        // handle sits at y 150.
        m_handles.emplace_back((a.x + b.x) / 2, top + static_cast<int>(level * height / 100.0));
    }
}

void DrawingTool_Rectangle::MoveCorner(int index, int x, int y, bool fix)
{
    const int kind = GetToolType();
    CPoint ref;
    if (index == 0) {
        const CPoint p0 = ScreenOfPoint(0), p1 = ScreenOfPoint(1);
        ref = kind == TOOL_FLAG ? CPoint((p0.x + p1.x) / 2, p0.y) : p1;
    } else {
        ref = ScreenOfPoint(0);
    }
    // A flag under 6 pixels from ref on both axes is pushed out by 20, so it cannot collapse to a
    // speck: with ref (100,100), pointer (103,102) becomes (123,122).
    if (kind == TOOL_FLAG && m_fixedHandles >= 1 && std::abs(x - ref.x) < kFlagMinimum &&
        std::abs(y - ref.y) < kFlagMinimum) {
        x += kFlagGrowth;
        y += kFlagGrowth;
    }
    // With the control flag set, the shorter side grows to match the longer, keeping its
    // direction. From ref (100,100), pointer (130,180) becomes (180,180).
    if (kind == TOOL_GANNFAN && HasFlag(TOOL_FLAG_CTRL_HELD) && m_fixedHandles >= 1) {
        const int dx = std::abs(ref.x - x);
        const int dy = std::abs(ref.y - y);
        if (dx < dy)
            x = x >= ref.x ? ref.x + dy : ref.x - dy;
        else
            y = y >= ref.y ? ref.y + dx : ref.y - dx;
    }
    if (index < 0)
        BaseMovePoint(-1, x, y, fix);
    else
        MoveBoxHandle(index, x, y, fix);
}

// For the Fibonacci ruler the level is 100 at point 0 and 0 at point 1, whichever is higher on
// screen, and a pointer beyond the box is clamped.
void DrawingTool_Rectangle::MoveLevel(int y)
{
    const int y0 = ScreenOfPoint(0).y;
    const int y1 = ScreenOfPoint(1).y;
    if (y0 < y1 && y < y0) {
        m_level = 100;
    } else if (y0 < y1 && y > y1) {
        m_level = 0;
    } else if (y0 > y1 && y < y1) {
        m_level = 0;
    } else if (y0 > y1 && y > y0) {
        m_level = 100;
    } else {
        const int span = std::abs(y0 - y1);
        // A flat box gives 0 instead of dividing by zero. Integer division keeps whole percents.
        m_level = span == 0 ? 0 : (y - std::min(y0, y1)) * 100 / span;
        if (GetToolType() == TOOL_FIBRULER && y0 < y1)
            m_level = 100 - m_level;
    }
}

void DrawingTool_Rectangle::MovePoint(int index, int x, int y, bool fix)
{
    if (index < 0 || index == 0 || index == 7)
        MoveCorner(index, x, y, fix);
    else if (index == 8)
        MoveLevel(y);
    else
        MoveBoxHandle(index, x, y, fix);
}
