/*
 * Runs the application's menu commands and the play-to-date question against real Qt dialogs. Each
 * modal dialog blocks its caller, so a zero-delay timer is queued first; it fires inside the
 * dialog's own event loop, notes what is shown and closes it. The file dialog is a scripted
 * service instead, and the last test drives the same picker through a book's playback command.
 */
#include "platform/framework/CommandMap.h"
#include "platform/framework/FileDialogService.h"
#include "platform/framework/Services.h"
#include "shell/QRNDoc.h"
#include "shell_ui/startup/ApplicationCommands.h"
#include "shell_ui/startup/DLG_DateTimePicker.h"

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
        // Queued before Execute, which does not return until the dialog closes. If no dialog
        // opens, title stays empty and the comparison below fails.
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
    EXPECT_TRUE(commands.Execute(ID_SCREEN_CAPTURE_FILE));
    ASSERT_EQ(files.Requests().size(), 1u);
    EXPECT_EQ(files.Requests()[0].title, "Save Screenshot");
}

// Answers the next "Set Date and Time" with `picked` (OK) or Cancel, noting
// the date and time it opened with.
void AnswerDatePicker(std::optional<COleDateTime> picked, COleDateTime& shown, QString& title)
{
    // The timer fires after this function has returned, so picked is copied in, while shown and
    // title must be variables of the caller that outlive the dialog.
    QTimer::singleShot(0, [picked, &shown, &title] {
        auto* picker = dynamic_cast<DLG_DateTimePicker*>(QApplication::activeModalWidget());
        if (!picker)
            return;
        title = picker->windowTitle();
        // Read before the answer overwrites the same field, so shown holds the date the picker
        // opened with.
        shown = picker->m_dateTime;
        if (!picked) {
            picker->reject();
            return;
        }
        picker->m_dateTime = *picked;
        picker->accept();
    });
}

TEST(ApplicationCommands, PlayToDateAsksWithTheDateTimePicker)
{
    QWidget window;
    const COleDateTime current(2024, 3, 5, 10, 30, 0);
    const COleDateTime picked(2023, 11, 2, 14, 15, 0);
    COleDateTime shown;
    QString title;
    AnswerDatePicker(picked, shown, title);
    EXPECT_EQ(PickPlayToDate(&window, current), picked);
    EXPECT_EQ(title, "Set Date and Time");
    EXPECT_EQ(shown, current);

    AnswerDatePicker(std::nullopt, shown, title);
    EXPECT_EQ(PickPlayToDate(&window, current), std::nullopt);

    // The book's "Play to date" command asks with it, showing the book's
    // play-to date; a cancelled question changes nothing.
    QRNDoc book;
    book.m_pickPlayToDate = [&window](const COleDateTime& date) { return PickPlayToDate(&window, date); };
    const COleDateTime before = book.GetPlayToDate().NewYork();
    // Emptied because the earlier questions left the same title here, which would hide a picker
    // that never opened.
    title.clear();
    AnswerDatePicker(std::nullopt, shown, title);
    book.PlaybackCommand(32875);
    EXPECT_EQ(title, "Set Date and Time");
    EXPECT_EQ(shown, before);
    EXPECT_EQ(book.GetPlayToDate().NewYork(), before);
}

} // namespace
