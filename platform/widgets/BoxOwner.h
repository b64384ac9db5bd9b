// The window a message box or a dialog is placed over when its caller names
// none: the open modal dialog, else the active window, else the program's
// main window. Null only when none of these is shown.
#pragma once

class QWidget;

QWidget* BoxOwner(QWidget* owner);
