/*
 * Turns the keys, buttons, positions and cursor names of a Qt widget into the Windows-style values
 * the chart code works with, and back again for cursors. A key is resolved from the most specific
 * evidence to the least: physical key, keypad flag, contiguous code ranges, then the tables. The
 * functions are independent of each other and keep no state between calls, apart from the two
 * magnifier cursors, which are painted once on first use.
 */
#include "shell_ui/ChartViewSupport.h"

#include "chart/Chart.h"
#include "platform/framework/KeyboardState.h"

#include <QPainter>
#include <QPixmap>

#include <cmath>

namespace {

// The magnifier cursors: a lens with a plus or a minus sign.
QCursor MagnifierCursor(bool plus)
{
    QPixmap picture(32, 32);
    // A new pixmap has undefined contents, so it must be cleared before the lens is drawn.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    // The wide white strokes go first and the narrower black ones over them, which leaves a white
    // rim that keeps the lens visible on a dark chart.
    painter.setPen(QPen(Qt::white, 4));
    painter.drawEllipse(QRect(3, 3, 16, 16));
    painter.drawLine(17, 17, 28, 28);
    painter.setPen(QPen(Qt::black, 2));
    painter.drawEllipse(QRect(3, 3, 16, 16));
    painter.drawLine(17, 17, 28, 28);
    painter.drawLine(7, 11, 15, 11);
    if (plus)
        painter.drawLine(11, 7, 11, 15);
    // Painting has to end before the cursor takes the pixmap. The hot spot (11, 11) is the centre
    // of the lens, since its circle starts at 3 and is 16 across.
    painter.end();
    return QCursor(picture, 11, 11);
}

} // namespace

namespace {

// One row of a translation table. Several Qt keys may share a virtual key, as Return and Enter do,
// but no row may use 0 as its virtual key, because Lookup returns that for no match.
struct KeyPair {
    int qtKey;
    UINT virtualKey;
};

// Keys whose code does not follow from a range: the editing and navigation
// keys, the modifiers and the system keys.
constexpr KeyPair kNamedKeys[] = {
    {Qt::Key_Backspace, VK_BACK},  {Qt::Key_Tab, VK_TAB},          {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Clear, 12},           {Qt::Key_Return, VK_RETURN},    {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Shift, VK_SHIFT},     {Qt::Key_Control, VK_CONTROL},  {Qt::Key_Alt, VK_MENU},
    {Qt::Key_Pause, 19},           {Qt::Key_CapsLock, VK_CAPITAL}, {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Space, VK_SPACE},     {Qt::Key_PageUp, VK_PRIOR},     {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END},         {Qt::Key_Home, VK_HOME},        {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},           {Qt::Key_Right, VK_RIGHT},      {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Select, 41},          {Qt::Key_Execute, 43},          {Qt::Key_Print, VK_SNAPSHOT},
    {Qt::Key_Insert, VK_INSERT},   {Qt::Key_Delete, VK_DELETE},    {Qt::Key_Help, 47},
    {Qt::Key_NumLock, VK_NUMLOCK},
};

// The punctuation keys of a US keyboard, by the character either of their
// two levels gives: the chart's own table turns the code back into the
// plain or the shifted character by the Shift state.
constexpr KeyPair kPunctuationKeys[] = {
    {Qt::Key_Semicolon, 186},    {Qt::Key_Colon, 186},       {Qt::Key_Equal, 187},       {Qt::Key_Plus, 187},
    {Qt::Key_Comma, 188},        {Qt::Key_Less, 188},        {Qt::Key_Minus, 189},       {Qt::Key_Underscore, 189},
    {Qt::Key_Period, 190},       {Qt::Key_Greater, 190},     {Qt::Key_Slash, 191},       {Qt::Key_Question, 191},
    {Qt::Key_QuoteLeft, 192},    {Qt::Key_AsciiTilde, 192},  {Qt::Key_BracketLeft, 219}, {Qt::Key_BraceLeft, 219},
    {Qt::Key_Backslash, 220},    {Qt::Key_Bar, 220},         {Qt::Key_BracketRight, 221}, {Qt::Key_BraceRight, 221},
    {Qt::Key_Apostrophe, 222},   {Qt::Key_QuoteDbl, 222},
    // Shifted digits: the digit key itself.
    {Qt::Key_ParenRight, '0'},   {Qt::Key_Exclam, '1'},      {Qt::Key_At, '2'},          {Qt::Key_NumberSign, '3'},
    {Qt::Key_Dollar, '4'},       {Qt::Key_Percent, '5'},     {Qt::Key_AsciiCircum, '6'}, {Qt::Key_Ampersand, '7'},
    {Qt::Key_Asterisk, '8'},     {Qt::Key_ParenLeft, '9'},
};

// The keypad's operators.
constexpr KeyPair kKeypadOperators[] = {
    {Qt::Key_Asterisk, 106}, {Qt::Key_Plus, 107}, {Qt::Key_Minus, 109}, {Qt::Key_Period, 110},
    {Qt::Key_Comma, 110},    {Qt::Key_Slash, 111},
};

// The key between the left Shift and Z of a 102-key keyboard, by its X
// key code: whatever character the layout gives it, it is that key.
constexpr quint32 kX11Key102 = 94;
constexpr UINT kVirtualKey102 = 226;

// Scans in table order and returns the first match, so a Qt key listed twice in one table would
// only ever give its first row.
template <std::size_t N>
UINT Lookup(const KeyPair (&table)[N], int qtKey)
{
    for (const KeyPair& pair : table) {
        if (pair.qtKey == qtKey)
            return pair.virtualKey;
    }
    return 0;
}

} // namespace

UINT ViewVirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers, quint32 nativeScanCode)
{
    // This must come before the character tests: where the layout puts "<" on this key, the
    // punctuation table would answer 188, the comma key, instead of 226.
    if (nativeScanCode == kX11Key102)
        return kVirtualKey102;
    // Keypad keys carry the same Qt codes as the main keys, so the flag has to be tested first: 5
    // gives 101 here but 53 from the main row, and an asterisk gives 106 rather than the digit key
    // 8. Keypad keys matched by neither test, such as Enter, fall through to the common tables.
    if (modifiers.testFlag(Qt::KeypadModifier)) {
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
            return static_cast<UINT>(96 + (qtKey - Qt::Key_0));
        if (const UINT key = Lookup(kKeypadOperators, qtKey))
            return key;
    }
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return static_cast<UINT>('A' + (qtKey - Qt::Key_A));
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return static_cast<UINT>('0' + (qtKey - Qt::Key_0));
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return static_cast<UINT>(VK_F1 + (qtKey - Qt::Key_F1));
    if (const UINT key = Lookup(kNamedKeys, qtKey))
        return key;
    // Shifted characters resolve to their base key, so "!" gives the code of 1. A key found
    // nowhere gives 0.
    return Lookup(kPunctuationKeys, qtKey);
}

// Both arguments are sets, so the flags combine: the left button with Shift gives MK_LBUTTON |
// MK_SHIFT. Other buttons and modifiers, Alt among them, are dropped.
UINT MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    UINT flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        flags |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}

CPoint ClientPoint(const QPointF& position)
{
    // Rounds down rather than toward zero: a plain cast would turn -0.5 into 0 and place a point
    // just outside the left or top edge inside the view.
    return CPoint(static_cast<int>(std::floor(position.x())), static_cast<int>(std::floor(position.y())));
}

QCursor QtCursorOf(ChartView::Cursor cursor)
{
    using Cursor = ChartView::Cursor;
    switch (cursor) {
    case Cursor::Wait: return QCursor(Qt::WaitCursor);
    case Cursor::SizeAll: return QCursor(Qt::SizeAllCursor);
    case Cursor::IBeam: return QCursor(Qt::IBeamCursor);
    case Cursor::Cross: return QCursor(Qt::CrossCursor);
    case Cursor::SizeNS: return QCursor(Qt::SizeVerCursor);
    case Cursor::SizeWE: return QCursor(Qt::SizeHorCursor);
    case Cursor::SplitVertical: return QCursor(Qt::SplitVCursor);
    case Cursor::SplitHorizontal: return QCursor(Qt::SplitHCursor);
    case Cursor::MagnifyPlus: {
        // Built on first use, because a pixmap needs the running GUI application, and then shared
        // by later calls.
        static const QCursor plus = MagnifierCursor(true);
        return plus;
    }
    case Cursor::MagnifyMinus: {
        static const QCursor minus = MagnifierCursor(false);
        return minus;
    }
    default: return QCursor(Qt::ArrowCursor);
    }
}

// The time frame decides which load flag counts: codes up to and including TIMEFRAME_INTRADAY_LAST
// look at the intraday bars, higher ones at IsDataLoaded. The other flag is ignored, so a chart
// can be waiting although its other bars have arrived.
bool IsWaitingForData(const CChart& chart)
{
    const int code = chart.GetTimeFrame();
    return code > TIMEFRAME_INTRADAY_LAST ? !chart.IsDataLoaded() : !chart.IsIntradayLoaded();
}
