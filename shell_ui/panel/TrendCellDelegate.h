// The Trend column of the chart list (stocks): a filled star in the trend's
// colour, as tall as the row plus 4 pixels and cut off by the cell, at the
// cell's left edge; the trend's text follows 4 pixels right of it, whole,
// or left out when the cell is too narrow for it (the star in its colour is
// the trend's sign).
#pragma once

#include <QColor>
#include <QStyledItemDelegate>

#include <functional>

class QFontMetrics;
class QPainter;
class QRect;

namespace panel {

// Item data role of the trend code (0 Bearish, 1 Bullish, 2 Neutral); no
// value when the chart has no trend.
constexpr int kTrendRole = Qt::UserRole + 1;

// Bearish dark red, Bullish green, Neutral amber, anything else black.
QColor TrendColour(int trend);
// The glyph's width for a row of this height.
int TrendGlyphWidth(int rowHeight);
// Draws the glyph at the cell's left edge, clipped to the cell.
void DrawTrendGlyph(QPainter& painter, const QRect& cell, int trend);
// The width of a cell that shows `text` whole after the glyph, in a row of
// this height.
int TrendCellWidth(const QFontMetrics& metrics, const QString& text, int rowHeight);
// The text as drawn in `room` pixels with a 2-pixel margin: whole when it
// fits, else nothing (the glyph alone shows the trend; a word cut to its
// first letter and "..." tells nothing).
QString TrendTextInRoom(const QString& text, int room, const std::function<int(const QString&)>& width);

} // namespace panel

class TrendCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The width that shows the cell's star and word whole.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
