// "Customize Toolbar": the buttons the bar may show on the left, the bar's
// buttons on the right; Add, Remove, Move Up, Move Down, a separator and
// Reset (the bar's default layout).
#pragma once

#include "platform/core/WinTypes.h"

#include <QDialog>

#include <vector>

class QListWidget;

class ToolbarCustomizeDialog : public QDialog {
    Q_OBJECT
public:
    ToolbarCustomizeDialog(const std::vector<UINT>& buttons, UINT barId, int appMode, QWidget* parent = nullptr);

    std::vector<UINT> Buttons() const;

    void AddSelected();
    void AddSeparator();
    void RemoveSelected();
    void MoveSelected(int step);
    void Reset();

    QListWidget* Available() const { return m_available; }
    QListWidget* Current() const { return m_current; }

private:
    void Fill(const std::vector<UINT>& buttons);
    void AddItem(UINT command, int row);

    UINT m_barId;
    int m_appMode;
    QListWidget* m_available;
    QListWidget* m_current;
};
