/*
 * Turns a file request into a configured QFileDialog and the user's choice into one path. Choose
 * has Build set the dialog up, with the filters from NameFilters, then runs it and passes the
 * first selected file through ApplyDefaultExtension. A cancelled dialog gives no path.
 */
#include "platform/widgets/QtFileDialog.h"

#include "platform/framework/TextCodec.h"
#include "platform/widgets/BoxOwner.h"

QStringList QtFileDialog::NameFilters(const std::string& filter)
{
    QStringList filters;
    for (const FileFilter& f : ParseFileFilter(filter)) {
        QStringList patterns;
        for (const auto& p : f.patterns)
            patterns << ToQString(p);
        // Qt reads the patterns from the parentheses, so they are written anew from the parsed
        // list: "Books" with *.qrn and *.txt becomes "Books (*.qrn *.txt)". Whatever follows a
        // label's first bracket is replaced.
        QString label = ToQString(f.label);
        // Labels usually name their patterns already: "Books (*.qrn)".
        if (!label.contains('('))
            label += " (" + patterns.join(' ') + ")";
        else
            label = label.left(label.indexOf('(')).trimmed() + " (" + patterns.join(' ') + ")";
        filters << label;
    }
    return filters;
}

std::unique_ptr<QFileDialog> QtFileDialog::Build(const FileDialogRequest& request)
{
    auto dialog = std::make_unique<QFileDialog>(BoxOwner(request.owner), ToQString(request.title));
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // A save, or an open that may name a new file, must accept a name that does not exist yet.
    dialog->setFileMode(request.save || !request.mustExist ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog->setOption(QFileDialog::DontConfirmOverwrite, !request.promptOverwrite);
    const QStringList filters = NameFilters(request.filter);
    if (!filters.isEmpty())
        dialog->setNameFilters(filters);
    if (!request.defaultExtension.empty())
        dialog->setDefaultSuffix(ToQString(request.defaultExtension));
    if (!request.initialPath.empty()) {
        const QFileInfo initial(ToQString(request.initialPath));
        if (initial.isDir()) {
            dialog->setDirectory(initial.absoluteFilePath());
        } else {
            // A path that is no existing directory counts as a file: /a/b.qrn opens /a and names
            // b.qrn.
            dialog->setDirectory(initial.absolutePath());
            dialog->selectFile(initial.fileName());
        }
    }
    return dialog;
}

std::optional<std::string> QtFileDialog::Choose(const FileDialogRequest& request)
{
    auto dialog = Build(request);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    return ApplyDefaultExtension(ToStdString(dialog->selectedFiles().first()), request.defaultExtension);
}
