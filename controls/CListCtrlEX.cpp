/*
 * Turns a click on the already focused row into an in-place edit and brings the result back.
 * mousePressEvent asks the owner's handler, PlaceEditor finds the rectangle, ShowInEdit or
 * ShowInList opens the editor over the cell, and the editor's signal ends in OnEndLabelEdit.
 * Separately, an event filter on the header lets the owner veto a column resize, and the scroll
 * and paint overrides keep header strips and background in step with the columns.
 */
#include "controls/CListCtrlEX.h"

#include "controls/CInEdit.h"
#include "controls/CInList.h"
#include "platform/framework/DisplayMetrics.h"
#include "platform/framework/TextCodec.h"
#include "platform/widgets/QtColors.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace {

// The column whose divider lies under x in the header, or -1.
int DividerAt(const QHeaderView* header, int x)
{
    // A divider can be grabbed from both sides: with a margin of 4 and an edge at 100, x from 96
    // to 104 hits. Where two such zones overlap, the first section in visual order wins.
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, header);
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical))
            continue;
        const int edge = header->sectionViewportPosition(logical) + header->sectionSize(logical);
        if (std::abs(x - edge) <= margin)
            return logical;
    }
    return -1;
}

} // namespace

CListCtrlEX::CListCtrlEX(QWidget* parent) : ReportList(parent)
{
    qRegisterMetaType<ListEndEdit>();
    // A header's mouse presses arrive at its viewport, so the filter must sit there.
    horizontalHeader()->viewport()->installEventFilter(this);
    viewport()->setAutoFillBackground(false);
}

// The viewport's children are deleted by the base destructors, after this class's members are
// gone, so the lambdas connected in ShowInEdit and ShowInList must be cut off first.
CListCtrlEX::~CListCtrlEX()
{
    // An editor still open goes with the list and reports to nobody.
    for (QObject* editor : viewport()->children())
        disconnect(editor, nullptr, this, nullptr);
}

void CListCtrlEX::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex hit = indexAt(event->position().toPoint());
    if (!hit.isValid())
        return; // a click on no item changes nothing, not even the focus
    // Read before the base class handles the press, which moves the focus; read afterwards, the
    // first click on a row would already edit.
    const bool rowWasFocused = FocusedItem() == hit.row();
    ReportList::mousePressEvent(event);
    if (!rowWasFocused || !m_editLabels || event->button() != Qt::LeftButton || !m_beginEdit)
        return;
    ListBeginEdit request;
    request.item = hit.row();
    request.subItem = hit.column();
    request.text.assign(kBeginEditBufferSize, '\0');
    if (m_beginEdit(request) == 0)
        return;
    if (request.param == CELL_EDIT_TEXT) {
        ShowInEdit(hit.row(), hit.column());
    } else if (request.param == CELL_EDIT_LIST) {
        // A block the owner points at wins over the buffer. It is read after the handler has
        // returned, so it must still be valid here. An untouched buffer starts with an empty text
        // and gives no choices.
        const std::vector<std::string> choices = request.choices
                                                     ? ParseChoiceList(request.choices, request.choicesSize)
                                                     : ParseChoiceList(request.text.data(), request.text.size());
        ShowInList(hit.row(), hit.column(), choices);
    }
}

std::optional<QRect> CListCtrlEX::PlaceEditor(int item, int subItem, bool forList)
{
    if (item < 0 || item >= GetItemCount())
        return std::nullopt;
    if (subItem < 0 || subItem >= ColumnCount())
        return std::nullopt;
    const QModelIndex index = model()->index(item, subItem);
    scrollTo(index, QAbstractItemView::EnsureVisible);
    QRect cell = visualRect(index);
    if (cell.isEmpty())
        return std::nullopt;
    const int clientWidth = viewport()->width();
    if (cell.left() < 0 || cell.left() > clientWidth) {
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + cell.left());
        // The rectangle is in viewport coordinates, so it is stale once the scroll bar has moved.
        cell = visualRect(index);
    }
    // QRect corners are inclusive, hence right - 1 below. A cell at 100 in a column 80 wide gives
    // left 104 and right 181, so the editor covers 104 to 180 unless the viewport ends earlier.
    const int left = cell.left() + 4;
    const int right = std::min(left + columnWidth(subItem) - 3, clientWidth);
    QRect place(QPoint(left, cell.top()), QPoint(right - 1, cell.bottom()));
    if (forList) {
        const int h = rowHeight(item);
        place.setBottom(place.bottom() + 8 * h);
        place.translate(0, -2);
    }
    return place;
}

CInEdit* CListCtrlEX::ShowInEdit(int item, int subItem)
{
    const auto place = PlaceEditor(item, subItem, false);
    if (!place)
        return nullptr;
    Qt::Alignment align = Qt::AlignLeft;
    const Qt::Alignment column = ColumnAlignment(subItem);
    if (column & Qt::AlignHCenter)
        align = Qt::AlignHCenter;
    else if (column & Qt::AlignRight)
        align = Qt::AlignRight;
    auto* editor = new CInEdit(viewport(), *place, align, IDC_INPLACE_EDITOR, item, subItem, GetItemText(item, subItem),
                               INEDIT_FIRST_CLICK);
    connect(editor, &CInEdit::EndLabelEdit, this, [this](int row, int col, const QString& text, unsigned key) {
        OnEndLabelEdit({row, col, ToStdString(text), key});
    });
    return editor;
}

CInList* CListCtrlEX::ShowInList(int item, int subItem, const std::vector<std::string>& choices)
{
    const auto place = PlaceEditor(item, subItem, true);
    if (!place)
        return nullptr;
    auto* editor = new CInList(item, subItem, GetItemText(item, subItem), choices);
    // Connected before Create, so that an edit ending during the opening is not missed.
    connect(editor, &CInList::EndLabelEdit, this, [this](int row, int col, std::optional<QString> text) {
        ListEndEdit end{row, col, std::nullopt, 0};
        if (text)
            end.text = ToStdString(*text);
        OnEndLabelEdit(end);
    });
    editor->Create(viewport(), *place, rowHeight(item), columnWidth(subItem));
    return editor;
}

// In an owner-data list the signal goes out for a cancelled edit too, so receivers must check text
// before using it. Otherwise no signal is emitted, and a cancelled edit leaves the cell as it was.
void CListCtrlEX::OnEndLabelEdit(const ListEndEdit& end)
{
    if (IsOwnerData()) {
        emit EndLabelEdit(end);
        return;
    }
    if (end.text)
        SetItemText(end.item, end.subItem, *end.text);
}

LRESULT CListCtrlEX::OnBeginTrack(int column)
{
    // Without a handler the answer is 0, which allows the resize.
    return m_beginTrack ? m_beginTrack(column) : 0;
}

bool CListCtrlEX::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == horizontalHeader()->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const int column = DividerAt(horizontalHeader(), mouse->position().toPoint().x());
        if (column >= 0 && OnBeginTrack(column) != 0)
            return true; // the owner prevents the resize
    }
    return ReportList::eventFilter(watched, event);
}

void CListCtrlEX::SetHeaderStrips(QHeaderView* above, QHeaderView* below)
{
    m_stripAbove = above;
    m_stripBelow = below;
}

void CListCtrlEX::scrollContentsBy(int dx, int dy)
{
    if (dx != 0 && m_stripAbove && m_stripBelow) {
        // Taking the absolute scroll value rather than adding up dx keeps the strips from
        // drifting.
        const int offset = horizontalScrollBar()->value();
        m_stripAbove->setOffset(offset);
        m_stripBelow->setOffset(offset);
    }
    ReportList::scrollContentsBy(dx, dy);
}

void CListCtrlEX::paintEvent(QPaintEvent* event)
{
    {
        // The enclosing block ends this painter before the base class paints the cells on the same
        // viewport; Qt allows one active painter per device.
        QPainter painter(viewport());
        const QRect all = viewport()->rect();
        painter.fillRect(all, ToQColor(SystemColor(COLOR_BTNFACE)));
        const int last = ColumnCount() - 1;
        if (GetItemCount() >= 2 && last >= 0) {
            const int right = columnViewportPosition(last) + columnWidth(last);
            painter.fillRect(QRect(all.left(), all.top(), right - all.left(), all.height()),
                             ToQColor(SystemColor(COLOR_WINDOW)));
        }
    }
    ReportList::paintEvent(event);
}
