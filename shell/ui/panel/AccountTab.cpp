/*
 * Passes the panel's notifications on to one account page, doing nothing when the page pointer is
 * null. The page is created without a parent; once it has one, that parent is responsible for
 * deleting it.
 */
#include "shell/ui/panel/AccountTab.h"

#include "account/ui/panel/ControlTabAccount.h"

#include <QPushButton>

AccountTab::AccountTab() : m_page(new ControlTabAccount()) {}

AccountTab::~AccountTab()
{
    // A page never handed to the panel is still ours.
    if (m_page && !m_page->parent())
        delete m_page.data();
}

QWidget* AccountTab::Widget()
{
    return m_page.data();
}

// The argument is ignored: the page is told only that the selection changed, exactly as in
// RefreshAll.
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
