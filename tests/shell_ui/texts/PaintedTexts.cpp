/*
 * Captures text by being both the paint device and its own paint engine. A QPainter opened on the
 * object gets that same object from paintEngine(), and its text items reach drawTextItem, which
 * appends them to m_texts in painting order. Nothing clears the list, so several painters used in
 * turn add to one record.
 */
#include "tests/shell_ui/texts/PaintedTexts.h"

#include <QGuiApplication>
#include <QScreen>

namespace qrn::test {

// Claiming all features makes QPainter leave transformations to the engine, so drawTextItem has to
// map positions itself.
PaintedTexts::PaintedTexts(QSize size) : QPaintEngine(QPaintEngine::AllFeatures), m_size(size) {}

QString PaintedTexts::Joined() const
{
    QString joined;
    for (const Text& text : m_texts)
        joined += text.text;
    return joined;
}

QPaintEngine* PaintedTexts::paintEngine() const
{
    return const_cast<PaintedTexts*>(this);
}

void PaintedTexts::drawTextItem(const QPointF& at, const QTextItem& item)
{
    // The painter's own transformation (none, for a cell painted on its own)
    // places the text.
    const QTransform placing = state ? state->transform() : QTransform();
    const QPointF left = placing.map(at);
    // Only x is kept: under a translation of 10, a text at 5 with width 40 gives 15 and 55.
    const QPointF right = placing.map(at + QPointF(item.width(), 0.0));
    m_texts.push_back({item.text(), left.x(), right.x()});
}

int PaintedTexts::metric(PaintDeviceMetric metric) const
{
    // Needs a live QGuiApplication with a primary screen.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int dpiX = qRound(screen->logicalDotsPerInchX());
    const int dpiY = qRound(screen->logicalDotsPerInchY());
    switch (metric) {
    case PdmWidth: return m_size.width();
    case PdmHeight: return m_size.height();
    case PdmWidthMM: return qRound(m_size.width() * 25.4 / dpiX);
    case PdmHeightMM: return qRound(m_size.height() * 25.4 / dpiY);
    case PdmNumColors: return 0x7fffffff;
    case PdmDepth: return 32;
    case PdmDpiX:
    case PdmPhysicalDpiX: return dpiX;
    case PdmDpiY:
    case PdmPhysicalDpiY: return dpiY;
    case PdmDevicePixelRatio: return 1;
    // Qt divides this by the same scale, giving ratio 1 as above.
    case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
    default: return QPaintDevice::metric(metric);
    }
}

} // namespace qrn::test
