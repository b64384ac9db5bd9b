/*
 * Keeps a browser-like history while the pages themselves open in the system's web browser.
 * Navigate asks DecideNavigation about an address, shows it and records it; Back, Forward and
 * Refresh show recorded entries again without a new decision. m_position is the index of the
 * current entry, or negative when there is none, and it changes only after the page was opened.
 */
#include "shell/ui/startup/BrowserView.h"

#include "platform/framework/UrlOpener.h"

#include <QLabel>
#include <QVBoxLayout>

BrowserView::BrowserView(QWidget* parent) : QWidget(parent), m_locationLabel(new QLabel(this))
{
    setObjectName("BrowserView");
    auto* layout = new QVBoxLayout(this);
    auto* note = new QLabel(tr("Web pages open in your web browser."), this);
    m_locationLabel->setObjectName("location");
    m_locationLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_locationLabel->setWordWrap(true);
    layout->addWidget(note);
    layout->addWidget(m_locationLabel);
    layout->addStretch(1);
}

BrowserView::BrowserView(const std::string&, QWidget* parent) : BrowserView(parent) {}

bool BrowserView::Navigate(const std::string& url, const std::string& targetFrame)
{
    // Without a login callback the decision is made with a default WebLogin.
    const WebLogin login = m_login ? m_login() : WebLogin{};
    const NavigationDecision decision = DecideNavigation(m_sites, login, url, targetFrame);
    switch (decision.action) {
    case NavigationDecision::Cancel:
        return false;
    case NavigationDecision::Redirect:
        // The new address goes through the decision again, and the history records that one
        // instead of the address first asked for.
        return Navigate(decision.url);
    case NavigationDecision::Proceed:
        break;
    }
    if (!Show(url))
        return false;
    // Drops the entries ahead of the current one before adding. With a, b, c and position 1, going
    // to d leaves a, b, d and position 2; at position -1 the list is emptied first.
    m_history.resize(static_cast<std::size_t>(m_position + 1));
    m_history.push_back(url);
    m_position = static_cast<int>(m_history.size()) - 1;
    return true;
}

bool BrowserView::Show(const std::string& url)
{
    if (!OpenUrlInBrowser(url))
        return false;
    m_locationLabel->setText(QString::fromStdString(url));
    if (m_onLocation)
        m_onLocation(url);
    return true;
}

void BrowserView::OnGoBack()
{
    // The position moves only if the page opened, so a failed attempt leaves the current entry as
    // it was.
    if (CanGoBack() && Show(m_history[static_cast<std::size_t>(m_position - 1)]))
        --m_position;
}

void BrowserView::OnGoForward()
{
    if (CanGoForward() && Show(m_history[static_cast<std::size_t>(m_position + 1)]))
        ++m_position;
}

void BrowserView::OnRefresh()
{
    if (m_position >= 0)
        Show(m_history[static_cast<std::size_t>(m_position)]);
}

void BrowserView::OnGoHome()
{
    // The home address is derived from the current page, so nothing happens without one. It goes
    // through Navigate and becomes a new history entry.
    if (m_position >= 0)
        Navigate(WebHomeUrl(GetLocationURL()));
}

// True means the id was recognised, even if the command had nothing to do, such as Back on the
// first page.
bool BrowserView::OnCommand(int id)
{
    switch (id) {
    case ID_GO_BACK: OnGoBack(); return true;
    case ID_GO_FORWARD: OnGoForward(); return true;
    case ID_STOP: OnStop(); return true;
    case ID_REFRESH: OnRefresh(); return true;
    case ID_GO_HOME: OnGoHome(); return true;
    default: return false;
    }
}

std::string BrowserView::GetLocationURL() const
{
    return m_position >= 0 ? m_history[static_cast<std::size_t>(m_position)] : std::string();
}
