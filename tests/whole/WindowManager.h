// A window manager (openbox) for a test's private X server, when one is
// installed: with it the program's windows have frames (a title bar and
// borders) that the window system places, as on a user's desktop. Xvfb alone
// has none.
#pragma once

#include <QProcess>
#include <QString>

namespace qrn::test {

class WindowManager {
public:
    // Starts the manager on the display (e.g. ":99"); nothing when none is installed.
    explicit WindowManager(const QString& display);
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    bool Running() const { return m_process.state() == QProcess::Running; }

private:
    QProcess m_process;
};

} // namespace qrn::test
