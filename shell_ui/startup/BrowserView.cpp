/*
 * Keeps a list of visited addresses with a current position and shows the current address, leaving
 * the page itself to the system's browser. Navigate decides on an address and records it without
 * opening it; the button, refresh, back, forward and home then open the current one. Each change
 * of position is followed by ShowLocation, which keeps the label, the button and the location
 * callback in step.
 */
#include "shell_ui/startup/BrowserView.h"

#include "platform/framework/UrlOpener.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

BrowserView::BrowserView(QWidget* parent)
    : QWidget(parent), m_locationLabel(new QLabel(this)), m_openButton(new QPushButton(tr("Open in Browser"), this))
{
    setObjectName("BrowserView");
    // The page stands in the chart pane's place and gives way as the charts
    // do: a long address does not hold the pane (and so the window) wide.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* layout = new QVBoxLayout(this);
    auto* note = new QLabel(tr("Web pages open in your web browser when you ask for them."), this);
    note->setWordWrap(true);
    m_locationLabel->setObjectName("location");
    m_locationLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_locationLabel->setWordWrap(true);
    m_openButton->setObjectName("openInBrowser");
    m_openButton->setEnabled(false);
    connect(m_openButton, &QPushButton::clicked, this, [this] { OpenInBrowser(); });
    layout->addWidget(note);
    layout->addWidget(m_locationLabel);
    layout->addWidget(m_openButton, 0, Qt::AlignLeft);
    layout->addStretch(1);
}

// The text argument is ignored: no address is loaded from it.
BrowserView::BrowserView(const std::string&, QWidget* parent) : BrowserView(parent) {}

bool BrowserView::Navigate(const std::string& url, const std::string& targetFrame)
{
    // Asked anew for every navigation, so a changed login counts at once; without a provider an
    // empty login is used.
    const WebLogin login = m_login ? m_login() : WebLogin{};
    const NavigationDecision decision = DecideNavigation(m_sites, login, url, targetFrame);
    switch (decision.action) {
    case NavigationDecision::Cancel:
        return false;
    case NavigationDecision::Redirect:
        // The new address goes through the whole decision again, without the caller's target
        // frame, and it alone enters the history.
        return Navigate(decision.url);
    case NavigationDecision::Proceed:
        break;
    }
    // Tested before the history is touched, so a refused address leaves the position and the
    // forward entries as they were.
    if (!IsOpenableUrl(url))
        return false;
    // Drops the entries after the current one, as a new page ends the way forward. With A, B, C
    // and position 0, going to D leaves A, D and position 1; at position -1 the list is emptied
    // first.
    m_history.resize(static_cast<std::size_t>(m_position + 1));
    m_history.push_back(url);
    m_position = static_cast<int>(m_history.size()) - 1;
    ShowLocation();
    return true;
}

void BrowserView::ShowLocation()
{
    const std::string url = GetLocationURL();
    m_locationLabel->setText(QString::fromStdString(url));
    m_openButton->setEnabled(!url.empty());
    if (m_onLocation && !url.empty())
        m_onLocation(url);
}

bool BrowserView::OpenInBrowser()
{
    const std::string url = GetLocationURL();
    return !url.empty() && OpenUrlInBrowser(url);
}

void BrowserView::OnGoBack()
{
    if (!CanGoBack())
        return;
    // Just the position moves: the entry stays for going forward, and the address is not put
    // through DecideNavigation again.
    --m_position;
    ShowLocation();
    OpenInBrowser();
}

void BrowserView::OnGoForward()
{
    if (!CanGoForward())
        return;
    ++m_position;
    ShowLocation();
    OpenInBrowser();
}

void BrowserView::OnRefresh()
{
    OpenInBrowser();
}

void BrowserView::OnGoHome()
{
    // Home is recorded as a new entry, so going back returns to the page left; if Navigate
    // refuses, nothing opens.
    if (m_position >= 0 && Navigate(WebHomeUrl(GetLocationURL())))
        OpenInBrowser();
}

// True means the id belongs to this view, even when there was nowhere to go; false leaves it to
// the caller.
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
    // A negative position means no page yet, and callers take the empty text as that sign.
    return m_position >= 0 ? m_history[static_cast<std::size_t>(m_position)] : std::string();
}
