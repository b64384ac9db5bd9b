// The parts of start-up that need no window: the command-line switches, the
// seeding of the forex settings file and the mode a double-clicked book
// presets.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct CommandLineSwitches {
    bool logDebug = false;    // "/logdebug"
    bool logError = false;    // "/logerror"
    bool logTrade = false;    // "/logtrade"
    bool copyUpdate = false;  // "/copyupdate"
    bool forgetful = false;   // "/forgetful"
    std::string bookPath;     // the first other argument: a book to open
};

// Switches are whole arguments, compared case-sensitively; the program's own
// path (args[0]) and a book path that merely contains a switch's text do not
// count.
CommandLineSwitches ParseCommandLine(const std::vector<std::string>& args);

// Copies the stocks settings file to the forex settings file when the forex
// one does not exist yet; an existing forex file is never replaced. True when
// a copy was made.
bool SeedForexSettingsFile(const std::string& stocksIniPath, const std::string& forexIniPath);

// What a book opened from the command line says of the data mode, judged by
// its first word (up to the first white space, at most 259 characters, then up
// to the first NUL byte).
enum class BookModePreset { None, Stocks, Forex, TooOld };
BookModePreset GetBookModePreset(const std::string& path);

constexpr char kTooOldBookText[] =
    "The file you are trying to open was saved with an\nolder version of QRNKV, and cannot be opened by\n"
    "double clicking on the file. You can try opening\nthe file after you have logged in to the server\n"
    "from the File -> Open menu command.";
constexpr char kTooOldBookCaption[] = "Cannot open file";
