#include "controls/ResourceIcons.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>

namespace {

constexpr int kSide = 16;

// A letter in a bold serif face, with the style the button stands for.
QPixmap LetterPicture(QChar letter, int id)
{
    QPixmap picture(kSide, kSide);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font(QStringLiteral("Times New Roman"));
    font.setStyleHint(QFont::Serif);
    font.setPixelSize(13);
    font.setBold(id == ICON_FONT_BOLD);
    font.setItalic(id == ICON_FONT_ITALIC);
    painter.setFont(font);
    painter.setPen(Qt::black);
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
        const int y = 3 + 2 * line + (line > 0 ? line : 0) / 2;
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
