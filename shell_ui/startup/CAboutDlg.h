// "About QRN": the program's name and icon, its version, its edition (by data
// mode) and the data server it talks to.
#pragma once

#include <QDialog>

#include <cstdint>
#include <optional>
#include <string>

class QLabel;
struct WebSites;

// The server line: "host:port" of the data-server client (the maker's data
// host shown under the product site's name), or the product site with the
// port range when there is no client.
struct AboutServer {
    std::string host;
    std::uint16_t lastPort = 0;
};
std::string AboutServerLine(const std::optional<AboutServer>& server, const WebSites& sites);
std::string AboutEditionLine(int appMode);
std::string AboutVersionLine(const std::string& version);

class CAboutDlg : public QDialog {
public:
    // The lines of the running program (data mode, client, version).
    explicit CAboutDlg(QWidget* parent = nullptr);

    QLabel* VersionLine() const { return m_version; }
    QLabel* EditionLine() const { return m_edition; }
    QLabel* ServerLine() const { return m_server; }

private:
    QLabel* m_version;
    QLabel* m_edition;
    QLabel* m_server;
};
