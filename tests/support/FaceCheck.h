// The faces the goldens and the page-fit tests were made with are the faces
// the program draws with (platform/gdi/ProgramFaces.h). Where this machine
// gives other faces, those tests stop with one line naming the face asked
// for, the face given and the package that brings the face asked for, rather
// than with counts of differing pixels or squeezed controls.
#pragma once

#include <string>
#include <vector>

namespace qrn::test {

// A face the program draws with and the Debian package that brings it
// (scripts/setup.sh installs each).
struct FacePackage {
    const char* family;
    const char* package;
};
const std::vector<FacePackage>& ProgramFacePackages();

// Every face the program names: the windows' face and the faces it draws
// the classic faces with.
std::vector<std::string> ProgramFaceFamilies();

// The face this machine gives for a family asked for.
std::string GivenFace(const std::string& family);

// Empty when `family` is the face this machine gives for it; otherwise the
// one line that says so.
std::string FaceMismatch(const std::string& family);

// The same for every face the program names: empty, or the line for the
// first face that differs.
std::string ProgramFacesMismatch();

} // namespace qrn::test
