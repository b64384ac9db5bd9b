#include "app/SampleChartView.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    SampleChartView view;
    view.show();
    return app.exec();
}
