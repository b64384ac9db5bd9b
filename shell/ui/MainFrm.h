// The program's main window: the chart view fills it.
#pragma once

#include <QMainWindow>

#include <memory>

class ChartView;
class MessageTarget;

class MainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit MainFrame(QWidget* parent = nullptr);
    ~MainFrame() override;

    ChartView* GetChartView() const { return m_chartView; }
    // The target of the registered messages of the other parts.
    MessageTarget* GetMessageTarget() const { return m_target.get(); }

private:
    std::unique_ptr<MessageTarget> m_target;
    ChartView* m_chartView;
};
