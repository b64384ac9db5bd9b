/*
 * Supplies the start picture for a mode, preferring the program's bitmap resource and painting a
 * substitute when that cannot be loaded. The substitute is built from fixed pixel coordinates,
 * back to front: glow, candles, trend curve, then the two lines of text. Both modes share the
 * drawing and differ in colours and subtitle.
 */
#include "shell_ui/StartLogo.h"

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/ProgramFaces.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <array>

namespace {

constexpr UINT kStocksLogo = 1444;
constexpr UINT kForexLogo = 1445;
constexpr int kLogoWidth = 640;
constexpr int kLogoHeight = 480;

// Rising candles over a soft glow, the product name and the mode below.
QImage DrawLogo(int appMode)
{
    const QColor base = appMode == 1 ? QColor(0x21, 0x3A, 0x24) : QColor(0x17, 0x28, 0x45);
    const QColor accent = appMode == 1 ? QColor(0x7C, 0xD6, 0x8A) : QColor(0x7F, 0xB2, 0xF0);
    QImage logo(kLogoWidth, kLogoHeight, QImage::Format_RGB32);
    logo.fill(base);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    QRadialGradient glow(QPointF(320, 200), 260);
    glow.setColorAt(0, base.lighter(160));
    glow.setColorAt(1, base);
    painter.fillRect(logo.rect(), glow);

    // Each row is open, close, low, high as y pixels, which grow downwards, so a smaller number is
    // a higher price.
    constexpr std::array<std::array<int, 4>, 8> kCandles{{{250, 230, 270, 215},
                                                          {240, 205, 255, 195},
                                                          {210, 225, 235, 200},
                                                          {220, 185, 230, 170},
                                                          {190, 200, 210, 180},
                                                          {195, 160, 205, 150},
                                                          {165, 175, 185, 145},
                                                          {170, 130, 178, 118}}};
    for (size_t n = 0; n < kCandles.size(); ++n) {
        const auto& [open, close, low, high] = kCandles[n];
        // Candles are 20 wide and 38 apart: the first starts at x 170, the eighth at 170 + 7 * 38
        // = 436.
        const int x = 170 + static_cast<int>(n) * 38;
        // The first candle goes from 250 up to 230 and is filled with the accent; the third goes
        // from 210 down to 225 and gets the base colour.
        const bool rising = close < open;
        painter.setPen(QPen(accent, 2));
        painter.drawLine(x + 10, high, x + 10, low);
        painter.setBrush(rising ? accent : base);
        // The body starts at the smaller y, since that is its top edge; the minimum of 4 would
        // keep a candle with equal open and close visible.
        painter.drawRect(QRect(x, std::min(open, close), 20, std::max(4, std::abs(open - close))));
    }
    QPainterPath trend;
    trend.moveTo(150, 270);
    trend.cubicTo(260, 250, 380, 190, 490, 110);
    painter.setPen(QPen(QColor(255, 255, 255, 150), 3));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(trend);

    QFont title(gdi::ProgramFamily(QStringLiteral("Arial")));
    title.setPixelSize(72);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 290, kLogoWidth, 90), Qt::AlignCenter, "QRN KV");
    QFont subtitle(gdi::ProgramFamily(QStringLiteral("Arial")));
    subtitle.setPixelSize(24);
    painter.setFont(subtitle);
    painter.setPen(accent);
    painter.drawText(QRect(0, 380, kLogoWidth, 40), Qt::AlignCenter,
                     appMode == 1 ? "Forex charting and simulated trading" : "Stock charting and simulated trading");
    return logo;
}

} // namespace

QImage StartLogo(int appMode)
{
    // DrawLogo treats every mode but 1 as stocks, so other modes must be turned away here.
    if (appMode != 0 && appMode != 1)
        return QImage();
    CBitmap bitmap;
    if (bitmap.LoadBitmap(appMode == 1 ? kForexLogo : kStocksLogo) && bitmap.GetImage())
        return *bitmap.GetImage();
    // Both substitutes are painted once, on the first call that gets this far, and reused
    // afterwards; QImage shares its pixels, so returning one is cheap.
    static const QImage stocks = DrawLogo(0);
    static const QImage forex = DrawLogo(1);
    return appMode == 1 ? forex : stocks;
}
