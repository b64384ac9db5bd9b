/*
 * Shows a form with one address field. OK copies the typed text into the public m_url, where it
 * can be read after the dialog closes.
 */
#include "shell_ui/startup/RSS_AddNewDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

RSS_AddNewDlg::RSS_AddNewDlg(QWidget* parent) : QDialog(parent), m_edit(new QLineEdit)
{
    setWindowTitle(tr("Add New RSS Provider"));
    m_edit->setObjectName("1522");
    auto* form = new QFormLayout;
    form->addRow(tr("RSS URL:"), m_edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &RSS_AddNewDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void RSS_AddNewDlg::accept()
{
    // Copied before the base class closes the dialog; Cancel goes straight to reject and leaves
    // m_url unchanged.
    m_url = m_edit->text();
    QDialog::accept();
}
