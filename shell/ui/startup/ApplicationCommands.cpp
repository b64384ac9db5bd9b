/*
 * Registers the handlers of four application commands: three open a modal dialog and one saves a
 * picture of the window. The handlers hold the plain window pointer, so the window must outlive
 * the registered commands.
 */
#include "shell/ui/startup/ApplicationCommands.h"

#include "platform/framework/CommandMap.h"
#include "shell/ui/startup/CAboutDlg.h"
#include "shell/ui/startup/DLG_EULA.h"
#include "shell/ui/startup/DLG_TechSupport.h"
#include "shell/ui/startup/ScreenCapture.h"

#include <QWidget>

void AddApplicationCommands(CommandMap& commands, QWidget* window)
{
    commands.On(ID_APP_ABOUT, [window] {
        // The dialog can live on the stack because exec returns only after it has closed.
        CAboutDlg about(window);
        about.exec();
    });
    commands.On(ID_VIEW_EULA, [window] {
        DLG_EULA agreement(true, window);
        agreement.exec();
    });
    commands.On(ID_LIVE_TECH_SUPPORT, [window] {
        DLG_TechSupport support(window);
        support.exec();
    });
    // Without the system's snipping tool, the toolbar's capture saves the
    // window as Print Screen does.
    commands.On(ID_SCREEN_CAPTURE_FILE, [window] {
        // Arguments are evaluated before the call, so the picture is taken before SavePicture
        // begins.
        ScreenCapture::SavePicture(window, ScreenCapture::CaptureWindow(window), CurrentServerTime());
    });
}
