#include "shell/ui/MainFrm.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    MainFrame frame;
    frame.show();
    return app.exec();
}
