/*
 * Paints small button and tab pictures in code with QPainter. One lookup takes a resource id and
 * draws either a styled letter or a block of strokes; the other takes a strip and an index and
 * picks one of five drawing functions that share a prepared transparent pixmap. Every call paints
 * afresh, and an unknown id, strip or index ends in a null icon.
 */
#include "controls/ResourceIcons.h"

#include "platform/gdi/ProgramFaces.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

namespace {

constexpr int kSide = 16;

// A letter in a bold serif face, with the style the button stands for.
QPixmap LetterPicture(QChar letter, int id)
{
    QPixmap picture(kSide, kSide);
    // A new pixmap's contents are undefined, so it has to be cleared before painting.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font(gdi::ProgramFamily(QStringLiteral("Times New Roman")));
    font.setStyleHint(QFont::Serif);
    font.setPixelSize(13);
    font.setBold(id == ICON_FONT_BOLD);
    font.setItalic(id == ICON_FONT_ITALIC);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // The underlined letter is centred in the top 13 rows, which leaves room for the line at y =
    // 14.
    const QRect area(0, 0, kSide, id == ICON_FONT_UNDERLINE ? kSide - 3 : kSide);
    painter.drawText(area, Qt::AlignCenter, QString(letter));
    if (id == ICON_FONT_UNDERLINE)
        painter.drawLine(4, kSide - 2, kSide - 5, kSide - 2);
    if (id == ICON_FONT_STRIKEOUT)
        painter.drawLine(2, kSide / 2, kSide - 3, kSide / 2);
    return picture;
}

// Five lines of text as strokes, long and short in turn, set to one side or
// centred.
QPixmap JustifyPicture(int id)
{
    QPixmap picture(kSide, kSide);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(Qt::black);
    constexpr int kLeft = 2;
    constexpr int kRight = kSide - 3;
    for (int line = 0; line < 5; ++line) {
        // The halved term spreads the five lines down the picture: y is 3, 5, 8, 10 and 13.
        const int y = 3 + 2 * line + (line > 0 ? line : 0) / 2;
        // Even lines are 11 long, odd ones 11 * 3 / 5 = 6. A short line therefore starts at x = 2
        // on the left, 7 on the right and 4 when centred.
        const int length = line % 2 == 0 ? kRight - kLeft : (kRight - kLeft) * 3 / 5;
        int x = kLeft;
        if (id == ICON_JUSTIFY_RIGHT)
            x = kRight - length;
        else if (id == ICON_JUSTIFY_CENTER)
            x = kLeft + (kRight - kLeft - length) / 2;
        painter.drawLine(x, y, x + length, y);
    }
    return picture;
}

// The control panel's tab pictures, 14 by 16 pixels.
constexpr int kTabWidth = 14;
constexpr int kTabHeight = 16;

QPixmap EmptyTabPicture()
{
    QPixmap picture(kTabWidth, kTabHeight);
    picture.fill(Qt::transparent);
    return picture;
}

// A price chart: two axes and three bars, rising and falling.
void DrawChartsPicture(QPainter& painter)
{
    painter.setPen(QColor(64, 64, 64));
    painter.drawLine(1, 2, 1, 14);
    painter.drawLine(1, 14, 13, 14);
    const struct {
        int x, top, bottom;
        QColor colour;
    } bars[] = {{4, 8, 13, QColor(0, 150, 0)}, {7, 4, 10, QColor(200, 0, 0)}, {10, 2, 8, QColor(0, 150, 0)}};
    // The bottom row belongs to the bar, hence the extra one: 8 to 13 is 6 pixels high.
    for (const auto& bar : bars)
        painter.fillRect(QRect(bar.x, bar.top, 2, bar.bottom - bar.top + 1), bar.colour);
}

// The account: a gold coin with a dollar sign.
void DrawAccountPicture(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(150, 110, 0));
    painter.setBrush(QColor(240, 200, 40));
    // The half-pixel offsets put the one-pixel outline squarely on pixels, so it spans the full
    // width from 0 to 14 without being cut off.
    painter.drawEllipse(QRectF(0.5, 1.5, 13, 13));
    QFont font(gdi::ProgramFamily(QStringLiteral("Arial")));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(110, 70, 0));
    painter.drawText(QRect(0, 1, kTabWidth, 14), Qt::AlignCenter, QStringLiteral("$"));
}

// The data grid: a table with a blue heading row.
void DrawDataPicture(QPainter& painter)
{
    // One less than the picture's width, because drawRect's outline reaches one pixel past the
    // rectangle and so fills all 14 columns.
    const QRect table(0, 2, 13, 12);
    painter.fillRect(table, Qt::white);
    painter.fillRect(QRect(table.left(), table.top(), table.width(), 3), QColor(60, 100, 200));
    painter.setPen(QColor(128, 128, 128));
    // The heading takes rows 2 to 4; the row lines then fall at y = 8 and 11, and the column lines
    // below at x = 4 and 8.
    for (int y = table.top() + 6; y < table.bottom(); y += 3)
        painter.drawLine(table.left(), y, table.right(), y);
    for (int x = table.left() + 4; x < table.right(); x += 4)
        painter.drawLine(x, table.top() + 3, x, table.bottom());
    painter.setPen(QColor(64, 64, 64));
    painter.setBrush(Qt::NoBrush);
    // The frame comes last so that it covers the ends of the grid lines.
    painter.drawRect(table);
}

// The notes: a yellow sheet with ruled lines and a folded corner.
void DrawNotesPicture(QPainter& painter)
{
    QPainterPath sheet;
    sheet.moveTo(1, 1);
    sheet.lineTo(9, 1);
    sheet.lineTo(12, 4);
    sheet.lineTo(12, 14);
    sheet.lineTo(1, 14);
    sheet.closeSubpath();
    painter.setPen(QColor(120, 100, 20));
    painter.setBrush(QColor(255, 240, 130));
    painter.drawPath(sheet);
    // These two strokes close the cut corner into a small triangle, the fold.
    painter.drawLine(9, 1, 9, 4);
    painter.drawLine(9, 4, 12, 4);
    painter.setPen(QColor(90, 120, 200));
    for (int y = 6; y <= 12; y += 2)
        painter.drawLine(3, y, 10, y);
}

// The preferences: a grey cog wheel.
void DrawPreferencesPicture(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(7.0, 8.0);
    QPainterPath cog;
    constexpr int kTeeth = 8;
    constexpr double kStep = 2.0 * M_PI / kTeeth;
    // Gives the point at a radius and an angle in radians around the centre.
    const auto at = [&centre](double radius, double angle) {
        return centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
    };
    for (int i = 0; i < kTeeth; ++i) {
        // Each tooth: up from the rim, across its flat top, down again.
        const double middle = i * kStep;
        // A tooth takes 0.8 of its 45-degree step at the rim and 0.4 at its top. The first one
        // runs from -18 to 18 degrees at radius 4.6 and from -9 to 9 at 6.8; the next starts at
        // 27, and the line to it forms the gap.
        const QPointF start = at(4.6, middle - kStep * 0.4);
        if (i == 0)
            cog.moveTo(start);
        else
            cog.lineTo(start);
        cog.lineTo(at(6.8, middle - kStep * 0.2));
        cog.lineTo(at(6.8, middle + kStep * 0.2));
        cog.lineTo(at(4.6, middle + kStep * 0.4));
    }
    cog.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(centre, 2.0, 2.0);
    painter.setPen(QColor(60, 60, 60));
    painter.setBrush(QColor(120, 120, 120));
    // The hole is cut out of the path rather than painted over, so the background shows through
    // it.
    painter.drawPath(cog.subtracted(hole));
}

// The drawing function is chosen before any pixmap is made, so an index without a picture, such as
// 2, returns a null pixmap instead of a blank one. A new picture needs its case here and a drawing
// function that keeps within 14 by 16 pixels.
QPixmap DrawTabPicture(int index)
{
    void (*draw)(QPainter&) = nullptr;
    switch (index) {
    case TAB_PICTURE_CHARTS: draw = DrawChartsPicture; break;
    case TAB_PICTURE_ACCOUNT: draw = DrawAccountPicture; break;
    case TAB_PICTURE_DATA: draw = DrawDataPicture; break;
    case TAB_PICTURE_NOTES: draw = DrawNotesPicture; break;
    case TAB_PICTURE_PREFERENCES: draw = DrawPreferencesPicture; break;
    default: return {};
    }
    QPixmap picture = EmptyTabPicture();
    QPainter painter(&picture);
    draw(painter);
    return picture;
}

} // namespace

QIcon ResourceIcon(int id)
{
    switch (id) {
    case ICON_FONT_BOLD: return QIcon(LetterPicture(QLatin1Char('B'), id));
    case ICON_FONT_ITALIC: return QIcon(LetterPicture(QLatin1Char('I'), id));
    case ICON_FONT_UNDERLINE: return QIcon(LetterPicture(QLatin1Char('U'), id));
    case ICON_FONT_STRIKEOUT: return QIcon(LetterPicture(QLatin1Char('S'), id));
    case ICON_JUSTIFY_LEFT:
    case ICON_JUSTIFY_RIGHT:
    case ICON_JUSTIFY_CENTER: return QIcon(JustifyPicture(id));
    default: return {};
    }
}

QSize ResourceStripSize(int stripId)
{
    // QSize() is -1 by -1, so test it with isEmpty() before using its sides.
    return stripId == BITMAP_CONTROL_TABS ? QSize(kTabWidth, kTabHeight) : QSize();
}

QIcon ResourceStripIcon(int stripId, int index)
{
    if (stripId != BITMAP_CONTROL_TABS)
        return {};
    const QPixmap picture = DrawTabPicture(index);
    return picture.isNull() ? QIcon() : QIcon(picture);
}
