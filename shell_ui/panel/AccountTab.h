// The control panel's Account tab: the account's order placement panel,
// overview and quote panel, told of the book's changes by the panel.
#pragma once

#include "shell_ui/panel/ControlFrm.h"

#include <QPointer>

class ControlTabAccount;
class QScrollArea;

class AccountTab : public ControlPanelAccountTab {
public:
    AccountTab();
    ~AccountTab() override;

    QWidget* Widget() override;
    void OnChartSelected(int chartId) override;
    void RepaintPanels() override;
    void RefreshAll() override;
    void RefreshOrderPanel() override;
    void FocusConfirmButton() override;

private:
    // The panel owns the page once it shows it.
    QPointer<ControlTabAccount> m_page;
    QPointer<QScrollArea> m_scroller;
};
