#include "tools/DrawingTool_Text.h"

#include "platform/core/Archive.h"
#include "platform/core/Cp1252.h"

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
        // The book holds the text one byte per character where it can; the
        // caret counts the stored text's bytes, so it stays where it was.
        const std::string stored = qrn::ToSingleByteText(m_text);
        const std::size_t caret = stored == m_text
                                      ? static_cast<std::size_t>(m_caret)
                                      : qrn::CharacterCount(m_text, static_cast<std::size_t>(m_caret));
        ar.WriteBytesString(stored);
        ar << m_overwrite << static_cast<int32_t>(caret);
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
    m_caret = CaretAt(caret);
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
    m_caret = CaretAt(m_caret);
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

int DrawingTool_Text::CaretAt(int byte) const
{
    const auto at = static_cast<std::size_t>(std::clamp(byte, 0, TextLength()));
    return static_cast<int>(qrn::CharacterStart(m_text, at));
}

void DrawingTool_Text::SetCaretPos(int n)
{
    if (n >= 0 && n <= TextLength())
        m_caret = CaretAt(n);
}

void DrawingTool_Text::MoveCaretLeft()
{
    m_caret = static_cast<int>(qrn::PreviousCharacterStart(m_text, static_cast<std::size_t>(m_caret)));
}

void DrawingTool_Text::MoveCaretRight()
{
    m_caret = static_cast<int>(qrn::NextCharacterStart(m_text, static_cast<std::size_t>(m_caret)));
}

// A Windows-1252 text (from a book) is edited as UTF-8: removing or adding a
// byte of it could otherwise change how the rest of it reads (what is left
// may be well-formed UTF-8, or typed UTF-8 may land among single bytes). The
// book stores it one byte per character again where it can.
void DrawingTool_Text::HoldAsUtf8()
{
    if (qrn::IsUtf8Text(m_text))
        return;
    m_caret = static_cast<int>(qrn::Utf8Offset(m_text, static_cast<std::size_t>(m_caret)));
    m_text = qrn::ToUtf8Text(m_text);
}

void DrawingTool_Text::DeleteBackward()
{
    if (m_text.empty() || m_caret <= 0)
        return;
    HoldAsUtf8();
    const std::size_t from = qrn::PreviousCharacterStart(m_text, static_cast<std::size_t>(m_caret));
    m_text.erase(from, static_cast<std::size_t>(m_caret) - from);
    m_caret = CaretAt(static_cast<int>(from));
    UpdateViews();
}

void DrawingTool_Text::DeleteForward()
{
    if (m_caret >= TextLength())
        return;
    HoldAsUtf8();
    const std::size_t to = qrn::NextCharacterStart(m_text, static_cast<std::size_t>(m_caret));
    m_text.erase(static_cast<std::size_t>(m_caret), to - static_cast<std::size_t>(m_caret));
    m_caret = CaretAt(m_caret);
    UpdateViews();
}

void DrawingTool_Text::InsertText(const std::string& text)
{
    if (m_overwrite)
        DeleteForward();
    HoldAsUtf8();
    m_text.insert(static_cast<size_t>(m_caret), text);
    m_caret = CaretAt(m_caret + static_cast<int>(text.size()));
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
    const std::int64_t lineHeight = std::max<std::int64_t>(1, std::abs(std::int64_t{m_style.TOOL_FONT.lfHeight}) * 96 / 720);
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
            x = ToScreen(std::int64_t{h0.x} + m_style.TOOL_FONT.lfHeight);
            y = ToScreen(std::int64_t{h0.y} + m_style.TOOL_FONT.lfHeight / 5);
        }
    }
    if (HasCustomSize() && index >= 0 && m_points.size() >= 2 && MoveBoxHandle(index, x, y, fix))
        return;
    BaseMovePoint(index, x, y, fix);
}
