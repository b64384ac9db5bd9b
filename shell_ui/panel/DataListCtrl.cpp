/*
 * Connects the data table to a Qt grid. The model keeps no cell data: counts, headers and texts
 * come from DataTable at the moment the view asks. The control turns a click on an already
 * selected row into an edit box, passes the finished text to DataTable::Edit and reports a failure
 * in a message box. After the table has been rebuilt, Reset must be called, or the view goes on
 * with its old counts and indexes.
 */
#include "shell_ui/panel/DataListCtrl.h"

#include "controls/CInEdit.h"
#include "platform/framework/KeyboardState.h"
#include "platform/framework/MessageBoxService.h"
#include "platform/framework/Services.h"
#include "platform/framework/TextCodec.h"
#include "shell_ui/panel/DataTable.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>

#include <set>

// Makes the attached views drop their indexes and selection and ask for counts, headers and cells
// again.
void DataTableModel::Reset()
{
    beginResetModel();
    endResetModel();
}

int DataTableModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent means the children of a cell, and a flat table has none.
    return parent.isValid() ? 0 : m_table.RowCount();
}

int DataTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_table.ColumnCount();
}

QVariant DataTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return ToQString(m_table.CellText(index.row(), index.column()));
    if (role == Qt::TextAlignmentRole) {
        const auto& columns = m_table.Columns();
        // The column is checked against the current list because a view can still hold an index
        // from before a rebuild; such an index falls back to left alignment.
        const bool right = index.column() < static_cast<int>(columns.size())
                           && columns[static_cast<std::size_t>(index.column())].rightAligned;
        return int((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    return {};
}

QVariant DataTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    const auto& columns = m_table.Columns();
    // Row headers and sections out of range are left to the base class, which numbers them.
    if (orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(columns.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    const panel::DataColumn& column = columns[static_cast<std::size_t>(section)];
    if (role == Qt::DisplayRole)
        return ToQString(column.header);
    if (role == Qt::TextAlignmentRole)
        return int((column.rightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return {};
}

// The model is a child of the control, so Qt deletes it along with the control. The table is held
// by reference in both and must outlive them.
DataListCtrl::DataListCtrl(panel::DataTable& table, QWidget* parent)
    : CListCtrlEX(parent), m_table(table), m_model(new DataTableModel(table, this))
{
    SetOwnerDataModel(m_model);
    SetEditLabels(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setShowGrid(true);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(18);
    horizontalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont bold = horizontalHeader()->font();
    bold.setWeight(QFont::Bold);
    horizontalHeader()->setFont(bold);
    connect(this, &CListCtrlEX::EndLabelEdit, this, &DataListCtrl::OnEndLabelEdit);
}

void DataListCtrl::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex hit = indexAt(event->position().toPoint());
    // A click below the last row or right of the last column goes no further, so the selection
    // stays as it is.
    if (!hit.isValid())
        return;
    // This is read before the base class handles the press. Afterwards the row would count as
    // selected, and the first click would already open an edit box.
    const bool selected = selectionModel()->isRowSelected(hit.row(), QModelIndex());
    if (!selected || event->button() != Qt::LeftButton || !EditLabels()) {
        QTableView::mousePressEvent(event);
        return;
    }
    const int column = hit.column();
    if (column >= panel::kFirstEditableColumn && column <= panel::kLastEditableColumn) {
        // On a chart whose bars cannot be edited the click ends here and the row stays selected.
        if (m_table.IsEditable(column)) {
            clearSelection();
            EditSubItem(hit.row(), column);
        }
        return;
    }
    // With the selection emptied first, the base class treats the press like one on an unselected
    // row.
    clearSelection();
    QTableView::mousePressEvent(event);
}

CInEdit* DataListCtrl::EditSubItem(int row, int column)
{
    // A column dragged narrower than 10 pixels has no room for an edit box.
    if (column < 0 || column >= ColumnCount() || columnWidth(column) < 10)
        return nullptr;
    return ShowInEdit(row, column);
}

void DataListCtrl::OnEndLabelEdit(const ListEndEdit& end)
{
    if (!end.text || end.lastKey == VK_ESCAPE)
        return;
    const panel::BarEditResult result = m_table.Edit(end.item, end.subItem, *end.text);
    // Only these two results carry a message for the user; after any other the grid is just
    // repainted.
    if (result.status == panel::BarEditResult::Refused || result.status == panel::BarEditResult::StoreFailed) {
        MessageBoxRequest box;
        box.text = result.message;
        box.caption = result.status == panel::BarEditResult::Refused ? "Invalid Value" : "Price Cache";
        box.type = MB_OK | MB_ICONWARNING;
        box.owner = this;
        Services::MessageBox().Show(box);
    }
    // The model sends no change signal for an edit, so the repaint is what brings the new texts
    // in.
    viewport()->update();
}

void DataListCtrl::SelectAll()
{
    selectAll();
}

// Selection ranges come in no fixed order and may overlap. The set gives ascending rows without
// duplicates: ranges 6-8 and 5-7 become 5, 6, 7, 8. PaginateRows relies on such an order for its
// selected rows.
std::vector<int> DataListCtrl::SelectedRows() const
{
    std::set<int> rows;
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.insert(row);
    }
    return {rows.begin(), rows.end()};
}

std::string DataListCtrl::BuildClipboardData() const
{
    return m_table.ClipboardText(SelectedRows());
}

void DataListCtrl::CopyToClipboard()
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(ToQString(BuildClipboardData()));
}

void DataListCtrl::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        if (event->key() == Qt::Key_A) {
            SelectAll();
            return;
        }
        if (event->key() == Qt::Key_C) {
            CopyToClipboard();
            return;
        }
    }
    CListCtrlEX::keyPressEvent(event);
}
