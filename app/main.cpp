#include "app/StartupHost.h"
#include "foundation/DataFolder.h"
#include "platform/core/FileUtil.h"
#include "platform/core/LargeBlocks.h"
#include "platform/core/ProfileIni.h"
#include "platform/framework/MessageTarget.h"
#include "platform/gdi/ProgramFaces.h"
#include "platform/widgets/EmptyPasteFilter.h"
#include "platform/widgets/QtServices.h"
#include "platform/widgets/UnfocusedWheelFilter.h"
#include "platform/widgets/WindowsInsideScreen.h"
#include "resources/ProgramResources.h"
#include "shell/QRN.h"
#include "shell/RegisteredMessages.h"
#include "shell_ui/MainFrm.h"
#include "shell_ui/startup/QRNStartup.h"

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>

#include <csignal>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

int g_quitPipe[2] = {-1, -1};
bool g_quitRequested = false;

void OnQuitSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_quitPipe[0], &byte, 1);
}

// Before the message loop runs, a dialog of the start-up is open: it is
// cancelled, which ends the start-up; afterwards the message loop ends.
void Quit()
{
    g_quitRequested = true;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible())
            dialog->reject();
    QCoreApplication::quit();
}

// SIGTERM and SIGINT end the program as closing its window does: the start-up
// or the message loop ends and the exit steps run (the data clients stopped,
// the exit logged).
void QuitOnSignals(QApplication& app)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_quitPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_quitPipe[1], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] { Quit(); });
    struct sigaction action = {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

} // namespace

int main(int argc, char** argv)
{
    // Large answers are read on worker threads: their memory goes back to
    // the system when they are let go of, whichever thread does it.
    qrn::GiveLargeBlocksPagesOfTheirOwn();
    QApplication app(argc, argv);
    // Preferences are read many times a second (the menus' and toolbars'
    // states at every tick): the settings files are watched for changes
    // instead of being looked at on disk at every read.
    WatchProfileFilesForChanges(true);
    // The program's own face, whatever the desktop's default.
    QApplication::setFont(gdi::ProgramUiFont());
    // Combo boxes, spin boxes and sliders take the wheel only with the focus,
    // so scrolling a page or a dialog never changes a setting by the way.
    InstallUnfocusedWheelFilter();
    // Every window and dialog shows inside the screen, however small the
    // screen or large the scale.
    InstallWindowsInsideScreen();
    // The paste key in an edit with no text on the clipboard leaves the
    // edit's text as it is.
    InstallEmptyPasteFilter();
    // Saves killed part-way leave their temporary files; the files they were
    // replacing are whole, so the leftovers go.
    qrn::RemoveLeftoverTemporaryFiles(GetDataFolder());
    InstallQtServices("QRNKV");
    // Pictures and sounds asked for by number (the corner sound among them)
    // are found from the first moment on.
    LoadProgramResources();
    QuitOnSignals(app);
    QRNApp qrnApp;
    StartupHost host(qrnApp);
    QRNStartup startup(host, GetDataFolder());
    host.m_showHowToVideo = [&startup] { startup.ShowHowToVideo(); };
    const std::vector<std::string> arguments(argv, argv + argc);
    int result = 0;
    if (startup.InitInstance(arguments, result)) {
        // The last book is reopened once the main window runs.
        MainFrame* frame = host.Frame();
        frame->m_reopenLastBook = [&startup] { startup.ReopenLastBook(); };
        MessageTarget* mainWindow = frame->GetMessageTarget();
        const UINT reopen = RegisteredMessageId(RegisteredMessage::CheckRememberLastBook);
        if (!mainWindow->HasHandler(reopen))
            mainWindow->SetHandler(reopen, [&startup](Message&) -> LRESULT {
                startup.ReopenLastBook();
                return 0;
            });
        PostMessage(mainWindow->Handle(), reopen, 0, 0);
        if (!g_quitRequested)
            result = app.exec();
    }
    startup.ExitInstance();
    return result;
}
