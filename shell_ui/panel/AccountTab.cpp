#include "shell_ui/panel/AccountTab.h"

#include "account_ui/panel/ControlTabAccount.h"

#include <QPushButton>
#include <QScrollArea>

// The page fills the panel's pane and scrolls in one too small for it.
AccountTab::AccountTab() : m_page(new ControlTabAccount()), m_scroller(new QScrollArea())
{
    m_scroller->setObjectName("accountTabScroller");
    m_scroller->setFrameShape(QFrame::NoFrame);
    m_scroller->setWidgetResizable(true);
    m_scroller->setWidget(m_page);
}

AccountTab::~AccountTab()
{
    // A page never handed to the panel is still ours.
    if (m_scroller && !m_scroller->parent())
        delete m_scroller.data();
}

QWidget* AccountTab::Widget()
{
    return m_scroller.data();
}

void AccountTab::OnChartSelected(int)
{
    if (m_page)
        m_page->OnSelectionChanged();
}

void AccountTab::RepaintPanels()
{
    if (m_page)
        m_page->InvalidatePanels();
}

void AccountTab::RefreshAll()
{
    if (m_page)
        m_page->OnSelectionChanged();
}

void AccountTab::RefreshOrderPanel()
{
    if (m_page)
        m_page->RefreshOrderPanel();
}

void AccountTab::FocusConfirmButton()
{
    if (m_page && m_page->ConfirmButton())
        m_page->ConfirmButton()->setFocus();
}
