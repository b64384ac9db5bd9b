/*
 * Opens each small window as a dialog on the stack, so it is gone when its function returns.
 * AddApplicationCommands ties command ids to these functions; the date picker is not among them
 * and is called directly for its result.
 */
#include "shell_ui/startup/ApplicationCommands.h"

#include "platform/framework/CommandMap.h"
#include "shell/QRN.h"
#include "shell_ui/startup/CAboutDlg.h"
#include "shell_ui/startup/DLG_DateTimePicker.h"
#include "shell_ui/startup/DLG_EULA.h"
#include "shell_ui/startup/DLG_TechSupport.h"
#include "shell_ui/startup/ScreenCapture.h"

#include <QWidget>

void ShowAboutBox(QWidget* window)
{
    CAboutDlg about(window);
    about.exec();
}

void ShowLicenceAgreement(QWidget* window)
{
    DLG_EULA agreement(true, window);
    agreement.exec();
}

void ShowTechSupport(QWidget* window)
{
    DLG_TechSupport support(window);
    support.exec();
}

std::optional<COleDateTime> PickPlayToDate(QWidget* window, const COleDateTime& current)
{
    DLG_DateTimePicker picker(window);
    // Set before exec so that the dialog starts from it; the same member is read back, but only
    // after acceptance.
    picker.m_dateTime = current;
    if (picker.exec() != QDialog::Accepted)
        return std::nullopt;
    return picker.m_dateTime;
}

void SaveWindowCapture(QWidget* window)
{
    ScreenCapture::SavePicture(window, ScreenCapture::CaptureWindow(window), QRNApp::GetServerTime());
}

void AddApplicationCommands(CommandMap& commands, QWidget* window)
{
    // The handlers hold the bare pointer, so the window must live as long as these commands can be
    // run.
    commands.On(ID_APP_ABOUT, [window] { ShowAboutBox(window); });
    commands.On(ID_VIEW_EULA, [window] { ShowLicenceAgreement(window); });
    commands.On(ID_LIVE_TECH_SUPPORT, [window] { ShowTechSupport(window); });
    commands.On(ID_SCREEN_CAPTURE_FILE, [window] { SaveWindowCapture(window); });
}
