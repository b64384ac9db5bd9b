// Where a save dialog for a kind of file the user keeps starts: the folder
// the user last saved that kind in (remembered in the settings), or else the
// user's own folder for that kind of file (pictures for screenshots,
// documents for exported data), or else the home folder. Never the
// program's working folder.
#pragma once

#include <string>

enum class SaveKind {
    Screenshot,
    ExportedData,
};

class SaveFolder {
public:
    // The folder the dialog starts in, and that folder with the file name.
    static std::string For(SaveKind kind);
    static std::string Proposed(SaveKind kind, const std::string& fileName);
    // The folder of a path the user chose, for the next dialog of the kind.
    static void Remember(SaveKind kind, const std::string& chosenPath);
};
