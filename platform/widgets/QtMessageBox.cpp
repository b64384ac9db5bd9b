/*
 * Maps the Win32 message box bits onto a QMessageBox and its answer back to an ID* result. Show
 * runs the box that Build made and translates the clicked button with ResultOf. Build takes the
 * button set, the icon and the default button from the type bits, and asks MessageBoxEscapeResult
 * which button Escape stands for. The same function gives the result in Show when no button was
 * recorded.
 */
#include "platform/widgets/QtMessageBox.h"

#include "platform/framework/TextCodec.h"
#include "platform/widgets/BoxOwner.h"
#include "platform/widgets/ImmediateButtonClicks.h"

#include <QAbstractButton>
#include <QPushButton>

#include <vector>

namespace {

// The order matters: Build counts the default button's index in it, whatever order Qt lays the
// buttons out in. An unknown type gets a lone Ok.
std::vector<QMessageBox::StandardButton> ButtonsOf(UINT type)
{
    using B = QMessageBox::StandardButton;
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {B::Ok, B::Cancel};
    case MB_ABORTRETRYIGNORE: return {B::Abort, B::Retry, B::Ignore};
    case MB_YESNOCANCEL: return {B::Yes, B::No, B::Cancel};
    case MB_YESNO: return {B::Yes, B::No};
    case MB_RETRYCANCEL: return {B::Retry, B::Cancel};
    case MB_CANCELTRYCONTINUE: return {B::Cancel, B::Retry, B::Ignore};
    default: return {B::Ok};
    }
}

QMessageBox::Icon IconOf(UINT type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONASTERISK: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

QMessageBox::StandardButton EscapeButtonOf(UINT type)
{
    switch (MessageBoxEscapeResult(type)) {
    case IDCANCEL: return QMessageBox::Cancel;
    case IDIGNORE: return QMessageBox::Ignore;
    case IDNO: return QMessageBox::No;
    default: return QMessageBox::Ok;
    }
}

} // namespace

int QtMessageBox::ResultOf(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Ok: return IDOK;
    case QMessageBox::Cancel: return IDCANCEL;
    case QMessageBox::Abort: return IDABORT;
    case QMessageBox::Retry: return IDRETRY;
    case QMessageBox::Ignore: return IDIGNORE;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    case QMessageBox::Help: return IDHELP;
    default: return IDCANCEL;
    }
}

std::unique_ptr<QMessageBox> QtMessageBox::Build(const MessageBoxRequest& request)
{
    // Placed over its owner, or over the window the user works in.
    auto box = std::make_unique<QMessageBox>(BoxOwner(request.owner));
    box->setWindowTitle(ToQString(MessageBoxCaption(request.caption)));
    box->setText(ToQString(request.text));
    // Otherwise Qt would guess the format, and a text that looks like HTML would lose its tags.
    box->setTextFormat(Qt::PlainText);
    // A text can be selected and copied (an address to open by hand).
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    box->setIcon(IconOf(request.type));
    box->setWindowModality(Qt::ApplicationModal);
    const auto buttons = ButtonsOf(request.type);
    for (auto b : buttons)
        box->addButton(b);
    // The default button's number starts at bit 8: MB_DEFBUTTON2 is 0x100 and gives index 1. An
    // index past the buttons, such as 3 with Yes and No, falls back to the first.
    const std::size_t defaultIndex = (request.type & MB_DEFMASK) >> 8;
    box->setDefaultButton(buttons[defaultIndex < buttons.size() ? defaultIndex : 0]);
    box->setEscapeButton(box->button(EscapeButtonOf(request.type)));
    // After the addButton loop, since Install walks the buttons present now.
    ImmediateButtonClicks::Install(*box);
    return box;
}

int QtMessageBox::Show(const MessageBoxRequest& request)
{
    auto box = Build(request);
    box->exec();
    QAbstractButton* clicked = box->clickedButton();
    if (!clicked)
        return MessageBoxEscapeResult(request.type);
    return ResultOf(box->standardButton(clicked));
}
