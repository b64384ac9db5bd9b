// Where the program keeps its files: the program folder, the per-user data
// folder and the settings file of the current data mode.
#pragma once

#include <functional>
#include <string>

// The running executable's folder, with a trailing '/'.
std::string GetProgramFolder();

// Folder ids of GetSpecialFolderPath.
enum SpecialFolderId : int {
    FOLDER_DESKTOP = 0,
    FOLDER_STARTUP = 7,
    FOLDER_START_MENU = 11,
    FOLDER_COMMON_START_MENU = 22,
    FOLDER_COMMON_STARTUP = 24,
    FOLDER_COMMON_DESKTOP = 25,
    FOLDER_APPDATA = 26,
    FOLDER_COMMON_APPDATA = 35,
};

// Fills buffer (capacity size bytes, terminator included) with the path of a
// special folder:
//   desktop ids 0, 25          -> $XDG_DESKTOP_DIR or ~/Desktop
//   startup ids 7, 24          -> $XDG_CONFIG_HOME/autostart
//   start menu ids 11, 22      -> $XDG_DATA_HOME/applications
//   application data ids 26, 35 -> $XDG_DATA_HOME (default ~/.local/share)
//   any other id               -> the temporary folder
// Returns 1 when the user's environment named the folder, 3 when it did not and
// the home folder from the user database was used instead, 0 when neither gave
// a path or the path does not fit the buffer (the buffer then holds "").
// Callers treat any non-zero result as a usable path.
int GetSpecialFolderPath(char* buffer, int size, int folderId);

// The data folder: "QRN-KV" in the user's data folder (XDG data home), or
// beside the program when the program lies on removable media. Made (mode 0700,
// private to the user) when missing; an existing folder is left as it is. The
// path is returned even when the folder cannot be made.
std::string GetDataFolder();
// The same path without making the folder (after the first call, worked out
// without asking the disk anything).
std::string GetDataFolderPath();

// The settings file of the current data mode: "ZIVIR.INI" for mode 1 (forex),
// "QRNKV.INI" otherwise, in the data folder. The mode is asked at every call.
std::string GetIniFilePath();
// The same path without making the data folder, for reads: a folder that is
// not there holds no settings.
std::string GetIniFilePathForReading();
// The same, written into `path` (reusing its memory: the preference store
// asks for it at every read).
void GetIniFilePathForReading(std::string& path);

// Where the data mode comes from (the application wires QRNApp::GetAppMode in
// at start-up). Until set, or when set to an empty function, the mode is 0.
void SetAppModeSource(std::function<int()> source);
// The mode as the settings file follows it.
int GetSettingsAppMode();

// While one lives, the settings calls of its thread use the settings file of
// the mode it names, whatever mode the program is in: for settings that
// belong to no mode (the logon's, read before the mode is chosen).
class ScopedSettingsMode {
public:
    explicit ScopedSettingsMode(int mode);
    ~ScopedSettingsMode();
    ScopedSettingsMode(const ScopedSettingsMode&) = delete;
    ScopedSettingsMode& operator=(const ScopedSettingsMode&) = delete;

private:
    int m_previous;
};

// Redirects the data folder (tests, portable set-ups). An empty path removes
// the redirection. Without one, the environment variable QRN_DATA_FOLDER, when
// set and not empty, names the data folder.
void SetDataFolderOverride(const std::string& folder);

// True when path lies on a removable block device (the device, or the disk
// that holds the partition, is marked removable by the kernel).
bool IsOnRemovableDrive(const std::string& path);

// Replaces the removable-media test GetDataFolder applies to the program
// folder (tests); an empty function restores the real test.
void SetRemovableDriveQuery(std::function<bool(const std::string&)> query);
