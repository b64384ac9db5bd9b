// A report-view list (rows of items, columns of sub-items) with the list
// operations the program's windows use. Without a model of its own it keeps
// its cells in a standard item model; a list with the owner-data style shows
// the model its owner gives it.
#pragma once

#include <QTableView>

#include <string>

class QStandardItemModel;

class ReportList : public QTableView {
    Q_OBJECT
public:
    explicit ReportList(QWidget* parent = nullptr);

    // The owner computes every cell through its own model.
    void SetOwnerDataModel(QAbstractItemModel* model);
    bool IsOwnerData() const { return m_ownerData; }

    int InsertColumn(int column, const std::string& heading, Qt::Alignment align = Qt::AlignLeft, int width = 80);
    int InsertItem(int item, const std::string& text);
    bool SetItemText(int item, int subItem, const std::string& text);
    std::string GetItemText(int item, int subItem) const;
    int GetItemCount() const;
    int ColumnCount() const;
    // The alignment of a column's heading (left when unknown).
    Qt::Alignment ColumnAlignment(int column) const;
    // The row with the focus state; -1 when none.
    int FocusedItem() const;
    bool DeleteAllItems();

private:
    QStandardItemModel* m_own;
    bool m_ownerData = false;
};
