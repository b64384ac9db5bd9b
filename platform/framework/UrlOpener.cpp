/*
 * Filters addresses by scheme and passes them to the opener that Services supplies; when that
 * reports failure, the user gets a box with the address as text. The recording opener launches
 * nothing: it appends accepted addresses, and paths unchecked, to lists under one lock and hands
 * out copies.
 */
#include "platform/framework/UrlOpener.h"

#include "platform/framework/MessageBoxService.h"
#include "platform/framework/Services.h"

#include <algorithm>
#include <cctype>

bool IsOpenableUrl(const std::string& url)
{
    const auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Taken as unsigned, the bytes of UTF-8 letters lie above 0x7F and do not count as control
    // characters.
    const bool control = std::any_of(url.begin(), url.end(),
                                     [](unsigned char c) { return c < 0x20 || c == 0x7F; });
    if (control)
        return false;
    if (scheme == "http" || scheme == "https" || scheme == "file")
        return url.compare(colon, 3, "://") == 0 && url.size() > colon + 3;
    return scheme == "mailto" && url.size() > colon + 1;
}

bool RecordingUrlOpener::OpenUrl(const std::string& url)
{
    if (!IsOpenableUrl(url))
        return false;
    std::lock_guard<std::mutex> guard(m_lock);
    m_urls.push_back(url);
    return true;
}

bool RecordingUrlOpener::OpenFile(const std::string& path)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_files.push_back(path);
    return true;
}

std::vector<std::string> RecordingUrlOpener::Urls() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_urls;
}

std::vector<std::string> RecordingUrlOpener::Files() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_files;
}

bool OpenUrlInBrowser(const std::string& url)
{
    return Services::Urls().OpenUrl(url);
}

std::string UnopenedPageText(const std::string& address)
{
    return "The system could not open this page in a web browser (is a browser installed?):\n\n" + address +
           "\n\nThe address can be selected here and opened in a browser by hand.";
}

bool OpenPageOrShowAddress(const std::string& address, QWidget* owner)
{
    if (OpenUrlInBrowser(address))
        return true;
    MessageBox(UnopenedPageText(address), "Cannot Open Page", MB_OK | MB_ICONINFORMATION, owner);
    return false;
}
