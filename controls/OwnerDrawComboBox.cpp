/*
 * Lets a combo box draw its own items through a device context, both in the open list and in the
 * closed control. The delegate and paintEvent each call RenderItem, which has DrawItem paint into
 * an off-screen image, and then copy that image to the screen. Derived classes therefore write one
 * drawing routine, and DrawItemInfo tells them which case they are in.
 */
#include "controls/OwnerDrawComboBox.h"

#include "platform/framework/DisplayMetrics.h"
#include "platform/gdi/BackBuffer.h"

#include <QAbstractItemView>
#include <QImage>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QStylePainter>

namespace {

class OwnerDrawDelegate : public QStyledItemDelegate {
public:
    explicit OwnerDrawDelegate(OwnerDrawComboBox* combo) : QStyledItemDelegate(combo), m_combo(combo) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        const bool focused = option.state & QStyle::State_HasFocus;
        // The image is made at the pixel ratio of the device painted on, so it is copied without
        // rescaling on high-density screens.
        painter->drawImage(option.rect.topLeft(), m_combo->RenderItem(index.row(), option.rect.size(), selected, focused,
                                                                      false, painter->device()->devicePixelRatioF()));
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Before the view has given the option a width, the combo's own width stands in.
        return {option.rect.width() > 0 ? option.rect.width() : m_combo->width(), m_combo->MeasureItem(index.row())};
    }

private:
    OwnerDrawComboBox* m_combo;
};

} // namespace

OwnerDrawComboBox::OwnerDrawComboBox(QWidget* parent)
    : QComboBox(parent), m_itemHeight(fontMetrics().height() + 4)
{
    // The combo is the delegate's parent, so the delegate's pointer to it stays valid as long as
    // the delegate lives.
    setItemDelegate(new OwnerDrawDelegate(this));
}

void OwnerDrawComboBox::SetItemHeight(int height)
{
    m_itemHeight = std::max(height, 1);
    updateGeometry();
    update();
}

int OwnerDrawComboBox::MeasureItem(int) const
{
    return m_itemHeight;
}

QImage OwnerDrawComboBox::RenderItem(int index, QSize size, bool selected, bool focused, bool selectionField,
                                     qreal ratio) const
{
    // An empty size still gets an image of one pixel, so there is something to paint on; the
    // item's rectangle keeps the size asked for.
    QImage image = BackBufferImage(size.expandedTo(QSize(1, 1)), ratio, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC dc(&image);
    DrawItemInfo info;
    info.index = index;
    info.rect = CRect(0, 0, size.width(), size.height());
    info.selected = selected;
    info.focused = focused;
    info.enabled = isEnabled();
    info.selectionField = selectionField;
    DrawItem(dc, info);
    return image;
}

void OwnerDrawComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // With text and icon removed the style draws just the frame and arrow, and the item is then
    // painted over the edit field.
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    if (field.isEmpty())
        return;
    painter.drawImage(field.topLeft(),
                      RenderItem(currentIndex(), field.size(), hasFocus(), hasFocus(), true, devicePixelRatioF()));
}

void FillOwnerDrawBackground(CDC& dc, const DrawItemInfo& item)
{
    if (item.selected) {
        const COLORREF highlight = SystemColor(COLOR_HIGHLIGHT);
        dc.FillSolidRect(item.rect, highlight);
        dc.SetBkColor(highlight);
        // Inverts each colour channel; the mask clears the top byte, which is no part of the
        // colour. Black text, 0x000000, becomes 0xFFFFFF, white.
        dc.SetTextColor(~SystemColor(COLOR_WINDOWTEXT) & 0xFFFFFF);
    } else {
        dc.FillSolidRect(item.rect, SystemColor(COLOR_WINDOW));
        dc.SetTextColor(SystemColor(COLOR_WINDOWTEXT));
    }
    if (item.focused)
        DrawFocusRectangle(dc, item.rect);
}

void DrawFocusRectangle(CDC& dc, const CRect& rect)
{
    CPen pen(PS_DOT, 1, SystemColor(COLOR_WINDOWTEXT));
    CPen* oldPen = dc.SelectObject(&pen);
    // The null brush leaves the item's inside untouched, and the transparent mode lets its
    // background show between the dots.
    CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    dc.Rectangle(rect.left, rect.top, rect.right, rect.bottom);
    dc.SetBkMode(oldMode);
    dc.SelectObject(oldBrush);
    // The local pen must be out of the device context before it is destroyed at the end of the
    // function.
    dc.SelectObject(oldPen);
}

int ScaledItemHeight(int height, int dpi)
{
    // A height of 20 at 144 dots per inch gives 16 * 144 / 96 = 24; at 96 or below it is returned
    // unchanged.
    return dpi > 96 ? MulDiv(height - 4, dpi, 96) : height;
}
