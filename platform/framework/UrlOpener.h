// Opening a web address in the user's browser, or a file with the program
// the desktop associates with it. The address is handed over as one
// argument, never through a command line.
#pragma once

#include <mutex>
#include <string>
#include <vector>

class QWidget;

class IUrlOpener {
public:
    virtual ~IUrlOpener() = default;
    // False when the address is not an http, https, mailto or file address,
    // or the desktop could not open it.
    virtual bool OpenUrl(const std::string& url) = 0;
    // False when the file does not exist or could not be opened.
    virtual bool OpenFile(const std::string& path) = 0;
};

// Whether the address has a scheme the program may open.
bool IsOpenableUrl(const std::string& url);

class RecordingUrlOpener : public IUrlOpener {
public:
    bool OpenUrl(const std::string& url) override;
    bool OpenFile(const std::string& path) override;
    std::vector<std::string> Urls() const;
    std::vector<std::string> Files() const;

private:
    mutable std::mutex m_lock;
    std::vector<std::string> m_urls;
    std::vector<std::string> m_files;
};

bool OpenUrlInBrowser(const std::string& url);

// What the user is told when the system cannot open a page: its address, to
// be opened by hand.
std::string UnopenedPageText(const std::string& address);
// Opens the address in the browser; when that fails, a box over `owner`
// tells so and shows the address. False when the page did not open.
bool OpenPageOrShowAddress(const std::string& address, QWidget* owner);
