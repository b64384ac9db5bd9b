/*
 * Shows an offered update and gives the answer as the dialog's result: 1 to install, 2 to decline.
 * The constructor builds the widgets with Yes and No and finishes with OnInitDialog, which fills
 * in the texts and narrows the choice for a mandatory update. The buttons, Escape and the close
 * box all end in accept or reject, so the mandatory rule needs to sit only in reject.
 */
#include "shell_ui/startup/UpdateDialog.h"

#include "shell_ui/startup/ProgramUpdateFiles.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

UpdateDialog::UpdateDialog(bool mandatory, std::uint32_t version, float sizeKb, const std::string& notes,
                           QWidget* parent)
    : QDialog(parent),
      m_versionText(UpdateVersionText(version)),
      m_sizeKb(sizeKb),
      m_mandatory(mandatory),
      m_notes(notes),
      m_versionLabel(new QLabel),
      m_sizeLabel(new QLabel),
      m_notesBox(new QPlainTextEdit),
      m_prompt(new QLabel),
      m_yes(new QPushButton(tr("Yes"))),
      m_no(new QPushButton(tr("No")))
{
    setWindowTitle(tr("Software Update: Ostrel Kalvenor"));
    m_versionLabel->setObjectName("1481");
    m_sizeLabel->setObjectName("1712");
    m_notesBox->setObjectName("1711");
    m_prompt->setObjectName("1713");
    m_notesBox->setReadOnly(true);
    m_notesBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* facts = new QGridLayout;
    facts->addWidget(new QLabel(tr("Update version:")), 0, 0);
    facts->addWidget(m_versionLabel, 0, 1);
    facts->addWidget(new QLabel(tr("Size:")), 1, 0);
    facts->addWidget(m_sizeLabel, 1, 1);
    // Widgets added to the dialog's layout become children of the dialog, which deletes them; that
    // is why they are created without a parent.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("There is an updated version of Ostrel Kalvenor availabe.")));
    layout->addLayout(facts);
    layout->addWidget(new QLabel(tr("Update revision notes:")));
    layout->addWidget(m_notesBox, 1);
    layout->addWidget(m_prompt);
    // Stretches either side: the Yes button alone sits in the middle.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_yes);
    buttons->addWidget(m_no);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    m_yes->setDefault(true);
    connect(m_yes, &QPushButton::clicked, this, &UpdateDialog::accept);
    connect(m_no, &QPushButton::clicked, this, &UpdateDialog::reject);
    resize(420, 360);
    // Has to come last, because it sets texts on the labels and buttons arranged above.
    OnInitDialog();
}

void UpdateDialog::OnInitDialog()
{
    m_versionLabel->setText(QString::fromStdString(m_versionText));
    m_sizeLabel->setText(QString::fromStdString(UpdateSizeText(m_sizeKb)));
    m_notesBox->setPlainText(QString::fromStdString(m_notes));
    if (m_mandatory) {
        m_yes->setText(tr("OK"));
        // With No hidden, Escape and the close box still reach reject, which therefore tests
        // m_mandatory itself.
        m_no->hide();
        m_prompt->setText(tr("Ostrel Kalvenor will now download\nand install the update files."));
    } else {
        m_prompt->setText(tr("Would you like to download and install\nthe update files at this time?"));
    }
}

void UpdateDialog::accept()
{
    done(1);
}

void UpdateDialog::reject()
{
    // The 2 differs from QDialog::Rejected, which is 0, so a caller should compare the result with
    // these numbers.
    done(m_mandatory ? 1 : 2);
}
