/*
 * Builds the text of a recent-file entry by shortening the path first and escaping it afterwards,
 * so that doubled '&' signs do not count towards the length.
 */
#include "shell_ui/frame/RecentFileMenu.h"

#include "platform/framework/TextCodec.h"

#include <QStringList>

namespace recentmenu {

QString ShortenedPath(const QString& path, int maxLength)
{
    if (path.size() <= maxLength)
        return path;
    QStringList parts = path.split('/');
    const QString name = parts.takeLast();
    // The root: "/" and the first folder of an absolute path, else the first part.
    const bool absolute = path.startsWith('/');
    if (absolute && !parts.isEmpty())
        parts.removeFirst();
    if (parts.isEmpty())
        return name;
    const QString root = (absolute ? QStringLiteral("/") : QString()) + parts.takeFirst() + QStringLiteral("/...");
    QString tail = QStringLiteral("/") + name;
    // The name alone is returned even when it is longer than maxLength.
    if (root.size() + tail.size() > maxLength)
        return name;
    // Adds folders from the right while they fit: "/home/ann/books/2024/q1.txt" with limit 22
    // gives "/home/.../2024/q1.txt" (21), as "/books" would make 27.
    while (!parts.isEmpty()) {
        const QString longer = QStringLiteral("/") + parts.last() + tail;
        if (root.size() + longer.size() > maxLength)
            break;
        tail = longer;
        parts.removeLast();
    }
    return parts.isEmpty() ? path : root + tail;
}

QString EntryText(int index, const std::string& path)
{
    QString shown = ShortenedPath(ToQString(path));
    shown.replace('&', QStringLiteral("&&"));
    // The path goes in last, so a "%1" inside it is not replaced.
    return QStringLiteral("&%1 %2").arg(index + 1).arg(shown);
}

std::string MissingFileText(const std::string& path)
{
    return path + "\nCannot find this file.\nPlease verify that the correct path and file name are given.";
}

} // namespace recentmenu
