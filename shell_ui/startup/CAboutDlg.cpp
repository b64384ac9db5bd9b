/*
 * Builds the about box in one pass: three free functions turn the data-server client, the data
 * mode and the version into text, and the constructor puts their results into labels. The texts
 * are taken once, so a later change of port or client does not reach an open window.
 */
#include "shell_ui/startup/CAboutDlg.h"

#include "foundation/SystemFunctions.h"
#include "marketdata/QRNWorkerThreads.h"
#include "shell/QRN.h"
#include "shell_ui/startup/WebSites.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

std::string AboutServerLine(const std::optional<AboutServer>& server, const WebSites& sites)
{
    if (!server)
        return sites.productSite + ":60185-60188";
    // The empty marker is ruled out first because find() matches an empty text at position 0,
    // which would put every host under the product site's name.
    const bool makers = !sites.dataHostMarker.empty() && server->host.find(sites.dataHostMarker) != std::string::npos;
    // With lastPort 60186, a host holding the marker gives the product site plus ":60186"; another
    // host keeps its own name.
    return (makers ? sites.productSite : server->host) + ":" + std::to_string(server->lastPort);
}

std::string AboutEditionLine(int appMode)
{
    // Any mode other than 1 gets the stocks line.
    return appMode == 1 ? "Forex Charting and Historical Simulation" : "Stocks Charting and Historical Simulation";
}

std::string AboutVersionLine(const std::string& version)
{
    return "Version: " + version;
}

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("About QRN"));
    std::optional<AboutServer> server;
    QRNApp* app = QRNApp::Get();
    // Without a program object or a client, server stays empty and the line falls back to the port
    // range.
    if (app && app->GetDataServer())
        server = AboutServer{app->GetDataServer()->Config().host, app->GetDataServer()->GetLastPort()};
    auto* icon = new QLabel;
    icon->setPixmap(QApplication::windowIcon().isNull()
                        ? style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32)
                        : QApplication::windowIcon().pixmap(32));
    auto* name = new QLabel(tr("Ostrel Kalvenor"));
    m_version = new QLabel(QString::fromStdString(AboutVersionLine(GetMyVersionString())));
    m_edition = new QLabel(QString::fromStdString(AboutEditionLine(QRNApp::GetAppMode())));
    m_server = new QLabel(QString::fromStdString(AboutServerLine(server, GetWebSites())));
    m_version->setObjectName("1481");
    m_edition->setObjectName("1687");
    m_server->setObjectName("1482");
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    auto* layout = new QVBoxLayout(this);
    for (QWidget* w : {static_cast<QWidget*>(icon), static_cast<QWidget*>(name), static_cast<QWidget*>(m_version),
                       static_cast<QWidget*>(m_edition), static_cast<QWidget*>(m_server)})
        layout->addWidget(w);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
}
