/*
 * Runs openbox as a child process for as long as the object lives: the constructor starts it on
 * the given display and waits, and the destructor asks it to end before killing it.
 */
#include "tests/whole/WindowManager.h"

#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>

namespace qrn::test {

namespace {

// How long the manager takes to take over the display's windows once started.
constexpr unsigned long kTakeOverMs = 1500;
constexpr int kStartMs = 5000;
constexpr int kEndMs = 5000;
constexpr int kKilledMs = 2000;

} // namespace

WindowManager::WindowManager(const QString& display)
{
    const QString program = QStandardPaths::findExecutable("openbox");
    if (program.isEmpty())
        return;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", display);
    m_process.setProcessEnvironment(environment);
    m_process.start(program, {"--sm-disable"});
    if (m_process.waitForStarted(kStartMs))
        QThread::msleep(kTakeOverMs);
}

WindowManager::~WindowManager()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(kEndMs))
        m_process.kill();
    // After a kill this waits until the child is gone; when it has already ended, the call returns
    // at once.
    m_process.waitForFinished(kKilledMs);
}

} // namespace qrn::test
