// The print and page set-up dialogs shown with QPrintDialog and
// QPageSetupDialog.
#pragma once

#include "platform/framework/PrintDialogService.h"

class QtPrintDialog : public IPrintDialog {
public:
    bool Print(QPrinter& printer, PrintRequest& request, QWidget* owner) override;
    bool PageSetup(QPrinter& printer, QWidget* owner) override;
};
