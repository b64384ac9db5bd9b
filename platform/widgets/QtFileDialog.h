// File open and save dialogs shown with QFileDialog (Qt's own dialog, the
// same on every desktop and under the headless platform).
#pragma once

#include "platform/framework/FileDialogService.h"

#include <QFileDialog>

#include <memory>

class QtFileDialog : public IFileDialog {
public:
    std::optional<std::string> Choose(const FileDialogRequest& request) override;

    // Builds the dialog without showing it (tests drive it).
    static std::unique_ptr<QFileDialog> Build(const FileDialogRequest& request);
    // Qt's form of a "label|patterns|..." filter.
    static QStringList NameFilters(const std::string& filter);
};
