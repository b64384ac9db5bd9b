/*
 * Shows the agreement and turns the way the window is closed into m_accepted. OK takes the answer
 * from the radio buttons, while Escape or the close box sets it to false. The dialog result is
 * Accepted after OK even with the declining choice marked, so callers must read m_accepted.
 */
#include "shell_ui/startup/DLG_EULA.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// Generated from packaging/LICENCE-AGREEMENT.txt by the build.
const char kAgreement[] =
#include "LicenceAgreementText.inc"
    ;

} // namespace

const std::string& LicenceAgreementHtml()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::string html = kAgreement;
    return html;
}

DLG_EULA::DLG_EULA(bool viewOnly, QWidget* parent)
    : QDialog(parent),
      m_acceptChoice(new QRadioButton(tr("I accept the terms of this agreement."))),
      m_declineChoice(new QRadioButton(tr("I don't accept the terms of this agreement."))),
      m_text(new QTextBrowser),
      m_ok(new QPushButton(tr("OK"))),
      m_agreement(LicenceAgreementHtml()),
      m_viewOnly(viewOnly)
{
    setWindowTitle(tr("EULA"));
    m_acceptChoice->setObjectName("1473");
    m_declineChoice->setObjectName("1474");
    m_text->setObjectName("1471");
    m_ok->setObjectName("1472");
    // A clicked link must not replace the agreement in the text box.
    m_text->setOpenLinks(false);
    m_ok->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_acceptChoice);
    layout->addWidget(m_declineChoice);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(m_ok);
    layout->addLayout(row);
    resize(560, 480);
    connect(m_ok, &QPushButton::clicked, this, &DLG_EULA::accept);
    // Qt needs both widgets in the same window for a tab order, so this follows the layout.
    setTabOrder(m_ok, m_text);
    OnInitDialog();
}

void DLG_EULA::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_ok->setFocus(); // Enter answers at once
}

void DLG_EULA::SetAgreementText(const std::string& html)
{
    m_agreement = html;
    m_text->setHtml(QString::fromStdString(m_agreement));
}

void DLG_EULA::OnInitDialog()
{
    (m_accepted ? m_acceptChoice : m_declineChoice)->setChecked(true);
    // Hidden choices keep their state, so OK in view-only mode still reads the accepting button.
    m_acceptChoice->setVisible(!m_viewOnly);
    m_declineChoice->setVisible(!m_viewOnly);
    m_text->setHtml(QString::fromStdString(m_agreement));
}

int DLG_EULA::exec()
{
    if (m_agreement.empty())
        return Accepted;
    return QDialog::exec();
}

void DLG_EULA::accept()
{
    // Stored before the base call, which ends the dialog and notifies listeners that may read the
    // answer.
    m_accepted = m_acceptChoice->isChecked();
    QDialog::accept();
}

void DLG_EULA::reject()
{
    m_accepted = false;
    QDialog::reject();
}
