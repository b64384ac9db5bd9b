// The update step of the logon and the "/copyupdate" start.
//
// When the data server offers an update, the user is asked (UpdateDialog);
// on acceptance the program file and its checksum file are downloaded into
// the data folder and checked (CQRN_AGENTDlg), the checked file becomes the
// update file and its digest is kept beside it. The program starts nothing:
// the user is told that starting it with "/copyupdate" installs the update.
// That start checks the update file against the kept digest once more and
// swaps it in, keeping a backup; the program file is never left missing.
#pragma once

#include <cstdint>
#include <string>

class QWidget;

struct UpdateOffer {
    bool mandatory = false;
    std::uint32_t version = 0;
    float sizeKb = 0;
    std::string url;
    std::string notes;
};

enum class UpdateStepResult { Declined, Failed, Downloaded };

// The data-server logon's update step. `dataFolder` receives the files.
UpdateStepResult RunUpdate(const UpdateOffer& offer, const std::string& dataFolder, QWidget* parent);

// The "/copyupdate" start: installs the checked update over `programPath`.
// False (with a message box) when there is nothing checked to install or the
// swap failed.
bool InstallDownloadedUpdate(const std::string& dataFolder, const std::string& programPath);

// Where the checked digest of the update file is kept.
std::string UpdateDigestPath(const std::string& dataFolder);
