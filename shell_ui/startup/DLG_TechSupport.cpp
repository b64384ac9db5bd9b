/*
 * Asks for a meeting ID and turns it into a web address on OK: accept() copies the typed text to
 * m_meetingId, joins it to the configured base, hands the address to the page opener and only then
 * closes. Cancel leaves m_meetingId untouched and opens nothing.
 */
#include "shell_ui/startup/DLG_TechSupport.h"

#include "platform/framework/MessageBoxService.h"
#include "platform/framework/UrlOpener.h"
#include "shell_ui/frame/FrameCommandRules.h"
#include "shell_ui/startup/WebNavigationPolicy.h"
#include "shell_ui/startup/WebSites.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

std::string TechSupportJoinUrl(const std::string& joinBase, const std::string& meetingId)
{
    // Only the ID is encoded. The base goes in as it is, so it must already end where the ID
    // belongs.
    return joinBase + PercentEncode(meetingId);
}

DLG_TechSupport::DLG_TechSupport(QWidget* parent) : QDialog(parent), m_edit(new QLineEdit)
{
    setWindowTitle(tr("Live Technical Support: Enter ID"));
    m_edit->setObjectName("1686");
    const WebSites& sites = GetWebSites();
    auto* explanation = new QLabel(
        tr("Our technical support can look at your screen with you. During office hours, call the help desk "
           "at %1; they will give you a meeting ID.")
            .arg(QString::fromStdString(sites.helpDeskPhone)));
    explanation->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(explanation);
    layout->addWidget(new QLabel(tr("Please enter your meeting ID here:")));
    layout->addWidget(m_edit);
    layout->addWidget(buttons);
    // OK must run the override below; QDialog::accept on its own would close the dialog without
    // opening the page.
    connect(buttons, &QDialogButtonBox::accepted, this, &DLG_TechSupport::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void DLG_TechSupport::accept()
{
    m_meetingId = m_edit->text().toStdString();
    const std::string address = TechSupportJoinUrl(GetWebSites().remoteSupportJoin, m_meetingId);
    OpenPageOrShowAddress(address, this);
    // Comes last, so the dialog is still open while it serves as parent for the opener.
    QDialog::accept();
}
