/*
 * Checks message boxes described by Windows type bits and shown with QMessageBox. Build turns a
 * request of text, caption, type and owner into a box that can be examined without being shown,
 * while Show opens it, blocks until it is answered and returns the Windows result. Because Show
 * blocks, the tests that call it arrange their answer beforehand with WhenBoxOpens, which acts
 * from inside the box's own event loop. The other tests examine the built box or send it events
 * directly.
 */
#include "platform/widgets/QtMessageBox.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QShortcutEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Acts on the box once it is open.
void WhenBoxOpens(std::function<void(QMessageBox*)> act)
{
    // A timer of zero fires when an event loop next runs, which is the loop of the box once Show
    // has been called. If no box is active by then, the function arms itself again. The action is
    // captured by value because this function returns before the timer fires.
    QTimer::singleShot(0, [act] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            WhenBoxOpens(act);
            return;
        }
        act(box);
    });
}

} // namespace

TEST(QtMessageBox, ButtonsIconAndDefaultFollowTheTypeBits)
{
    struct Case {
        UINT type;
        std::vector<QMessageBox::StandardButton> buttons;
        QMessageBox::StandardButton defaultButton;
        QMessageBox::Icon icon;
    };
    // The default bits count positions, so MB_DEFBUTTON2 in a Yes/No box means No. MB_DEFBUTTON4
    // goes past the two buttons of its box, and the first one becomes the default.
    const Case cases[] = {
        {MB_OK | MB_ICONINFORMATION, {QMessageBox::Ok}, QMessageBox::Ok, QMessageBox::Information},
        {MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2, {QMessageBox::Yes, QMessageBox::No}, QMessageBox::No,
         QMessageBox::Warning},
        {MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON3, {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel},
         QMessageBox::Cancel, QMessageBox::Question},
        {MB_RETRYCANCEL | MB_ICONHAND, {QMessageBox::Retry, QMessageBox::Cancel}, QMessageBox::Retry,
         QMessageBox::Critical},
        {MB_OKCANCEL | MB_DEFBUTTON4, {QMessageBox::Ok, QMessageBox::Cancel}, QMessageBox::Ok, QMessageBox::NoIcon},
    };
    for (const auto& c : cases) {
        auto box = QtMessageBox::Build({"text", "", c.type, nullptr});
        // The request has an empty caption, for which the title is "Error".
        EXPECT_EQ(box->windowTitle(), "Error");
        // The number of buttons together with the lookups below leaves no room for an extra or a
        // missing one.
        EXPECT_EQ(box->buttons().size(), qsizetype(c.buttons.size())) << std::hex << c.type;
        for (auto b : c.buttons)
            EXPECT_NE(box->button(b), nullptr) << std::hex << c.type;
        EXPECT_EQ(box->defaultButton(), box->button(c.defaultButton)) << std::hex << c.type;
        EXPECT_EQ(box->icon(), c.icon) << std::hex << c.type;
    }
}

TEST(QtMessageBox, ChosenButtonIsReturned)
{
    QtMessageBox boxes;
    QString shownText;
    WhenBoxOpens([&](QMessageBox* box) {
        // Copied while the box is open, since the test has no hold on it after Show returns.
        shownText = box->text();
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(boxes.Show({"Would you like to reconnect now?", "Lost Connection", MB_YESNO, nullptr}), IDNO);
    EXPECT_EQ(shownText, "Would you like to reconnect now?");
}

TEST(QtMessageBox, EscapeGivesTheEscapeResult)
{
    QtMessageBox boxes;
    WhenBoxOpens([](QMessageBox* box) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(box, &escape);
    });
    // With a Cancel button present Escape means Cancel; a box with OK alone, tried below, answers
    // OK.
    EXPECT_EQ(boxes.Show({"text", "caption", MB_YESNOCANCEL, nullptr}), IDCANCEL);
    WhenBoxOpens([](QMessageBox* box) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(box, &escape);
    });
    EXPECT_EQ(boxes.Show({"text", "caption", MB_OK, nullptr}), IDOK);
}

// Alt and a button's letter, or the letter alone, answer at once: no event
// loop runs between the key and the answer.
TEST(QtMessageBox, AButtonChosenByItsLetterAnswersAtOnce)
{
    struct Case {
        Qt::KeyboardModifier modifier;
        QMessageBox::StandardButton chosen;
    };
    for (const Case c : {Case{Qt::AltModifier, QMessageBox::No}, Case{Qt::AltModifier, QMessageBox::Yes},
                         Case{Qt::NoModifier, QMessageBox::No}, Case{Qt::NoModifier, QMessageBox::Yes}}) {
        // The box is built but not shown, so no loop runs and the choice must be made by the time
        // sendEvent returns.
        auto box = QtMessageBox::Build({"Save changes?", "QRN KV", MB_YESNOCANCEL, nullptr});
        QAbstractButton* button = box->button(c.chosen);
        // The letter is read from the button's own shortcut. It has to exist, because its first
        // key is taken on the next line.
        ASSERT_FALSE(button->shortcut().isEmpty()) << button->text().toStdString();
        const QKeyCombination letter = button->shortcut()[0];
        if (c.modifier == Qt::AltModifier) {
            // With Alt the button itself gets the event that Qt sends for an activated shortcut;
            // the letter alone goes to the box, which has to find the button.
            QShortcutEvent shortcut(button->shortcut(), 0);
            QApplication::sendEvent(button, &shortcut);
        } else {
            // The text is in lower case, as a letter typed without Shift gives it.
            QKeyEvent key(QEvent::KeyPress, letter.key(), Qt::NoModifier, QString(QChar(letter.key())).toLower());
            QApplication::sendEvent(box.get(), &key);
        }
        EXPECT_EQ(box->clickedButton(), button) << button->text().toStdString() << " " << c.modifier;
    }
}

TEST(QtMessageBox, TextBytesThatAreNotUtf8ShowAsWindows1252)
{
    // A lone E9 is an unfinished sequence in UTF-8, and 93 and 94 cannot begin one, so both
    // strings fail as UTF-8. In Windows-1252 they are an accented e and a pair of curly quotes.
    auto box = QtMessageBox::Build({"Caf\xE9", "\x93Quoted\x94", MB_OK, nullptr});
    EXPECT_EQ(box->text(), QString::fromUtf8("Café"));
    EXPECT_EQ(box->windowTitle(), QString::fromUtf8("“Quoted”"));
}

// A question asked without naming its window (as the book asks whether to
// save its changes) comes up over the program's window, wherever that
// stands, not in the middle of the screen.
TEST(QtMessageBox, ABoxWithoutAnOwnerComesUpOverTheMainWindow)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QMainWindow frame;
    frame.setGeometry(screen.left() + 40, screen.top() + 40, 360, 260);
    frame.show();
    const QPoint frameCentre = frame.frameGeometry().center();
    // If the window stood near the middle, a box centred on the screen would pass as well, and the
    // test would tell nothing.
    ASSERT_GT((frameCentre - screen.center()).manhattanLength(), 150) << "the window must stand off centre";
    QPoint boxCentre;
    WhenBoxOpens([&](QMessageBox* box) {
        // The position is read while the box is open. Rejecting it then ends Show with IDCANCEL.
        boxCentre = box->frameGeometry().center();
        box->reject();
    });
    QtMessageBox boxes;
    EXPECT_EQ(boxes.Show({"Save changes to Book1?", "QRN KV", MB_YESNOCANCEL | MB_ICONEXCLAMATION, nullptr}),
              IDCANCEL);
    // The limit is on the horizontal and vertical distance added together and leaves a few pixels
    // for rounding.
    EXPECT_LE((boxCentre - frameCentre).manhattanLength(), 4)
        << "box centred at " << boxCentre.x() << "," << boxCentre.y() << ", window at " << frameCentre.x() << ","
        << frameCentre.y();
}
