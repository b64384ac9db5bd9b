// The web window. The program has no web engine of its own: the window shows
// the address of the page it was sent to, after its navigation filter (maker
// links become the logged-on visit, foreign links for a new window are
// refused), and hands the page to the user's web browser only when the user
// asks: with the window's "Open in Browser" button or its own commands (Back,
// Next, Refresh, Home). Being sent to a page opens nothing by itself. It keeps
// the history its Back, Next and Home commands walk.
#pragma once

#include "shell_ui/startup/WebNavigationPolicy.h"

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QLabel;
class QPushButton;

class BrowserView : public QWidget {
    Q_OBJECT
public:
    // Commands of the web toolbar.
    static constexpr int ID_GO_BACK = 1306;
    static constexpr int ID_GO_FORWARD = 1307;
    static constexpr int ID_STOP = 1308;
    static constexpr int ID_REFRESH = 1309;
    static constexpr int ID_GO_HOME = 1310;

    explicit BrowserView(QWidget* parent = nullptr);
    // The address is taken by the later Navigate.
    explicit BrowserView(const std::string& url, QWidget* parent = nullptr);

    // Who is logged on (asked at every navigation) and where reached
    // locations are reported (the book keeps the last one).
    void SetLoginSource(std::function<WebLogin()> source) { m_login = std::move(source); }
    void SetLocationListener(std::function<void(const std::string&)> listener) { m_onLocation = std::move(listener); }
    void SetSites(const WebSites& sites) { m_sites = sites; }

    // A navigation asked for by the program or by a followed link: the page
    // becomes the window's location, shown and reported, and opens nowhere.
    // False when the filter refused it or it is no web address.
    bool Navigate(const std::string& url, const std::string& targetFrame = {});
    // The location in the user's web browser (the button); false when there
    // is none or the browser could not be started.
    bool OpenInBrowser();
    // A window the page asks for is never opened.
    bool OnNewWindow2() const { return true; }

    void OnGoBack();
    void OnGoForward();
    void OnStop() {}
    void OnRefresh();
    void OnGoHome();
    // Runs one of the five commands; false for another id.
    bool OnCommand(int id);

    std::string GetLocationURL() const;
    bool CanGoBack() const { return m_position > 0; }
    bool CanGoForward() const { return m_position + 1 < static_cast<int>(m_history.size()); }
    QLabel* LocationLabel() const { return m_locationLabel; }
    QPushButton* OpenButton() const { return m_openButton; }

private:
    void ShowLocation();

    WebSites m_sites = GetWebSites();
    std::function<WebLogin()> m_login;
    std::function<void(const std::string&)> m_onLocation;
    std::vector<std::string> m_history;
    int m_position = -1;
    QLabel* m_locationLabel;
    QPushButton* m_openButton;
};
