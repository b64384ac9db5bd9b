// A temporary window that paints one chart of the shipped sample daily
// history through the chart painter, until the book's chart view replaces it.
#pragma once

#include <QWidget>

#include <memory>

class SampleChartView : public QWidget {
public:
    explicit SampleChartView(QWidget* parent = nullptr);
    ~SampleChartView() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    struct Data;
    std::unique_ptr<Data> d;
};
