/*
 * Sets the window's title and starting size and makes the chart view its central widget, owned
 * through Qt's parent link.
 */
#include "shell/ui/MainFrm.h"

#include "platform/framework/MessageTarget.h"
#include "shell/ui/ChartView.h"

MainFrame::MainFrame(QWidget* parent)
    : QMainWindow(parent), m_target(std::make_unique<MessageTarget>()), m_chartView(new ChartView(this))
{
    setWindowTitle("QRN KV");
    setCentralWidget(m_chartView);
    resize(1024, 700);
}

// Defined here because the unique_ptr needs the complete MessageTarget to delete it.
MainFrame::~MainFrame() = default;
