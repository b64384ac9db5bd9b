// The program's printer settings: the printer, paper, orientation and margins
// chosen with File > Print Setup. Every print-out of the program (the chart
// view, the Data tab) starts from them; until the user chooses, printing uses
// the system's default printer and page.
#pragma once

class QPrinter;
class QWidget;

// The page set-up dialog over the program's printer settings; the settings
// change only when the user accepts it.
bool OnFilePrintSetup(QWidget* owner);
// Gives `printer` the settings chosen with Print Setup (nothing when none were).
void ApplyPrinterSetup(QPrinter& printer);
// Forgets the chosen settings (tests).
void ResetPrinterSetup();
