/*
 * Runs a row of status bar panes, each a record paired with a QLabel and addressed by index or by
 * id. SetPanes builds the row; later changes of width or style reach the label through
 * ApplyGeometry, which calls GiveWay when the room a pane takes has changed. GiveWay then decides
 * which of the yielding panes stay visible. The labels let the mouse through, so the bar itself
 * finds the pane under the pointer, picks the cursor and emits Command when the pane's flags
 * agree. An unknown id becomes index -1, which the index checks turn away.
 */
#include "controls/CStatusBarACT.h"

#include "platform/framework/DisplayMetrics.h"
#include "platform/framework/StringTable.h"
#include "platform/framework/TextCodec.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPixmap>

#include <algorithm>

namespace {

constexpr int kPaneChrome = 6; // the pane's border and padding around its text

// Other buttons give 0, a message that PaneFires rejects.
UINT MouseMessage(Qt::MouseButton button, bool doubleClick)
{
    switch (button) {
    case Qt::LeftButton: return doubleClick ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
    case Qt::RightButton: return doubleClick ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN;
    case Qt::MiddleButton: return doubleClick ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN;
    default: return 0;
    }
}

// An id of 0 and an id without a file both give nullopt, which CursorAt reads as no cursor of its
// own.
std::optional<QCursor> CursorResource(UINT id)
{
    if (id == 0)
        return std::nullopt;
    if (auto path = FindResourcePath("cursors", id))
        return QCursor(QPixmap(ToQString(*path)));
    return std::nullopt;
}

// A layout and every layout inside it measured anew at the next question:
// a pane shown or hidden changes the sizes of the layout that holds it.
void InvalidateLayouts(QLayout* layout)
{
    if (!layout)
        return;
    layout->invalidate();
    for (int i = 0; i < layout->count(); ++i)
        InvalidateLayouts(layout->itemAt(i)->layout());
}

// The layout, inside `layout`, that holds the widget; null when none does.
QLayout* LayoutHolding(QLayout* layout, QWidget* widget)
{
    if (!layout)
        return nullptr;
    if (layout->indexOf(widget) >= 0)
        return layout;
    for (int i = 0; i < layout->count(); ++i)
        if (QLayout* inner = LayoutHolding(layout->itemAt(i)->layout(), widget))
            return inner;
    return nullptr;
}

} // namespace

UINT NormalizePaneFlags(UINT flags)
{
    // The two masks cover the firing kinds and the buttons, and each group gets its default
    // separately: 0x0002 is stored as 0x1102, a left double click.
    if (!(flags & 0x0F00))
        flags |= SBACT_ON_DBLCLICK;
    if (!(flags & 0xF000))
        flags |= SBACT_LEFT;
    return flags;
}

bool PaneFires(UINT flags, UINT message)
{
    if (!(flags & SBACT_CLICKABLE))
        return false;
    // The kind of press and the button must both match. Flags of 0x1102 fire on WM_LBUTTONDBLCLK
    // but not on WM_LBUTTONDOWN.
    const bool doubleClick = message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK || message == WM_MBUTTONDBLCLK;
    if (!(flags & (doubleClick ? SBACT_ON_DBLCLICK : SBACT_ON_CLICK)))
        return false;
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: return (flags & SBACT_LEFT) != 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: return (flags & SBACT_RIGHT) != 0;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: return (flags & SBACT_MIDDLE) != 0;
    default: return false;
    }
}

std::pair<std::string, std::optional<std::string>> SplitPaneText(const std::string& text)
{
    // Only the first line feed divides, so "a\nb\nc" gives "a" and "b\nc". A text ending in its
    // first line feed gives an empty tooltip rather than none, and SetPaneText then clears the old
    // tooltip instead of keeping it.
    const std::size_t lf = text.find('\n');
    if (lf == std::string::npos)
        return {text, std::nullopt};
    return {text.substr(0, lf), text.substr(lf + 1)};
}

CStatusBarACT::CStatusBarACT(QWidget* parent) : QStatusBar(parent)
{
    // Without tracking, moves would arrive only while a button is held, and the cursor would not
    // follow the panes.
    setMouseTracking(true);
}

bool CStatusBarACT::SetPanes(const SBACTPANEINFO* panes, int count)
{
    // Refused before anything is touched, so the present panes survive a bad call.
    if (!panes || count <= 0)
        return false;
    for (Pane& pane : m_panes) {
        removeWidget(pane.label);
        delete pane.label;
    }
    m_panes.assign(static_cast<std::size_t>(count), Pane{});
    for (int i = 0; i < count; ++i) {
        Pane& pane = m_panes[i];
        pane.id = panes[i].nID;
        pane.label = new QLabel(this);
        // Presses and moves over a label go to the bar, where all hit testing is done.
        pane.label->setAttribute(Qt::WA_TransparentForMouseEvents);
        pane.label->setFrameShape(QFrame::Panel);
        pane.label->setFrameShadow(QFrame::Sunken);
        addWidget(pane.label, pane.id == 0 ? 1 : 0);
    }
    // A second pass, because ApplyGeometry can lead to GiveWay, which reads the label of every
    // pane; all labels must exist by then.
    for (int i = 0; i < count; ++i) {
        const SBACTPANEINFO& info = panes[i];
        Pane& pane = m_panes[i];
        // The width the pane's own string asks for.
        pane.width = QFontMetrics(font()).horizontalAdvance(ToQString(SplitPaneText(LoadString(info.nID)).first));
        // Set before the pane's text, so a tooltip carried in the text after a line feed replaces
        // this one.
        if (const std::string tip = LoadString(info.nTipID); !tip.empty())
            SetPaneTooltipByID(info.nID, tip);
        // Flags come before the text, since SetPaneText fits the pane to its text only once flags
        // have been set.
        SetPaneFlags(i, info.nFlags);
        pane.cursor = CursorResource(info.nCursorID);
        SetPaneText(i, LoadString(info.nID));
        // The pane with id 0 takes the spare room; its width is only a minimum.
        if (info.nID == 0) {
            pane.width = GetSystemMetrics(SM_CXSMICON);
            pane.style = SBPS_STRETCH;
        } else if (info.nFlags & SBACT_ICON_PANE) {
            // Comes after SetPaneText, which gives an icon pane another width. With small icons of
            // 16 this is 13, and the chrome added in ApplyGeometry makes the label 19 wide.
            pane.width = GetSystemMetrics(SM_CXSMICON) - 3;
            pane.style = SBPS_NOBORDERS;
            if (auto path = FindResourcePath("icons", info.nID)) {
                const int side = GetSystemMetrics(SM_CXSMICON);
                // The pixmap takes the place of the text on the label, while the pane's stored
                // text stays.
                pane.label->setPixmap(QPixmap(ToQString(*path)).scaled(side, side));
            }
        }
        ApplyGeometry(i);
    }
    return true;
}

void CStatusBarACT::ApplyGeometry(int index)
{
    Pane& pane = m_panes[index];
    // Setting a frame draws the pane again, even the frame it has: the
    // status panes' idle update gives every pane its width each time.
    const QFrame::Shape shape = pane.style & SBPS_NOBORDERS ? QFrame::NoFrame : QFrame::Panel;
    if (pane.label->frameShape() != shape)
        pane.label->setFrameShape(shape);
    // Compared with the width afterwards, so that panes are fitted anew only when the room this
    // one takes has changed.
    const int before = PaneWidthInBar(index);
    if (pane.style & SBPS_STRETCH) {
        pane.label->setMinimumWidth(pane.width);
        pane.label->setMaximumWidth(QWIDGETSIZE_MAX);
    } else {
        // A fixed width sets the minimum and the maximum alike, which is what lets PaneWidthInBar
        // read the maximum.
        pane.label->setFixedWidth(pane.width + kPaneChrome);
    }
    if (PaneWidthInBar(index) != before)
        GiveWay();
}

void CStatusBarACT::SetPanesGivingWay(std::vector<UINT> ids)
{
    // Kept as ids and looked up at each fitting, so the list outlasts a new SetPanes and may name
    // panes that do not exist yet.
    m_givingWay = std::move(ids);
    GiveWay();
}

bool CStatusBarACT::PaneShown(int index) const
{
    // Tells what GiveWay decided, not whether the label is on screen, so the answer also holds
    // while the window is hidden.
    return Valid(index) && !m_panes[index].gaveWay;
}

// The width a pane takes in the bar.
int CStatusBarACT::PaneWidthInBar(int index) const
{
    const QLabel* label = m_panes[index].label;
    // Read from the label's limits and not its current width, because a pane that gave way must
    // still tell how much room it would need.
    return m_panes[index].style & SBPS_STRETCH ? label->minimumWidth() : label->maximumWidth();
}

// The gap the bar leaves between two panes.
int CStatusBarACT::ItemSpacing() const
{
    QLayout* holding = m_panes.empty() ? nullptr : LayoutHolding(layout(), m_panes.front().label);
    // A layout may report a negative spacing when none is set; that counts as no gap.
    return holding ? std::max(holding->spacing(), 0) : 0;
}

// The bar's own margins and grip: its least width less its laid out panes
// and the gaps between them.
int CStatusBarACT::BarChrome(int spacing) const
{
    int panes = 0;
    int laidOut = 0;
    for (int i = 0; i < PaneCount(); ++i) {
        // isHidden is true only for labels hidden explicitly, so the sum is also right before the
        // bar is first shown.
        if (m_panes[i].label->isHidden())
            continue;
        panes += PaneWidthInBar(i);
        ++laidOut;
    }
    // The base class is asked by name, because this class's own hint returns a width computed from
    // this result. A hint of 300 with panes of 100, 120 and 50 and gaps of 6 leaves 300 - 270 - 12
    // = 18.
    return QStatusBar::minimumSizeHint().width() - panes - spacing * std::max(laidOut - 1, 0);
}

// The panes that give way last show first, each while the bar has room for
// it beside the panes that never give way and those shown before it; from
// the first that does not fit on, the panes are left out.
void CStatusBarACT::GiveWay()
{
    // Showing or hiding a label can bring on a resize and so a second call while the panes are
    // being walked; the flag stops it.
    if (m_fitting || m_panes.empty())
        return;
    m_fitting = true;
    InvalidateLayouts(layout());
    const int spacing = ItemSpacing();
    std::vector<int> yielding;
    for (const UINT id : m_givingWay) {
        const int index = CommandToIndex(id);
        // Ids without a pane are passed over, and a repeated id counts once, or its width would be
        // taken from the room twice.
        if (index >= 0 && std::find(yielding.begin(), yielding.end(), index) == yielding.end())
            yielding.push_back(index);
    }
    // Every pane below adds a gap of its own, one more than there are gaps between panes, so one
    // is taken off first. Chrome of 18, a gap of 6 and staying panes of 100 and 120 give 12 + 106
    // + 126 = 244.
    int least = BarChrome(spacing) - spacing;
    for (int i = 0; i < PaneCount(); ++i)
        if (std::find(yielding.begin(), yielding.end(), i) == yielding.end())
            least += PaneWidthInBar(i) + spacing;
    // At a width of 300 this leaves 56, just enough for a yielding pane of 50 and its gap of 6.
    int room = width() - least;
    bool fits = true;
    for (auto it = yielding.rbegin(); it != yielding.rend(); ++it) {
        Pane& pane = m_panes[*it];
        const int need = PaneWidthInBar(*it) + spacing;
        // Once false it stays false, so a narrow pane cannot slip in ahead of a wider one that
        // ranks before it.
        fits = fits && need <= room;
        if (fits)
            room -= need;
        // Equal values mean the stored state is out of date; a label whose state stands is left
        // alone, which spares a new layout.
        if (pane.gaveWay == fits) {
            pane.gaveWay = !fits;
            pane.label->setVisible(fits);
        }
    }
    if (least != m_leastWidth) {
        m_leastWidth = least;
        // Makes the parent's layout ask for minimumSizeHint again.
        updateGeometry();
    }
    m_fitting = false;
}

QSize CStatusBarACT::minimumSizeHint() const
{
    QSize hint = QStatusBar::minimumSizeHint();
    // With yielding panes the base hint would count those now shown and keep the window from
    // shrinking far enough to drop them.
    if (!m_givingWay.empty())
        hint.setWidth(m_leastWidth);
    return hint;
}

void CStatusBarACT::resizeEvent(QResizeEvent* event)
{
    QStatusBar::resizeEvent(event);
    GiveWay();
}

int CStatusBarACT::CommandToIndex(UINT id) const
{
    // When several panes share an id, the first one is found.
    for (int i = 0; i < PaneCount(); ++i)
        if (m_panes[i].id == id)
            return i;
    return -1;
}

UINT CStatusBarACT::GetItemID(int index) const
{
    return Valid(index) ? m_panes[index].id : 0;
}

QLabel* CStatusBarACT::PaneLabel(int index) const
{
    return Valid(index) ? m_panes[index].label : nullptr;
}

bool CStatusBarACT::SetPaneText(int index, const std::string& text)
{
    if (!Valid(index))
        return false;
    auto [shown, tip] = SplitPaneText(text);
    Pane& pane = m_panes[index];
    // Only the shown part is kept, so GetPaneText does not return the tooltip part.
    pane.text = shown;
    pane.label->setText(ToQString(shown));
    if ((pane.flags & (SBACT_FIT_TEXT | SBACT_ICON_PANE)) && pane.flagsSet)
        FitPaneToText(index);
    if (tip)
        SetPaneTooltip(index, *tip);
    return true;
}

std::string CStatusBarACT::GetPaneText(int index) const
{
    return Valid(index) ? m_panes[index].text : std::string();
}

void CStatusBarACT::FitPaneToText(int index)
{
    Pane& pane = m_panes[index];
    // An icon pane keeps one width whatever its text says.
    if (pane.flags & SBACT_ICON_PANE)
        pane.width = 16;
    else
        pane.width = QFontMetrics(font()).horizontalAdvance(ToQString(SplitPaneText(pane.text).first));
    ApplyGeometry(index);
}

bool CStatusBarACT::SetPaneTooltip(int index, const std::string& text)
{
    if (!Valid(index))
        return false;
    Pane& pane = m_panes[index];
    // An empty text removes the tooltip, after which HasPaneTooltip is false.
    if (text.empty())
        pane.tip.reset();
    else
        pane.tip = text;
    pane.label->setToolTip(pane.tip ? ToQString(*pane.tip) : QString());
    return true;
}

bool CStatusBarACT::SetPaneTooltipByID(UINT id, const std::string& text)
{
    return SetPaneTooltip(CommandToIndex(id), text);
}

bool CStatusBarACT::SetPaneTooltip(int index, UINT stringId)
{
    // A missing string leaves the present tooltip as it is, unlike an empty one, which clears it.
    if (!StringTable::Has(stringId))
        return false;
    return SetPaneTooltip(index, LoadString(stringId));
}

std::string CStatusBarACT::GetPaneTooltip(int index) const
{
    return Valid(index) && m_panes[index].tip ? *m_panes[index].tip : std::string();
}

bool CStatusBarACT::HasPaneTooltip(int index) const
{
    return Valid(index) && m_panes[index].tip.has_value();
}

bool CStatusBarACT::SetPaneFlags(int index, UINT flags)
{
    if (!Valid(index))
        return false;
    // GetPaneFlags therefore returns the completed flags, which may differ from those passed in.
    m_panes[index].flags = NormalizePaneFlags(flags);
    m_panes[index].flagsSet = true;
    return true;
}

bool CStatusBarACT::SetPaneFlagsByID(UINT id, UINT flags)
{
    return SetPaneFlags(CommandToIndex(id), flags);
}

UINT CStatusBarACT::GetPaneFlags(int index) const
{
    return Valid(index) ? m_panes[index].flags : 0;
}

UINT CStatusBarACT::GetPaneFlagsByID(UINT id) const
{
    return GetPaneFlags(CommandToIndex(id));
}

bool CStatusBarACT::SetPaneCursor(int index, std::optional<QCursor> cursor)
{
    if (!Valid(index))
        return false;
    m_panes[index].cursor = std::move(cursor);
    return true;
}

bool CStatusBarACT::SetPaneCursor(int index, UINT cursorId)
{
    return SetPaneCursor(index, CursorResource(cursorId));
}

bool CStatusBarACT::SetPaneCursorByID(UINT id, std::optional<QCursor> cursor)
{
    return SetPaneCursor(CommandToIndex(id), std::move(cursor));
}

std::optional<QCursor> CStatusBarACT::GetPaneCursor(int index) const
{
    return Valid(index) ? m_panes[index].cursor : std::nullopt;
}

std::optional<QCursor> CStatusBarACT::GetPaneCursorByID(UINT id) const
{
    return GetPaneCursor(CommandToIndex(id));
}

void CStatusBarACT::SetHandCursor(std::optional<QCursor> cursor, bool preferSystemHand)
{
    m_hand = std::move(cursor);
    m_preferSystemHand = preferSystemHand;
}

bool CStatusBarACT::SetHandCursor(UINT cursorId, bool preferSystemHand)
{
    auto cursor = CursorResource(cursorId);
    // Stored even when no cursor was found; CursorAt then falls back to the system's hand.
    SetHandCursor(cursor, preferSystemHand);
    return cursor.has_value();
}

void CStatusBarACT::SetPaneInfo(int index, UINT id, UINT style, int width)
{
    if (!Valid(index))
        return;
    // The new id is also the one that later lookups and the Command signal use.
    m_panes[index].id = id;
    m_panes[index].style = style;
    m_panes[index].width = width;
    ApplyGeometry(index);
}

void CStatusBarACT::GetPaneInfo(int index, UINT& id, UINT& style, int& width) const
{
    if (!Valid(index))
        return;
    id = m_panes[index].id;
    style = m_panes[index].style;
    width = m_panes[index].width;
}

void CStatusBarACT::SetPaneWidth(int index, int width)
{
    if (!Valid(index))
        return;
    m_panes[index].width = width;
    ApplyGeometry(index);
}

bool CStatusBarACT::SetPaneFromRecord(const SBACTPANEINFO& record)
{
    const int index = CommandToIndex(record.nID);
    if (index < 0)
        return false;
    // An empty tip string keeps the earlier tooltip. As in SetPanes, the flags go in before the
    // text so that fitting obeys the new ones.
    if (const std::string tip = LoadString(record.nTipID); !tip.empty())
        SetPaneTooltip(index, tip);
    SetPaneFlags(index, record.nFlags);
    m_panes[index].cursor = CursorResource(record.nCursorID);
    SetPaneText(index, LoadString(record.nID));
    return true;
}

QRect CStatusBarACT::PaneRect(int index) const
{
    // A pane that is not visible yields an empty rectangle, which contains no point, so
    // PaneFromPoint cannot hit it.
    return Valid(index) && m_panes[index].label->isVisible() ? m_panes[index].label->geometry() : QRect();
}

int CStatusBarACT::PaneFromPoint(const QPoint& point) const
{
    for (int i = 0; i < PaneCount(); ++i)
        if (PaneRect(i).contains(point))
            return i;
    return -1;
}

std::optional<QCursor> CStatusBarACT::CursorAt(const QPoint& point) const
{
    const int index = PaneFromPoint(point);
    if (index < 0)
        return std::nullopt;
    const Pane& pane = m_panes[index];
    // The pane's own cursor wins over the hand cursor.
    if (pane.cursor)
        return pane.cursor;
    if (pane.flags & SBACT_HAND_CURSOR) {
        if (m_preferSystemHand || !m_hand)
            return QCursor(Qt::PointingHandCursor);
        return m_hand;
    }
    return std::nullopt;
}

void CStatusBarACT::FirePaneCommand(const QPoint& point, UINT message)
{
    if (!parentWidget())
        return;
    const int index = PaneFromPoint(point);
    if (index < 0 || !m_panes[index].flagsSet || !PaneFires(m_panes[index].flags, message))
        return;
    // Id 100 on a left double click is sent as 0x02030064.
    emit Command(MAKEWPARAM(static_cast<WORD>(m_panes[index].id), static_cast<WORD>(message)), 0);
}

void CStatusBarACT::mousePressEvent(QMouseEvent* event)
{
    FirePaneCommand(event->position().toPoint(), MouseMessage(event->button(), false));
    QStatusBar::mousePressEvent(event);
}

void CStatusBarACT::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt delivers the first click of a double click as an ordinary press, so a pane with both
    // firing kinds sends its command for each.
    FirePaneCommand(event->position().toPoint(), MouseMessage(event->button(), true));
    QStatusBar::mouseDoubleClickEvent(event);
}

void CStatusBarACT::mouseMoveEvent(QMouseEvent* event)
{
    if (auto cursor = CursorAt(event->position().toPoint()))
        setCursor(*cursor);
    else
        unsetCursor();
    QStatusBar::mouseMoveEvent(event);
}
