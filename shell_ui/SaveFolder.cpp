/*
 * Picks the starting folder for save dialogs, with a separate setting for each kind of file. A
 * remembered folder is checked again on every request, so one that was deleted or unmounted falls
 * back to the system's folder without an error.
 */
#include "shell_ui/SaveFolder.h"

#include "foundation/PreferenceStore.h"

#include <QDir>
#include <QStandardPaths>

#include <filesystem>

namespace {

const char* Key(SaveKind kind)
{
    return kind == SaveKind::Screenshot ? "LAST_SCREENSHOT_FOLDER" : "LAST_EXPORT_FOLDER";
}

bool IsFolder(const std::string& path)
{
    std::error_code error;
    // A relative path would depend on the working folder, so it is refused. The error_code
    // overload returns false where the other would throw, for instance on an unreadable parent.
    return !path.empty() && std::filesystem::path(path).is_absolute() && std::filesystem::is_directory(path, error);
}

// The user's folder for the kind, when the system names one that exists.
std::string UsersFolder(SaveKind kind)
{
    const auto location =
        kind == SaveKind::Screenshot ? QStandardPaths::PicturesLocation : QStandardPaths::DocumentsLocation;
    for (const QString& folder : QStandardPaths::standardLocations(location))
        if (IsFolder(folder.toStdString()))
            return folder.toStdString();
    return QDir::homePath().toStdString();
}

} // namespace

std::string SaveFolder::For(SaveKind kind)
{
    std::string last;
    if (GetPrefString(Key(kind), last) && IsFolder(last))
        return last;
    return UsersFolder(kind);
}

std::string SaveFolder::Proposed(SaveKind kind, const std::string& fileName)
{
    return For(kind) + "/" + fileName;
}

void SaveFolder::Remember(SaveKind kind, const std::string& chosenPath)
{
    // "/home/u/pics/a.png" stores "/home/u/pics"; a bare "a.png" has an empty parent, so the
    // earlier setting stays.
    const std::string folder = std::filesystem::path(chosenPath).parent_path().string();
    if (IsFolder(folder))
        SetPrefString(Key(kind), folder);
}
