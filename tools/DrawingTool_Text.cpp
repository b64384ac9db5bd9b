#include "tools/DrawingTool_Text.h"

#include "platform/core/Archive.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr size_t kMaxText = 1 << 20;
constexpr int kHitMargin = 4;
constexpr int kSnapBox = 10;

// Screen positions worked out from a font height, held in the int range.
int ToScreen(std::int64_t value)
{
    return static_cast<int>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

} // namespace

DrawingTool_Text::DrawingTool_Text(CChart* owner, int kind) : DrawingTool(owner, kind)
{
    SetFactoryDefaults();
    LoadDefaults();
}

void DrawingTool_Text::SerializeExtras(CArchive& ar, int /*version*/)
{
    if (ar.IsStoring()) {
        ar.WriteString(m_text);
        ar << m_overwrite << static_cast<int32_t>(m_caret);
        return;
    }
    std::string text;
    ar.ReadString(text);
    if (text.size() > kMaxText)
        throw CArchiveException(CArchiveException::badLength, "damaged drawing tool: text");
    bool overwrite = false;
    int32_t caret = 0;
    ar >> overwrite >> caret;
    m_text = text;
    m_overwrite = overwrite;
    m_caret = std::clamp(caret, 0, TextLength());
}

void DrawingTool_Text::SetText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
    }
    m_text = out;
    m_caret = std::min(m_caret, TextLength());
}

std::string DrawingTool_Text::GetDisplayText() const
{
    std::string out;
    for (char c : m_text) {
        out += c;
        if (c == '&')
            out += '&';
    }
    return out;
}

void DrawingTool_Text::SetCaretPos(int n)
{
    if (n >= 0 && n <= TextLength())
        m_caret = n;
}

void DrawingTool_Text::MoveCaretLeft()
{
    if (m_caret > 0)
        --m_caret;
}

void DrawingTool_Text::MoveCaretRight()
{
    if (m_caret < TextLength())
        ++m_caret;
}

void DrawingTool_Text::DeleteBackward()
{
    if (m_text.empty() || m_caret <= 0)
        return;
    m_text.erase(static_cast<size_t>(m_caret - 1), 1);
    --m_caret;
    UpdateViews();
}

void DrawingTool_Text::DeleteForward()
{
    if (m_caret >= TextLength())
        return;
    m_text.erase(static_cast<size_t>(m_caret), 1);
    UpdateViews();
}

void DrawingTool_Text::InsertText(const std::string& text)
{
    if (m_overwrite)
        DeleteForward();
    m_text.insert(static_cast<size_t>(m_caret), text);
    m_caret += static_cast<int>(text.size());
    UpdateViews();
}

void DrawingTool_Text::MarkChanged()
{
    m_edited = true;
    UpdateViews();
}

void DrawingTool_Text::UpdateHandles()
{
    CPoint a;
    if (!AnchorToScreen(0, a)) {
        m_handles.clear();
        return;
    }
    CPoint b;
    if (HasCustomSize() && AnchorToScreen(1, b)) {
        FillBoxHandles(a, b);
        return;
    }
    // Until the painter measures the text: lines of the font's height, half as wide per character.
    const std::int64_t lineHeight = std::max<std::int64_t>(1, std::abs(std::int64_t{m_font.lfHeight}) * 96 / 720);
    std::int64_t lines = 1, longest = 0, current = 0;
    for (char c : m_text) {
        if (c == '\r') {
            ++lines;
            current = 0;
        } else {
            longest = std::max(longest, ++current);
        }
    }
    m_handles = {a, CPoint(ToScreen(a.x + std::max<std::int64_t>(1, longest) * lineHeight / 2),
                           ToScreen(a.y + lines * lineHeight))};
}

bool DrawingTool_Text::HitTest(int x, int y) const
{
    if (m_handles.size() < 2)
        return false;
    const size_t corner = HasCustomSize() && m_handles.size() >= 8 ? 7 : 1;
    CRect r(m_handles[0], m_handles[corner]);
    r.NormalizeRect();
    r = CRect(r.left - kHitMargin, r.top - kHitMargin, r.right + kHitMargin, r.bottom + kHitMargin);
    return r.PtInRect(CPoint(x, y));
}

void DrawingTool_Text::MovePoint(int index, int x, int y, bool fix)
{
    if (HasCustomSize() && index < 0 && m_handles.size() >= 2) {
        const CPoint h0 = m_handles[0];
        if (std::abs(x - h0.x) < kSnapBox && std::abs(y - h0.y) < kSnapBox) {
            x = ToScreen(std::int64_t{h0.x} + m_font.lfHeight);
            y = ToScreen(std::int64_t{h0.y} + m_font.lfHeight / 5);
        }
    }
    if (HasCustomSize() && index >= 0 && m_points.size() >= 2 && MoveBoxHandle(index, x, y, fix))
        return;
    BaseMovePoint(index, x, y, fix);
}
