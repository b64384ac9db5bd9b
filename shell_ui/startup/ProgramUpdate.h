// The update step of the logon and the "/copyupdate" start.
//
// When the data server offers an update, nothing in the offer is trusted: it
// comes over the data server's plain connection. A release is installed only
// when its manifest (version, file name, length and SHA-256, see
// foundation/ReleaseManifest.h) carries a detached Ed25519 signature made
// with the publisher's key (UpdateTrust.h), the signed version is newer than
// the running program's, the manifest names the file the offer fetches, and
// the file fetched is the one it describes. Only https addresses are
// fetched. With no sound key configured the offer is shown but nothing is
// downloaded; an offer of a version that is not newer is refused before
// anything is fetched.
//
// On acceptance the signed manifest is fetched and judged first; a release
// it refuses is never downloaded. Then the program file and its MD5
// companion are downloaded into the data folder (CQRN_AGENTDlg), and the
// file is matched with the manifest; anything refused is deleted and the user
// is told why, in one message. A genuine file becomes the update file, with
// its manifest and signature beside it; then the program's own file is
// started with "/copyupdate" (with the user's own rights; nothing is
// elevated) and waited for. When it installed the update the program is
// started again and this process ends; when it refused or failed, the user
// is told why, the update files go, and this (old, unchanged) program runs on.
//
// The "/copyupdate" start judges the update file, its manifest and signature
// once more, right before its bytes replace the program, swaps them in
// keeping a backup (the program file is never left missing), removes the
// update files whatever the outcome, and ends with an exit status that says
// what happened (InstallResult) and one line on its standard output saying why.
#pragma once

#include "shell_ui/startup/CQRN_AGENTDlg.h"
#include "shell_ui/startup/UpdateTrust.h"

#include <cstdint>
#include <string>

class ProgramStarter;
class QWidget;

struct UpdateOffer {
    bool mandatory = false;
    std::uint32_t version = 0;
    float sizeKb = 0;
    std::string url;
    std::string notes;
};

enum class UpdateStepResult {
    Declined,   // the user said no
    Refused,    // not downloaded or not installed: no key, not https, not newer, not genuine
    Failed,     // the download or the install failed; the program is unchanged
    Restarted,  // installed by "/copyupdate" and the program started again: this process ends
};

// The running program's own version (packed, most significant byte first).
std::uint32_t RunningProgramVersion();

struct UpdateSetup {
    std::string dataFolder;   // receives the downloaded files
    std::string programPath;  // the program's own file
    UpdateTrust trust;
    std::uint32_t runningVersion = RunningProgramVersion();
    DownloadSpeedLimit speedLimit; // below it for its time the download is cut
    ProgramStarter* starter = nullptr; // null: the Qt process starter
};

// The data-server logon's update step.
UpdateStepResult RunUpdate(const UpdateOffer& offer, const UpdateSetup& setup, QWidget* parent);

// The exit status of the "/copyupdate" start.
enum class InstallResult : int {
    Installed = 0,        // the update replaced the program
    Refused = 3,          // not the signed, newer release it was checked as: nothing replaced
    Failed = 4,           // it could not be put in place: the program is as it was
    NothingToInstall = 5, // no downloaded update in the data folder
};

// The "/copyupdate" start: installs the checked update over `programPath`
// when it is what its manifest signed by `publicKey` describes, of a version
// newer than `runningVersion`. The update files are removed whatever the
// result; `reason` says why it was not installed. Shows no window.
InstallResult InstallDownloadedUpdate(const std::string& dataFolder, const std::string& programPath,
                                      const std::string& publicKey, std::string& reason,
                                      std::uint32_t runningVersion = RunningProgramVersion());

// Where the update file's signed manifest and its signature are kept.
std::string UpdateManifestPath(const std::string& dataFolder);
std::string UpdateSignaturePath(const std::string& dataFolder);
// Removes the update file and everything kept beside it.
void RemoveUpdateFiles(const std::string& dataFolder);
