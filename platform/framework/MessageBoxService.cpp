/*
 * Maps message-box types to close results, supplies the fallback caption and forwards requests to
 * the installed service.
 */
#include "platform/framework/MessageBoxService.h"

#include "platform/framework/Services.h"

int MessageBoxEscapeResult(UINT type)
{
    // The mask drops icon, default-button and modality bits: MB_YESNO with MB_ICONQUESTION is
    // 0x24, becomes 0x04 and gives IDNO.
    switch (type & MB_TYPEMASK) {
    case MB_OK:
        return IDOK;
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL:
    case MB_CANCELTRYCONTINUE:
        return IDCANCEL;
    case MB_ABORTRETRYIGNORE:
        return IDIGNORE;
    case MB_YESNO:
        return IDNO;
    default:
        return IDOK;
    }
}

std::string MessageBoxCaption(const std::string& caption)
{
    return caption.empty() ? std::string("Error") : caption;
}

int MessageBox(const std::string& text, const std::string& caption, UINT type, QWidget* owner)
{
    return Services::MessageBox().Show(MessageBoxRequest{text, caption, type, owner});
}
