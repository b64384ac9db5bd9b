#include "shell/ui/startup/ProgramUpdate.h"

#include "foundation/Log.h"
#include "foundation/MD5Checksum.h"
#include "platform/core/FileUtil.h"
#include "platform/framework/MessageBoxService.h"
#include "shell/ui/startup/CQRN_AGENTDlg.h"
#include "shell/ui/startup/ProgramUpdateFiles.h"
#include "shell/ui/startup/UpdateDialog.h"

#include <filesystem>
#include <system_error>

namespace {

constexpr std::size_t kDigestLength = 32;

bool KeepCheckedUpdate(const std::string& downloaded, const std::string& dataFolder, std::string& error)
{
    std::string digest;
    try {
        digest = CMD5Checksum::GetMD5OfFile(downloaded);
    } catch (const std::system_error& e) {
        error = e.what();
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(downloaded, UpdateFilePath(dataFolder), ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    return qrn::WriteFileAtomically(UpdateDigestPath(dataFolder), digest.data(), digest.size(), error);
}

} // namespace

std::string UpdateDigestPath(const std::string& dataFolder)
{
    return ChecksumCompanion(UpdateFilePath(dataFolder));
}

UpdateStepResult RunUpdate(const UpdateOffer& offer, const std::string& dataFolder, QWidget* parent)
{
    UpdateDialog question(offer.mandatory, offer.version, offer.sizeKb, offer.notes, parent);
    if (question.exec() != 1)
        return UpdateStepResult::Declined;
    CQRN_AGENTDlg download(parent);
    const std::string target = UpdateDownloadTarget(dataFolder, offer.version);
    download.SetDownload(offer.url, target);
    if (download.exec() != 1)
        return UpdateStepResult::Failed;
    std::string error;
    if (!KeepCheckedUpdate(target, dataFolder, error)) {
        QRN_LOG_ERROR("The checked update could not be kept: %s\n", error.c_str());
        MessageBox("There was a problem in the update sequence. Please try again.\n\n" + error, "Update Error",
                   MB_OK | MB_ICONERROR, parent);
        return UpdateStepResult::Failed;
    }
    MessageBox("Version " + UpdateVersionText(offer.version) +
                   " has been downloaded and checked:\n" + UpdateFilePath(dataFolder) +
                   "\n\nTo install it, start the program with the switch /copyupdate.",
               "Software Update", MB_OK | MB_ICONINFORMATION, parent);
    return UpdateStepResult::Downloaded;
}

bool InstallDownloadedUpdate(const std::string& dataFolder, const std::string& programPath)
{
    std::string digest;
    std::string error;
    if (!qrn::ReadWholeFile(UpdateDigestPath(dataFolder), digest, error, 4096) || digest.size() < kDigestLength) {
        QRN_LOG_ERROR("No checked update to install: %s\n", error.c_str());
        MessageBox("There is no checked update to install.", "Update Error!", MB_OK | MB_ICONERROR);
        return false;
    }
    ProgramSwapPaths paths{programPath, programPath + ".bak", UpdateFilePath(dataFolder), digest.substr(0, kDigestLength)};
    if (!ReplaceExecutable(paths, error)) {
        QRN_LOG_ERROR("Could not replace the program file: %s\n", error.c_str());
        MessageBox("Could not replace the program file:\n" + programPath + "\n\n" + error, "Update Error!",
                   MB_OK | MB_ICONERROR);
        return false;
    }
    std::error_code ec;
    std::filesystem::remove(UpdateDigestPath(dataFolder), ec);
    QRN_LOG_DEBUG("The update replaced %s\n", programPath.c_str());
    return true;
}
