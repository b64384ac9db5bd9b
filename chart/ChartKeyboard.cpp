// Keys on a chart with a drawing tool in hand: typing into a Text tool with
// the chart's own key table, deleting a tool, stepping the calculators'
// number and the Ctrl flag.
#include "chart/ChartInteraction.h"

#include "chart/Chart.h"

#include "platform/framework/KeyboardState.h"
#include "platform/framework/Services.h"
#include "chart/ChartHost.h"
#include "tools/DrawingTool.h"
#include "tools/DrawingTool_Text.h"
#include "chart/ChartSelection.h"

#include <cstdio>

namespace {

// Turns key messages into changes of the drawing tool in hand; without an active host or such a
// tool, a key message does nothing. OnKeyDown hands a Text tool its keys as caret moves, deletions
// or, through KeyToText and KeyText, typed characters. Other tools react to Ctrl, Delete and the
// plus and minus keys. OnKeyUp takes back the Ctrl flag that OnKeyDown set, so the two have to
// stay a pair.
constexpr int kKeyV = 86;
constexpr int kKeypadPlus = 107;
constexpr int kKeypadMinus = 109;
constexpr int kPlusKey = 187;
constexpr int kMinusKey = 189;


// Keys that do nothing to a Text tool.
bool IsSilentKey(int k)
{
    // OnKeyDown asks this before typing. Without it a bare Shift, code 16, would put the
    // placeholder "?(? 16 ?)?" into the text.
    return k == 12 || (k >= 16 && k <= 20) || k == 27 || k == 33 || k == 34 || k == 38 || k == 40 || k == 41
           || (k >= 43 && k <= 45) || k == 47 || (k >= 112 && k <= 135) || k == 144 || k == 255;
}

struct KeyEntry {
    int key;
    const char* plain;
    const char* shifted;  // null: the key is not in the shifted table
};

// The punctuation keys and the keypad operators.
constexpr KeyEntry kKeyTable[] = {
    {9, "    ", "    "}, {13, "\r", "\r"}, {32, " ", " "},
    {106, "*", nullptr}, {107, "+", nullptr}, {109, "-", nullptr}, {110, ".", nullptr}, {111, "/", nullptr},
    {186, ";", ":"}, {187, "=", "+"}, {188, ",", "<"}, {189, "-", "_"}, {190, ".", ">"}, {191, "/", "?"},
    {192, "`", "~"}, {219, "[", "{"}, {220, "\\", "|"}, {221, "]", "}"}, {222, "'", "\""}, {223, "?", "?"},
    {226, "\\", "|"},
};

// Indexed by the digit, so the character for 0 stands first: Shift+1 reads index 1 and gives "!".
constexpr const char* kShiftedDigits = ")!@#$%^&*(";

std::string UnlistedKeyText(int k)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "?(? %d ?)?", k);
    return buf;
}

bool IsCalculator(const DrawingTool* tool)
{
    return tool && (tool->GetToolType() == TOOL_DOLLARCALC || tool->GetToolType() == TOOL_RISKREWARD);
}

} // namespace

// Digits, letters and keypad digits are computed from their codes before the table is searched,
// which is why the table has no rows for them.
std::string ChartInteraction::KeyText(int k, bool shifted)
{
    if (k >= '0' && k <= '9')
        return shifted ? std::string(1, kShiftedDigits[k - '0']) : std::string(1, static_cast<char>(k));
    if (k >= 'A' && k <= 'Z')
        return std::string(1, static_cast<char>(shifted ? k : k - 'A' + 'a'));
    // Code 96 gives '0' and 105 gives '9'; with shift they give the placeholder.
    if (k >= 96 && k <= 105)
        return shifted ? UnlistedKeyText(k) : std::string(1, static_cast<char>('0' + k - 96));
    for (const KeyEntry& e : kKeyTable) {
        if (e.key != k)
            continue;
        if (!shifted)
            return e.plain;
        return e.shifted ? e.shifted : UnlistedKeyText(k);
    }
    return UnlistedKeyText(k);
}

bool ChartInteraction::KeyToText(UINT virtualKey)
{
    auto* text = dynamic_cast<DrawingTool_Text*>(m_chart.GetToolInHand());
    if (!text)
        return false;
    IKeyboardState& keys = Services::Keyboard();
    const bool overwrite = keys.IsToggled(VK_INSERT);
    const bool caps = keys.IsToggled(VK_CAPITAL);
    const bool shifted = keys.IsDown(VK_SHIFT) || caps;
    // A key pressed with Ctrl or Alt is not typed; the tool is left as it was.
    if (keys.IsDown(VK_CONTROL) || keys.IsDown(VK_MENU))
        return false;
    text->SetOverwrite(overwrite);
    text->InsertText(KeyText(static_cast<int>(virtualKey), shifted));
    // Overwrite holds for this one insertion; the Insert toggle is read afresh at the next key.
    text->SetOverwrite(false);
    return true;
}

void ChartInteraction::OnKeyDown(UINT virtualKey, UINT /*repeat*/, UINT /*flags*/)
{
    ChartHost* doc = ChartHost::Active();
    DrawingTool* tool = m_chart.GetToolInHand();
    if (!doc || !tool)
        return;
    const int k = static_cast<int>(virtualKey);

    // This branch comes first and returns, so Delete in a Text tool removes text and not the tool
    // itself.
    if (auto* text = dynamic_cast<DrawingTool_Text*>(tool)) {
        switch (k) {
        case VK_BACK: text->DeleteBackward(); break;
        case VK_END: text->MoveCaretToEnd(); break;
        case VK_HOME: text->MoveCaretToStart(); break;
        case VK_LEFT: text->MoveCaretLeft(); break;
        case VK_RIGHT: text->MoveCaretRight(); break;
        case VK_DELETE: text->DeleteForward(); break;
        default:
            if (!IsSilentKey(k))
                KeyToText(virtualKey);
            break;
        }
        m_chart.RedrawViews();
        return;
    }

    switch (k) {
    case VK_CONTROL:
        tool->SetFlags(tool->GetFlags() | TOOL_FLAG_CTRL_HELD);
        return;
    case VK_DELETE:
        if (m_chart.GetNewTool()) {
            DiscardNewTool();
        } else {
            m_chart.RemoveTool(m_chart.GetSelectedTool());
            // Cleared along with the removal, so that the next key does not reach for a tool that
            // is gone.
            m_chart.m_selTool = nullptr;
        }
        m_chart.RedrawViews();
        return;
    case kKeypadPlus:
    case kPlusKey:
    case kKeypadMinus:
    case kMinusKey: {
        DrawingTool* calc = m_chart.GetNewTool() ? m_chart.GetNewTool() : m_chart.m_selTool;
        if (IsCalculator(calc)) {
            const bool plus = k == kKeypadPlus || k == kPlusKey;
            const int value = calc->GetOptional();
            // Stepping down stops at 1: 5 becomes 4, but 1 stays 1.
            calc->SetOptional(plus ? value + 1 : (value - 1 < 1 ? 1 : value - 1));
        }
        m_chart.RedrawViews();
        return;
    }
    default:
        return;
    }
}

void ChartInteraction::OnKeyUp(UINT virtualKey, UINT /*repeat*/, UINT /*flags*/)
{
    ChartHost* doc = ChartHost::Active();
    DrawingTool* tool = m_chart.GetToolInHand();
    if (!doc || !tool)
        return;
    const int k = static_cast<int>(virtualKey);
    if (auto* text = dynamic_cast<DrawingTool_Text*>(tool)) {
        // The two keys may go up in either order: the first release finds the other key still
        // held, the second does not, so the pair marks the change once.
        if ((k == VK_CONTROL && Held(kKeyV)) || (k == kKeyV && Held(VK_CONTROL)))
            text->MarkChanged();
        return;
    }
    if (k == VK_CONTROL)
        tool->SetFlags(tool->GetFlags() & ~TOOL_FLAG_CTRL_HELD);
}
