/*
 * Runs Qt's print and page set-up dialogs on the caller's printer, which receives the settings.
 * Print also carries the page range in and out of the request, where a fromPage of 0 means no
 * range; a cancelled dialog leaves the request unchanged.
 */
#include "platform/widgets/QtPrintDialog.h"

#include "platform/widgets/BoxOwner.h"

#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

bool QtPrintDialog::Print(QPrinter& printer, PrintRequest& request, QWidget* owner)
{
    QPrintDialog dialog(&printer, BoxOwner(owner));
    // A maximum below the minimum is raised to it: 1 and 0 give 1 to 1.
    dialog.setMinMax(request.minPage, std::max(request.minPage, request.maxPage));
    if (request.fromPage > 0) {
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(request.fromPage, request.toPage);
    }
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (printer.printRange() == QPrinter::PageRange) {
        request.fromPage = printer.fromPage();
        request.toPage = printer.toPage();
    } else {
        request.fromPage = 0;
        request.toPage = 0;
    }
    return true;
}

bool QtPrintDialog::PageSetup(QPrinter& printer, QWidget* owner)
{
    QPageSetupDialog dialog(&printer, BoxOwner(owner));
    return dialog.exec() == QDialog::Accepted;
}
