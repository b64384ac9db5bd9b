// The Data tab of the control panel: the active chart's bars, newest first,
// with their overlay and study values, in a grid that computes only the rows
// it shows. The tab exports the table as CSV, prints it and switches the
// chart's prices between 2 and 4 decimals.
#pragma once

#include "controls/CScrollDialog.h"
#include "shell_ui/panel/DataTable.h"

#include <memory>
#include <optional>
#include <string>

class ColumnSharing;
class DataListCtrl;
class QCheckBox;
class QPrinter;
class QPushButton;
class QRNDoc;

class ControlTabData : public CScrollDialog {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 1220;
    static constexpr const char* kPrintTitle = "Ostrel Kalvenor:";
    static constexpr int kMinimumGridHeight = 140;

    explicit ControlTabData(QWidget* parent = nullptr);
    ~ControlTabData() override;

    void SetDocument(QRNDoc* doc);

    // Rebuilds the columns and the row count for the active chart.
    void RefreshData();
    bool IsStale() const { return m_stale; }
    void MarkStale() { m_stale = true; }

    void OnFourDigitPrecision();
    // Asks for a file and writes the CSV export there; false when nothing was written.
    bool OnExportData();
    // Writes the CSV export to the path (through a temporary file).
    bool ExportTo(const std::string& path, std::string& error) const;
    // Prints the rows; the printer is the program's unless one is given.
    bool OnPrintData(QPrinter* printer = nullptr);

    DataListCtrl* Grid() const { return m_grid; }
    panel::DataTable& Table() { return m_table; }
    QCheckBox* PrecisionBox() const { return m_precision; }
    QPushButton* ExportButton() const { return m_export; }
    QPushButton* PrintButton() const { return m_print; }

    void OnSize(int type, int width, int height) override;
    void accept() override {}
    void reject() override {}

    // Scrolls the grid, when it shows, so that the row of the bar the book is
    // played to is its top row, unless that row is in sight already: played
    // back, the rows after it are blank. Unless `always`, only once the book
    // is played to another row than at the last look (a user reading older
    // rows stays there while quotes come in).
    void ShowPlayToRow(bool always = true);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ApplyColumnWidths();

    panel::DataTable m_table;
    DataListCtrl* m_grid;
    ColumnSharing* m_columns;
    QPushButton* m_export;
    QPushButton* m_print;
    QCheckBox* m_precision;
    bool m_stale = true;
    int m_playToRowShown = -1;  // the row of the bar played to at the last look
};
