// "Manage Cache": the price cache files of the current data mode with their
// symbol, last write date and size; "Delete Selected" (or the Delete key)
// deletes the selected rows' files after a question, whose answer "Don't ask
// me again" remembers. Ctrl+A, wherever the focus is, selects every row and
// moves the focus to the list.
#pragma once

#include "marketdata/CacheFiles.h"

#include <QDialog>

#include <vector>

class QPushButton;
class QTableWidget;

// The remembered answer of the delete question.
inline constexpr char kCacheDeleteOkKey[] = "CACHE_DELETE_OK";

class DLG_CacheManage : public QDialog {
public:
    explicit DLG_CacheManage(int appMode, QWidget* parent = nullptr);

    void FillList();
    // Asks, then deletes the files of the selected rows; false when nothing was asked or the answer was No.
    bool OnDelete();

    QTableWidget* List() const { return m_list; }
    QPushButton* DeleteButton() const { return m_delete; }
    const std::vector<CacheManageItem>& Items() const { return m_items; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FitColumns();
    // Delete and Ctrl+A; false for any other key.
    bool OnDialogKey(const QKeyEvent& event);
    // Every row selected, the focus mark on the first, the focus in the list.
    void SelectAllRows();

    int m_appMode;
    QTableWidget* m_list = nullptr;
    QPushButton* m_delete = nullptr;
    std::vector<CacheManageItem> m_items;
};
