// The grid of the Data tab. A second click on an Open, High, Low, Close or
// Volume cell of a selected row of a daily or one-minute chart opens an edit
// box over it; what is typed corrects the bar (a text that is no valid value
// is refused with a message and changes nothing; Escape and an unchanged
// text change nothing). Ctrl+A selects every row, Ctrl+C copies the selected
// rows as tab-separated lines.
#pragma once

#include "controls/CListCtrlEX.h"

#include <QAbstractTableModel>

#include <string>
#include <vector>

namespace panel {
class DataTable;
}

// The rows of the table, each cell computed when the grid paints it.
class DataTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataTableModel(panel::DataTable& table, QObject* parent = nullptr)
        : QAbstractTableModel(parent), m_table(table)
    {
    }

    // The table was rebuilt: new columns and row count.
    void Reset();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    panel::DataTable& m_table;
};

class DataListCtrl : public CListCtrlEX {
    Q_OBJECT
public:
    static constexpr int kControlId = 1302;

    explicit DataListCtrl(panel::DataTable& table, QWidget* parent = nullptr);

    DataTableModel* Model() const { return m_model; }
    // Opens the edit box over a cell; null when the cell cannot be shown.
    CInEdit* EditSubItem(int row, int column);
    void OnEndLabelEdit(const ListEndEdit& end);
    void SelectAll();
    std::vector<int> SelectedRows() const;
    // The clipboard text of the selected rows.
    std::string BuildClipboardData() const;
    void CopyToClipboard();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    panel::DataTable& m_table;
    DataTableModel* m_model;
};
