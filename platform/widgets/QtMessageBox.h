// Message boxes shown with QMessageBox: buttons, icon and default button
// from the type bits; Escape and the close box give the box's escape result.
// A button chosen by its letter answers at once.
// System-modal boxes are application-modal here.
#pragma once

#include "platform/framework/MessageBoxService.h"

#include <QMessageBox>

class QtMessageBox : public IMessageBox {
public:
    int Show(const MessageBoxRequest& request) override;

    // Builds the box without showing it (tests drive it).
    static std::unique_ptr<QMessageBox> Build(const MessageBoxRequest& request);
    // The ID* result of a clicked standard button.
    static int ResultOf(QMessageBox::StandardButton button);
};
