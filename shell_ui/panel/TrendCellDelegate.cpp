/*
 * Paints a table cell in three layers: the style's item background, a star coloured by the trend
 * code, then the text if it fits. The size hint and the painting share the same glyph width, gap
 * and margin, so a column sized by the hint has room for the text. These constants must change for
 * both together.
 */
#include "shell_ui/panel/TrendCellDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QPolygonF>
#include <QStyle>
#include <QTableView>

#include <cmath>

namespace panel {

namespace {

constexpr int kGlyphOverhang = 4;  // the glyph is the row's height plus this
constexpr int kTextGap = 4;
constexpr int kTextMargin = 2;

} // namespace

QColor TrendColour(int trend)
{
    switch (trend) {
    case 0: return QColor(0xAF, 0x00, 0x00);
    case 1: return QColor(0x00, 0x80, 0x00);
    case 2: return QColor(0xC9, 0xAF, 0x00);
    default: return Qt::black;
    }
}

int TrendGlyphWidth(int rowHeight)
{
    // Integer arithmetic rounds down: a row of 20 gives 24 * 4 / 5 = 19 pixels.
    return (rowHeight + kGlyphOverhang) * 4 / 5;
}

// A three-pointed star filling a box as wide as the glyph and as tall as the
// row plus the overhang, centred on the cell's middle.
void DrawTrendGlyph(QPainter& painter, const QRect& cell, int trend)
{
    const double size = cell.height() + kGlyphOverhang;
    const double width = TrendGlyphWidth(cell.height());
    // The star reaches a full radius above its centre but only half a radius below, so the centre
    // is lowered by 8% of the size to look level. For a row of 20 that is 1.92 pixels, with an
    // outer radius of 9.5.
    const QPointF centre(cell.left() + width / 2.0, cell.top() + cell.height() / 2.0 + size * 0.08);
    const double outer = std::min(width, size) / 2.0;
    const double inner = outer * 0.38;
    QPolygonF star;
    for (int i = 0; i < 6; ++i) {
        // Corners come every 60 degrees, starting straight up because y grows downwards. Even ones
        // are the points, at -90, 30 and 150 degrees; odd ones are the notches between them at
        // 0.38 of the radius.
        const double angle = -M_PI / 2.0 + i * M_PI / 3.0;
        const double radius = i % 2 == 0 ? outer : inner;
        star << centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
    }
    painter.save();
    // Intersecting keeps a clip the view has already set; the restore below removes this one
    // before the next cell is drawn.
    painter.setClipRect(cell, Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(TrendColour(trend));
    painter.drawPolygon(star);
    painter.restore();
}

int TrendCellWidth(const QFontMetrics& metrics, const QString& text, int rowHeight)
{
    // Must mirror the fit test in TrendTextInRoom. In a row of 20, a text of 40 pixels needs 19 +
    // 4 + 40 + 2 = 65: that leaves a room of 42, which just fits, while a cell of 64 drops the
    // text.
    return TrendGlyphWidth(rowHeight) + kTextGap + metrics.horizontalAdvance(text) + kTextMargin;
}

QString TrendTextInRoom(const QString& text, int room, const std::function<int(const QString&)>& width)
{
    return width(text) + kTextMargin <= room ? text : QString();
}

} // namespace panel

void TrendCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem cell(option);
    initStyleOption(&cell, index);
    const QString text = cell.text;
    // Text and icon are taken out of the copy so that the style draws just the background,
    // selection and focus; otherwise the text would appear twice, once under the star.
    cell.text.clear();
    cell.icon = QIcon();
    const QWidget* widget = cell.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);

    // A chart without a trend (no bar yet) shows neither glyph nor text.
    const QVariant trend = index.data(panel::kTrendRole);
    if (trend.isValid())
        panel::DrawTrendGlyph(*painter, option.rect, trend.toInt());

    const QRect room = option.rect.adjusted(panel::TrendGlyphWidth(option.rect.height()) + panel::kTextGap, 0, 0, 0);
    const QFontMetrics metrics(cell.font);
    const QString shown =
        panel::TrendTextInRoom(text, room.width(), [&](const QString& t) { return metrics.horizontalAdvance(t); });
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    painter->setFont(cell.font);
    painter->setPen(cell.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(room, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    painter->restore();
}

QSize TrendCellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem cell(option);
    initStyleOption(&cell, index);
    QSize hint = QStyledItemDelegate::sizeHint(option, index);
    // A cell without text keeps the standard hint, as there is no word to make room for.
    if (cell.text.isEmpty())
        return hint;
    // The star is as tall as the row it stands in.
    const auto* table = qobject_cast<const QTableView*>(option.widget);
    // The glyph's width depends on the row's height, so a table is asked for its real height;
    // other views fall back to the hinted one.
    const int rowHeight = table ? table->rowHeight(index.row()) : hint.height();
    hint.setWidth(panel::TrendCellWidth(QFontMetrics(cell.font), cell.text, rowHeight));
    return hint;
}
