#include "platform/gdi/ProgramFaces.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>

#include <cstring>
#include <utility>

namespace gdi {

const std::vector<FaceChoice>& ProgramFaceChoices()
{
    // The Liberation faces keep the widths of the faces books name; the
    // dialog faces are the windows' own.
    static const std::vector<FaceChoice> choices{
        {"Arial", "Liberation Sans"},  {"Times New Roman", "Liberation Serif"}, {"Courier New", "Liberation Mono"},
        {"Georgia", "DejaVu Serif"},   {"MS Shell Dlg 2", kUiFace},            {"MS Shell Dlg", kUiFace},
    };
    return choices;
}

namespace {

bool Installed(const QString& family)
{
    return QFontDatabase::hasFamily(family);
}

// Each face the program chooses, resolved once against the installed faces.
std::vector<std::pair<QString, QString>> ResolveChoices()
{
    std::vector<std::pair<QString, QString>> resolved;
    const QString ui = UiFamily();
    for (const FaceChoice& choice : ProgramFaceChoices()) {
        const QString family = QString::fromLatin1(choice.family);
        if (std::strcmp(choice.family, kUiFace) == 0)
            resolved.emplace_back(choice.asked, ui);
        else if (Installed(family))
            resolved.emplace_back(choice.asked, family);
    }
    return resolved;
}

} // namespace

QString UiFamily(const FaceInstalled& installed)
{
    for (const char* face : {kUiFace, kUiFallbackFace})
        if (installed(QString::fromLatin1(face)))
            return QString::fromLatin1(face);
    return QFontInfo(QFont()).family();
}

QString UiFamily()
{
    return UiFamily(Installed);
}

QString ProgramFamily(const QString& asked)
{
    // The installed faces are known once the application runs.
    if (!qGuiApp)
        return asked;
    static const std::vector<std::pair<QString, QString>> resolved = ResolveChoices();
    for (const auto& [name, family] : resolved)
        if (asked.compare(name, Qt::CaseInsensitive) == 0)
            return family;
    return asked;
}

QFont ProgramUiFont()
{
    QFont font(UiFamily());
    font.setPointSize(kUiPointSize);
    return font;
}

} // namespace gdi
