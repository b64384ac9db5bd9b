// The faces the program draws with, whatever face the system offers as its
// default. Books and the program's own code name the classic faces ("Arial",
// "Times New Roman", "Courier New", "Georgia", "MS Shell Dlg 2"); each is
// drawn with a free face the program names itself, and the windows use the
// program's own face and size. scripts/setup.sh installs every one of them
// (fonts-dejavu-core, fonts-liberation).
//
// Where a face the program names is missing, the nearest face the system
// offers is used instead; every layout measures the face it is given, so
// nothing depends on one face's widths.
#pragma once

#include <QFont>
#include <QString>

#include <functional>
#include <vector>

namespace gdi {

// The face of the program's windows (dialogs, pages, lists, menus, bars),
// at this size in points; where it is missing, the first of the faces after
// it that is installed, else the system's default face.
inline constexpr char kUiFace[] = "DejaVu Sans";
inline constexpr char kUiFallbackFace[] = "Liberation Sans";
inline constexpr int kUiPointSize = 9;

// A face a book or the code asks for, and the face the program draws it with.
struct FaceChoice {
    const char* asked;
    const char* family;
};
const std::vector<FaceChoice>& ProgramFaceChoices();

// Whether a face family is installed (QFontDatabase by default; tests give
// their own).
using FaceInstalled = std::function<bool(const QString& family)>;

// The face of the windows for what `installed` reports.
QString UiFamily(const FaceInstalled& installed);
QString UiFamily();

// The family the program draws a face asked for by name: the program's own
// face for the names it chooses a face for (the windows' face for the dialog
// faces) when that is installed, otherwise the name as it was asked (the
// system then gives its nearest face).
QString ProgramFamily(const QString& asked);

// The windows' face at its size: the application's font, set right after
// the application object is made (QApplication::setFont, which also replaces
// the faces a desktop theme gives menus and bars).
QFont ProgramUiFont();

} // namespace gdi
