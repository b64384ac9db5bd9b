// The program's main window.
#pragma once

#include <QMainWindow>

class MainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit MainFrame(QWidget* parent = nullptr);
};
