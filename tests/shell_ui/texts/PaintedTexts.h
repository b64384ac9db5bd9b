// A paint device that keeps the texts painted on it and nothing else: what a
// painter writes (its words and where each ends) whatever draws it, a style
// or a delegate that paints its own cells.
#pragma once

#include <QPaintDevice>
#include <QPaintEngine>
#include <QSize>
#include <QString>

#include <vector>

namespace qrn::test {

class PaintedTexts : public QPaintDevice, public QPaintEngine {
public:
    struct Text {
        QString text;
        double left = 0.0;
        double right = 0.0;
    };

    // A device of `size` logical pixels at the screen's resolution.
    explicit PaintedTexts(QSize size);

    const std::vector<Text>& Texts() const { return m_texts; }
    // The texts painted, one after another.
    QString Joined() const;

    // QPaintDevice
    QPaintEngine* paintEngine() const override;

    // QPaintEngine: everything but text is let go.
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
    void drawRects(const QRectF*, int) override {}
    void drawRects(const QRect*, int) override {}
    void drawLines(const QLineF*, int) override {}
    void drawLines(const QLine*, int) override {}
    void drawEllipse(const QRectF&) override {}
    void drawPoints(const QPointF*, int) override {}
    void drawTextItem(const QPointF& at, const QTextItem& item) override;
    Type type() const override { return QPaintEngine::User; }

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    QSize m_size;
    std::vector<Text> m_texts;
};

} // namespace qrn::test
