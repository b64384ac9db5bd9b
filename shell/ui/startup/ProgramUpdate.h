// The update step of the logon and the "/copyupdate" start.
//
// When the data server offers an update, the user is asked (UpdateDialog).
// The offer comes over the data server's plain connection, so nothing in it
// is trusted: the program file must carry a detached Ed25519 signature made
// with the publisher's key (UpdateTrust.h), and only https addresses are
// fetched. With no key configured the offer is shown but nothing is
// downloaded. On acceptance the program file, its MD5 companion and its
// signature are downloaded into the data folder (CQRN_AGENTDlg); a file whose
// checksum or signature fails is deleted and the user is told why. A genuine
// file becomes the update file, with its digest and signature kept beside
// it; then the program's own file is started with "/copyupdate" (with the
// user's own rights; nothing is elevated), the step waits for it, starts the
// program again and reports that this process should end.
//
// The "/copyupdate" start checks the update file's digest and signature once
// more, right before its bytes replace the program, and swaps them in,
// keeping a backup; the program file is never left missing.
#pragma once

#include "shell/ui/startup/UpdateTrust.h"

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
    Refused,    // not downloaded or not installed: no key, not https, not genuine
    Failed,     // the download or the start of the install failed
    Restarted,  // installed by "/copyupdate" and the program started again: this process ends
};

struct UpdateSetup {
    std::string dataFolder;   // receives the downloaded files
    std::string programPath;  // the program's own file
    UpdateTrust trust;
    ProgramStarter* starter = nullptr; // null: the Qt process starter
};

// The data-server logon's update step.
UpdateStepResult RunUpdate(const UpdateOffer& offer, const UpdateSetup& setup, QWidget* parent);

// The "/copyupdate" start: installs the checked update over `programPath`
// when its digest and its signature by `publicKey` hold. False (with a
// message box) when there is nothing checked to install, the update is not
// genuine, or the swap failed; the program file is then untouched.
bool InstallDownloadedUpdate(const std::string& dataFolder, const std::string& programPath,
                             const std::string& publicKey);

// Where the checked digest and the signature of the update file are kept.
std::string UpdateDigestPath(const std::string& dataFolder);
std::string UpdateSignaturePath(const std::string& dataFolder);
