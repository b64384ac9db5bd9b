/*
 * Runs a table view over one of two models: its own item model, which the insert and delete calls
 * edit, or an owner's, for which those calls refuse. Reading, counting and setting cells go
 * through whichever model is current, so they work in both modes.
 */
#include "controls/ReportList.h"

#include "platform/framework/TextCodec.h"

#include <QHeaderView>
#include <QStandardItemModel>

ReportList::ReportList(QWidget* parent) : QTableView(parent), m_own(new QStandardItemModel(this))
{
    setModel(m_own);
    setShowGrid(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    verticalHeader()->hide();
    horizontalHeader()->setHighlightSections(false);
}

void ReportList::SetOwnerDataModel(QAbstractItemModel* model)
{
    // A null model brings the list back to its own cells, which were kept meanwhile.
    m_ownerData = model != nullptr;
    setModel(model ? model : m_own);
}

int ReportList::InsertColumn(int column, const std::string& heading, Qt::Alignment align, int width)
{
    if (m_ownerData)
        return -1;
    // An out-of-range position is moved to the nearest end: 99 in a list of 3 columns appends and
    // returns 3.
    column = std::clamp(column, 0, m_own->columnCount());
    m_own->insertColumn(column);
    auto* header = new QStandardItem(ToQString(heading));
    header->setTextAlignment(align | Qt::AlignVCenter);
    m_own->setHorizontalHeaderItem(column, header);
    setColumnWidth(column, width);
    return column;
}

int ReportList::InsertItem(int item, const std::string& text)
{
    if (m_ownerData)
        return -1;
    item = std::clamp(item, 0, m_own->rowCount());
    QList<QStandardItem*> row;
    // At least one cell is made, or the text would be lost in a list without columns.
    for (int c = 0; c < std::max(m_own->columnCount(), 1); ++c)
        row << new QStandardItem(c == 0 ? ToQString(text) : QString());
    m_own->insertRow(item, row);
    return item;
}

bool ReportList::SetItemText(int item, int subItem, const std::string& text)
{
    const QModelIndex index = model()->index(item, subItem);
    return index.isValid() && model()->setData(index, ToQString(text));
}

std::string ReportList::GetItemText(int item, int subItem) const
{
    return ToStdString(model()->index(item, subItem).data().toString());
}

int ReportList::GetItemCount() const
{
    return model()->rowCount();
}

int ReportList::ColumnCount() const
{
    return model()->columnCount();
}

Qt::Alignment ReportList::ColumnAlignment(int column) const
{
    const QVariant align = model()->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole);
    // InsertColumn stores the vertical centring too, so only the horizontal part is handed back.
    return align.isValid() ? Qt::Alignment(align.toInt()) & Qt::AlignHorizontal_Mask : Qt::AlignLeft;
}

int ReportList::FocusedItem() const
{
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

bool ReportList::DeleteAllItems()
{
    if (m_ownerData)
        return false;
    // Only the rows go; columns and headings stay.
    m_own->removeRows(0, m_own->rowCount());
    return true;
}
