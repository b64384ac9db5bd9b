/*
 * Keeps one printer and page layout in memory for the whole program. The set-up dialog replaces it
 * on acceptance, and print-outs copy it onto their own QPrinter.
 */
#include "shell_ui/PrinterSetup.h"

#include "platform/framework/PrintDialogService.h"
#include "platform/framework/Services.h"

#include <QPageLayout>
#include <QPrinter>
#include <QString>

#include <optional>

namespace {

struct PrinterChoice {
    QString printerName;
    QPageLayout pageLayout;
};

// One choice for the whole program, as the application keeps its printer.
std::optional<PrinterChoice>& Chosen()
{
    static std::optional<PrinterChoice> chosen;
    return chosen;
}

} // namespace

bool OnFilePrintSetup(QWidget* owner)
{
    QPrinter printer(QPrinter::HighResolution);
    // Starts the dialog from the earlier choice; a cancelled dialog returns before the store
    // below, so that choice stays.
    ApplyPrinterSetup(printer);
    if (!Services::PrintDialog().PageSetup(printer, owner))
        return false;
    Chosen() = PrinterChoice{printer.printerName(), printer.pageLayout()};
    return true;
}

void ApplyPrinterSetup(QPrinter& printer)
{
    const std::optional<PrinterChoice>& chosen = Chosen();
    if (!chosen)
        return;
    // QPrinter switches to PDF output when given an empty name, and a printer already writing PDF
    // needs no device.
    if (!chosen->printerName.isEmpty() && printer.outputFormat() == QPrinter::NativeFormat)
        printer.setPrinterName(chosen->printerName);
    printer.setPageLayout(chosen->pageLayout);
}

void ResetPrinterSetup()
{
    Chosen().reset();
}
