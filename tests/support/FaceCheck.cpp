/*
 * Asks Qt which font family it really gives for each family the program draws with, and turns the
 * first difference into one line of text for a test to show. ProgramFacesMismatch walks the list
 * of families, FaceMismatch compares a name with what GivenFace reports, and the fixed table
 * supplies the package to install. Qt's font lookup needs a QGuiApplication, so one must exist
 * before these checks run.
 */
#include "tests/support/FaceCheck.h"

#include "platform/gdi/ProgramFaces.h"

#include <QFont>
#include <QFontInfo>

#include <algorithm>

namespace qrn::test {

const std::vector<FacePackage>& ProgramFacePackages()
{
    static const std::vector<FacePackage> packages{
        {"DejaVu Sans", "fonts-dejavu-core"},     {"DejaVu Serif", "fonts-dejavu-core"},
        {"Liberation Sans", "fonts-liberation"},  {"Liberation Serif", "fonts-liberation"},
        {"Liberation Mono", "fonts-liberation"},
    };
    return packages;
}

std::vector<std::string> ProgramFaceFamilies()
{
    std::vector<std::string> families{gdi::kUiFace};
    // Several choices may share a family, so the search keeps one entry of each, in first-seen
    // order with the windows' face in front.
    for (const gdi::FaceChoice& choice : gdi::ProgramFaceChoices())
        if (std::find(families.begin(), families.end(), choice.family) == families.end())
            families.push_back(choice.family);
    return families;
}

std::string GivenFace(const std::string& family)
{
    // QFont keeps the name asked for; QFontInfo reports the family that was matched, which is what
    // reveals a substitute.
    return QFontInfo(QFont(QString::fromStdString(family))).family().toStdString();
}

std::string FaceMismatch(const std::string& family)
{
    const std::string given = GivenFace(family);
    if (given == family)
        return {};
    std::string package = "no package named in tests/support/FaceCheck.cpp";
    for (const FacePackage& face : ProgramFacePackages())
        if (family == face.family)
            package = std::string("the package ") + face.package;
    return "made with the face " + family + ", but this machine gives " + given + " for it; " + family +
           " comes with " + package + " (bash scripts/setup.sh --tests installs it)";
}

std::string ProgramFacesMismatch()
{
    for (const std::string& family : ProgramFaceFamilies())
        if (std::string line = FaceMismatch(family); !line.empty())
            return line;
    return {};
}

} // namespace qrn::test
