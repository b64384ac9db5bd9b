#include "shell/ui/MainFrm.h"

MainFrame::MainFrame(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle("QRN KV");
    resize(1024, 700);
}
