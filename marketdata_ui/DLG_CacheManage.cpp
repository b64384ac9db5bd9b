#include "marketdata_ui/DLG_CacheManage.h"

#include "controls/TemplateMessageBox.h"
#include "platform/framework/MessageBoxService.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>

#include <algorithm>
#include <set>

DLG_CacheManage::DLG_CacheManage(int appMode, QWidget* parent) : QDialog(parent), m_appMode(appMode)
{
    setWindowTitle("Manage Cache");
    auto* layout = new QHBoxLayout(this);
    m_list = new QTableWidget(0, 3, this);
    m_list->setHorizontalHeaderLabels({"Symbol", "Last Access", "File Size"});
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    QFont bold = m_list->horizontalHeader()->font();
    bold.setBold(true);
    m_list->horizontalHeader()->setFont(bold);
    layout->addWidget(m_list);
    m_delete = new QPushButton("Delete\nSelected", this);
    layout->addWidget(m_delete, 0, Qt::AlignTop);
    connect(m_delete, &QPushButton::clicked, this, [this] { OnDelete(); });
    m_list->installEventFilter(this);
    m_delete->installEventFilter(this);
    FillList();
}

void DLG_CacheManage::FillList()
{
    m_items = ListCacheFiles(CacheFolderOf(m_appMode));
    m_list->clearContents();
    m_list->setRowCount(static_cast<int>(m_items.size()));
    for (int row = 0; row < static_cast<int>(m_items.size()); ++row) {
        const CacheManageItem& item = m_items[static_cast<std::size_t>(row)];
        m_list->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(item.symbol)));
        m_list->setItem(row, 1, new QTableWidgetItem(QString::fromStdString(FormatCacheDate(item.time))));
        m_list->setItem(row, 2, new QTableWidgetItem(QString::fromStdString(FormatCacheSize(item.size))));
    }
    FitColumns();
}

// Every column as wide as its heading and its texts, and the list wide
// enough to show them all beside its scroll bar.
void DLG_CacheManage::FitColumns()
{
    m_list->resizeColumnsToContents();
    QHeaderView* header = m_list->horizontalHeader();
    int width = 0;
    for (int column = 0; column < m_list->columnCount(); ++column) {
        m_list->setColumnWidth(column, std::max(m_list->columnWidth(column), header->sectionSizeHint(column)));
        width += m_list->columnWidth(column);
    }
    const int frame = 2 * m_list->frameWidth();
    const int bar = m_list->verticalScrollBar()->sizeHint().width();
    m_list->setMinimumWidth(width + frame + bar);
}

bool DLG_CacheManage::OnDelete()
{
    // Only what the user selected goes, and only after the question (the
    // one-time wipe of every file belongs to setting up a book).
    std::set<int> rows;
    for (const QModelIndex& index : m_list->selectionModel()->selectedRows())
        rows.insert(index.row());
    if (rows.empty()) {
        FillList();
        return false;
    }
    // "Don't ask me again" keeps the answer under CACHE_DELETE_OK until the
    // questions are reset.
    MsgBoxParams params;
    params.settingsKey = kCacheDeleteOkKey;
    const int answer = TemplateMessageBox(
        this,
        "Deleting the cache files completely removes them from your\ncomputer. Requesting the symbol again will "
        "cause the entire\nhistory to be retrieved from the server, and the cache file\nto be re-created.\n\nAre "
        "you sure you want to delete the selected cache files?",
        "Confirm Delete", MB_YESNO | MB_ICONEXCLAMATION | MB_DONTASKAGAIN, &params);
    if ((answer & 0xFFFF) == IDYES) {
        std::vector<CacheManageItem> chosen;
        for (int row : rows)
            if (row >= 0 && row < static_cast<int>(m_items.size()))
                chosen.push_back(m_items[static_cast<std::size_t>(row)]);
        DeleteCacheFiles(chosen);
    }
    FillList();
    return (answer & 0xFFFF) == IDYES;
}

// The dialog's keys, whichever of its controls has the focus: the list and
// the button hand them here before their own handling, so the list's own
// Ctrl+A does not stand in for the dialog's and a Delete runs once.
bool DLG_CacheManage::OnDialogKey(const QKeyEvent& event)
{
    if (event.key() == Qt::Key_Delete) {
        if (!event.isAutoRepeat())
            OnDelete();
        return true;
    }
    if (event.key() == Qt::Key_A && (event.modifiers() & Qt::ControlModifier)) {
        SelectAllRows();
        return true;
    }
    return false;
}

void DLG_CacheManage::SelectAllRows()
{
    m_list->clearSelection();
    m_list->selectAll();
    if (m_list->rowCount() > 0)
        m_list->selectionModel()->setCurrentIndex(m_list->model()->index(0, 0), QItemSelectionModel::NoUpdate);
    m_list->setFocus();
    m_list->raise();
}

bool DLG_CacheManage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && OnDialogKey(*static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

void DLG_CacheManage::keyPressEvent(QKeyEvent* event)
{
    if (!OnDialogKey(*event))
        QDialog::keyPressEvent(event);
}
