/*
 * Runs application commands through the command map and checks what the user would see. Dialog
 * commands block while their dialog is open, so each answer is queued before the command starts;
 * the screen capture gets a scripted file dialog instead.
 */
#include "platform/framework/CommandMap.h"
#include "platform/framework/FileDialogService.h"
#include "platform/framework/Services.h"
#include "shell/ui/startup/ApplicationCommands.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

namespace {

TEST(ApplicationCommands, TheHelpCommandsOpenTheirDialogsAndTheCaptureSaves)
{
    QWidget window;
    window.resize(50, 40);
    CommandMap commands;
    AddApplicationCommands(commands, &window);
    for (UINT id : {ID_APP_ABOUT, ID_VIEW_EULA, ID_LIVE_TECH_SUPPORT, ID_SCREEN_CAPTURE_FILE})
        EXPECT_TRUE(commands.HasCommand(id)) << id;

    for (UINT id : {ID_APP_ABOUT, ID_VIEW_EULA}) {
        QString title;
        // Execute returns only after the dialog closes, so this zero timer must be queued first;
        // the dialog's own event loop then fires it, reads the title and closes the dialog.
        QTimer::singleShot(0, [&] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                title = dialog->windowTitle();
                dialog->reject();
            }
        });
        EXPECT_TRUE(commands.Execute(id));
        EXPECT_EQ(title, id == ID_APP_ABOUT ? "About QRN" : "EULA");
    }

    ScriptedFileDialog files; // cancels
    ScopedService<IFileDialog> installed(files);
    // Cancelling still counts as an executed command.
    EXPECT_TRUE(commands.Execute(ID_SCREEN_CAPTURE_FILE));
    ASSERT_EQ(files.Requests().size(), 1u);
    EXPECT_EQ(files.Requests()[0].title, "Save Screenshot");
}

} // namespace
