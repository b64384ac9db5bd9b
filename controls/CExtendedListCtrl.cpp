/*
 * Draws list cells whose text may begin with a tag between two tildes that sets alignment, colour
 * and number style. The list fills its own background, then the base class paints the cells
 * through TaggedCellDelegate, which has DrawCell draw each one into a transparent image and copies
 * that to the screen. DrawCell leaves the tag to FormatCellText, which strips it from the value.
 */
#include "controls/CExtendedListCtrl.h"

#include "platform/framework/DisplayMetrics.h"
#include "platform/framework/TextCodec.h"
#include "platform/gdi/BackBuffer.h"

#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QPaintEvent>
#include <QStyledItemDelegate>

namespace {

class TaggedCellDelegate : public QStyledItemDelegate {
public:
    explicit TaggedCellDelegate(CExtendedListCtrl* list) : QStyledItemDelegate(list), m_list(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Without a rectangle from GetCellRect the cell falls back to the one the view passed in.
        const auto cell = m_list->GetCellRect(index.row(), index.column());
        const QRect r = cell ? *cell : option.rect;
        if (r.isEmpty())
            return;
        // The cell is drawn at the resolution of the device it goes to: copied
        // one to one, its text is as sharp as the list's own.
        QImage image = BackBufferImage(r.size(), painter->device()->devicePixelRatioF(),
                                      QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            CDC dc(&image);
            m_list->DrawCell(dc, CRect(0, 0, r.width(), r.height()), ToStdString(index.data().toString()),
                             m_list->ColumnCellAlign(index.column()));
        }
        painter->drawImage(r.topLeft(), image);
    }

private:
    CExtendedListCtrl* m_list;
};

UINT DrawTextAlign(CellAlign align)
{
    switch (align) {
    case CellAlign::Left: return DT_LEFT;
    case CellAlign::Right: return DT_RIGHT;
    default: return DT_CENTER;
    }
}

} // namespace

// The tag keeps both tildes: "~$+~12.50" gives "~$+~". A text with no closing tilde has no tag and
// is shown whole.
std::optional<std::string> CellTagOf(const std::string& text)
{
    if (text.empty() || text[0] != '~')
        return std::nullopt;
    const std::size_t close = text.find('~', 1);
    if (close == std::string::npos)
        return std::nullopt;
    return text.substr(0, close + 1);
}

CellFormat FormatCellText(const std::string& text, CellAlign columnAlign, COLORREF positive, COLORREF negative)
{
    CellFormat format;
    format.align = columnAlign;
    const auto tag = CellTagOf(text);
    if (!tag) {
        format.value = text;
        return format;
    }
    format.value = text.substr(tag->size());
    auto has = [&](char c) { return tag->find(c) != std::string::npos; };
    // The first of $, R, L and C found in this order decides, wherever it stands in the tag; with
    // none of them the column's alignment stays.
    if (has('$')) {
        format.dollar = true;
        format.align = CellAlign::Right;
    } else if (has('R')) {
        format.align = CellAlign::Right;
    } else if (has('L')) {
        format.align = CellAlign::Left;
    } else if (has('C')) {
        format.align = CellAlign::Centre;
    }
    // A minus anywhere in the value counts as negative, so zero and empty values take the positive
    // colour.
    const bool negativeValue = format.value.find('-') != std::string::npos;
    if (has('+'))
        format.colour = negativeValue ? negative : positive;
    // With the tag "~-~" the value "-12.50" becomes "(12.50)". The sign was read beforehand, so
    // the colour does not depend on this change.
    if (has('-') && negativeValue) {
        for (char& c : format.value)
            if (c == '-')
                c = '(';
        format.value += ')';
    }
    return format;
}

CExtendedListCtrl::CExtendedListCtrl(QWidget* parent)
    : ReportList(parent), m_background(SystemColor(COLOR_WINDOW)), m_text(SystemColor(COLOR_WINDOWTEXT))
{
    // The view does not take ownership of its delegate; the list deletes it as its parent.
    setItemDelegate(new TaggedCellDelegate(this));
    viewport()->setAutoFillBackground(false);
}

std::optional<QRect> CExtendedListCtrl::GetCellRect(int item, int subItem) const
{
    const QRect cell = visualRect(model()->index(item, subItem));
    if (cell.isEmpty())
        return std::nullopt;
    if (subItem != 0 || ColumnCount() == 1)
        return cell;
    const QRect next = visualRect(model()->index(item, 1));
    if (next.isEmpty())
        return std::nullopt;
    // QRect's corner points are inclusive: with column 1 starting at x = 80, column 0 ends at 79.
    return QRect(QPoint(cell.left(), cell.top()), QPoint(next.left() - 1, cell.bottom()));
}

CellAlign CExtendedListCtrl::ColumnCellAlign(int column) const
{
    if (horizontalHeader()->isHidden())
        return CellAlign::Centre;
    const Qt::Alignment align = ColumnAlignment(column);
    if (align & Qt::AlignHCenter)
        return CellAlign::Centre;
    if (align & Qt::AlignRight)
        return CellAlign::Right;
    return CellAlign::Left;
}

void CExtendedListCtrl::DrawCell(CDC& dc, const CRect& cell, const std::string& text, CellAlign columnAlign) const
{
    dc.SetTextColor(m_text);
    dc.SetBkMode(TRANSPARENT);
    CRect area(cell.left + 2, cell.top, cell.right - 2, cell.bottom);
    const CellFormat format = FormatCellText(text, columnAlign, m_positive, m_negative);
    // The dollar sign is drawn at the left edge before any tag colour is set, so it keeps the
    // plain text colour while the value stands at the right.
    if (format.dollar)
        dc.DrawText("$", &area, DT_LEFT | DT_TOP | DT_NOPREFIX | DT_SINGLELINE);
    if (format.colour)
        dc.SetTextColor(*format.colour);
    dc.DrawText(format.value, &area, DrawTextAlign(format.align) | DT_NOPREFIX | DT_SINGLELINE);
}

void CExtendedListCtrl::paintEvent(QPaintEvent* event)
{
    {
        // The inner block ends this painter before the base class paints, as Qt allows only one
        // active painter on a device at a time.
        QPainter painter(viewport());
        painter.fillRect(viewport()->rect(), QColor(GetRValue(m_background), GetGValue(m_background), GetBValue(m_background)));
    }
    ReportList::paintEvent(event);
}
