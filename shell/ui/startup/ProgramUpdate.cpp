/*
 * Takes an offered update from the question to the restart, and swaps the program file in a second
 * process. RunUpdate refuses an offer when no publisher key is set or the address is judged not
 * secure, then asks the user, downloads, judges the signature and renames the files into place. It
 * then runs the program with "/copyupdate" and starts it once more. InstallDownloadedUpdate does
 * the work of that run. The two share nothing in memory: the update file, its digest and its
 * signature in the data folder carry the result across, so both need the same data folder.
 */
#include "shell/ui/startup/ProgramUpdate.h"

#include "foundation/Log.h"
#include "foundation/MD5Checksum.h"
#include "platform/core/FileUtil.h"
#include "platform/framework/MessageBoxService.h"
#include "shell/ui/startup/CQRN_AGENTDlg.h"
#include "shell/ui/startup/ProgramStarter.h"
#include "shell/ui/startup/ProgramUpdateFiles.h"
#include "shell/ui/startup/UpdateDialog.h"

#include <filesystem>
#include <optional>
#include <system_error>

namespace {

constexpr std::size_t kDigestLength = 32;
constexpr char kNotDownloadedCaption[] = "Update Not Downloaded";
constexpr char kSignatureFailureCaption[] = "QRN Kalvenor - Signature Failure";
constexpr char kSequenceProblem[] = "There was a problem in the update sequence. Please try again.";

// Best-effort removal: the error_code overload reports instead of throwing, and a file that does
// not exist is no error, so callers may name files that were never written or were already renamed
// away.
void RemoveFile(const std::string& path)
{
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

std::string OfferLine(const UpdateOffer& offer)
{
    return "Version " + UpdateVersionText(offer.version) + " (" + UpdateSizeText(offer.sizeKb) + ") is available.";
}

void TellNoKey(const UpdateOffer& offer, QWidget* parent)
{
    MessageBox(OfferLine(offer) + "\n\n" + offer.notes +
                   "\n\nNo publisher key is configured to prove an update genuine, so it was not "
                   "downloaded. Install the new version from the publisher's site.",
               kNotDownloadedCaption, MB_OK | MB_ICONINFORMATION, parent);
}

void TellNotSecure(const UpdateOffer& offer, QWidget* parent)
{
    MessageBox(OfferLine(offer) + "\n\nThe update was not downloaded: it is offered from an address that is not a "
                                  "secure (https) address:\n" + offer.url,
               kNotDownloadedCaption, MB_OK | MB_ICONWARNING, parent);
}

void TellNotGenuine(const UpdateSignatureVerdict& verdict, bool unsigned_, QWidget* parent)
{
    const std::string why = unsigned_ ? "The downloaded file carries no\nsignature, so it cannot be proven genuine."
                                      : "The downloaded file is not proven\ngenuine: " + verdict.reason + ".";
    MessageBox("QRN Kalvenor was unable to complete the\nversion update. " + why + "\nNothing was installed.",
               kSignatureFailureCaption, MB_OK | MB_ICONERROR, parent);
}

// The downloaded program file's signature, judged with the trusted key.
UpdateSignatureVerdict JudgeDownload(const std::string& target, const std::string& signatureFile,
                                     const std::string& publicKey, bool& unsigned_)
{
    // Set before anything can fail, because RunUpdate passes it to TellNotGenuine to pick the
    // wording even when the program file could not be read.
    unsigned_ = signatureFile.empty();
    std::string program;
    std::string error;
    if (!qrn::ReadWholeFile(target, program, error, kMaxUpdateBytes))
        return {false, "the downloaded file cannot be read: " + error};
    // Left empty for "no signature at all"; a signature file of zero bytes still gives an engaged,
    // empty string, so CheckUpdateSignature can tell the two apart.
    std::optional<std::string> signatureBytes;
    if (!unsigned_) {
        signatureBytes.emplace();
        if (!qrn::ReadWholeFile(signatureFile, *signatureBytes, error, 4096))
            return {false, "the signature file cannot be read: " + error};
    }
    return CheckUpdateSignature(program, signatureBytes, publicKey);
}

// The genuine download becomes the update file, with its digest and its
// signature beside it.
bool KeepCheckedUpdate(const std::string& downloaded, const std::string& signatureFile, const std::string& dataFolder,
                       std::string& error)
{
    std::string digest;
    try {
        // The checksum class reports failure by throwing; the exception is turned into this
        // function's false-and-error form here, before any file has been moved.
        digest = CMD5Checksum::GetMD5OfFile(downloaded);
    } catch (const std::system_error& e) {
        error = e.what();
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(downloaded, UpdateFilePath(dataFolder), ec);
    // The signature follows only when the program file has moved, so ec still holds the first
    // failure when the check below reads it.
    if (!ec)
        std::filesystem::rename(signatureFile, UpdateSignaturePath(dataFolder), ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    // The digest goes last: InstallDownloadedUpdate starts by reading it, so a failed rename ends
    // the function before a new digest is recorded.
    return qrn::WriteFileAtomically(UpdateDigestPath(dataFolder), digest.data(), digest.size(), error);
}

// "/copyupdate" in a process of its own, waited for; then the program again.
bool InstallAndRestart(const UpdateSetup& setup, QWidget* parent)
{
    QtProgramStarter qtStarter;
    // A starter given in the setup is borrowed, not owned; the local one serves only when the
    // pointer is null and lives until this function returns.
    ProgramStarter& starter = setup.starter ? *setup.starter : qtStarter;
    // The || keeps the order: the plain start is tried only after the "/copyupdate" run has ended
    // and reported success, so a failed run never leads to a second start. The call blocks for
    // that whole run.
    if (!starter.RunAndWait(setup.programPath, {"/copyupdate"}) || !starter.StartDetached(setup.programPath, {})) {
        QRN_LOG_ERROR("The update could not start %s\n", setup.programPath.c_str());
        MessageBox(kSequenceProblem, "Update Error", MB_OK | MB_ICONERROR, parent);
        return false;
    }
    return true;
}

} // namespace

// ChecksumCompanion swaps the extension, so "update.exe" in the data folder has its digest in
// "update.md5".
std::string UpdateDigestPath(const std::string& dataFolder)
{
    return ChecksumCompanion(UpdateFilePath(dataFolder));
}

std::string UpdateSignaturePath(const std::string& dataFolder)
{
    return SignatureCompanion(UpdateFilePath(dataFolder));
}

UpdateStepResult RunUpdate(const UpdateOffer& offer, const UpdateSetup& setup, QWidget* parent)
{
    // The key and the address are checked before the dialog opens, so the user is not asked to
    // accept something that would be refused anyway. This holds for mandatory offers too.
    if (!setup.trust.HasKey()) {
        QRN_LOG_ERROR("An update was offered; no publisher key is configured, so it is not downloaded\n");
        TellNoKey(offer, parent);
        return UpdateStepResult::Refused;
    }
    const UpdateAddress address = CheckUpdateAddress(offer.url, setup.trust);
    if (address == UpdateAddress::NotSecure) {
        QRN_LOG_ERROR("An update was offered from an address that is not https; it is not downloaded\n");
        TellNotSecure(offer, parent);
        return UpdateStepResult::Refused;
    }
    UpdateDialog question(offer.mandatory, offer.version, offer.sizeKb, offer.notes, parent);
    // Any result other than 1 counts as a refusal by the user, also when the offer is mandatory;
    // what follows from that is left to the caller.
    if (question.exec() != 1)
        return UpdateStepResult::Declined;
    // The version is part of the name, so downloads of different versions do not share a target
    // until KeepCheckedUpdate renames one to the common update file.
    const std::string target = UpdateDownloadTarget(setup.dataFolder, offer.version);
    RemoveFile(SignatureCompanion(target)); // a signature of an earlier attempt proves nothing now
    CQRN_AGENTDlg download(parent);
    download.SetDownload(offer.url, target);
    download.SetHttpsOnly(address == UpdateAddress::Secure);
    if (download.exec() != 1)
        return UpdateStepResult::Failed;
    bool unsigned_ = false;
    const UpdateSignatureVerdict verdict =
        JudgeDownload(target, download.SignatureFile(), setup.trust.publicKey, unsigned_);
    // A file that fails the check is deleted together with its signature before the message
    // appears, so nothing refused stays under the download name while the box is open.
    if (!verdict.genuine) {
        QRN_LOG_ERROR("The downloaded update is refused: %s\n", verdict.reason.c_str());
        RemoveFile(target);
        RemoveFile(SignatureCompanion(target));
        TellNotGenuine(verdict, unsigned_, parent);
        return UpdateStepResult::Refused;
    }
    std::string error;
    if (!KeepCheckedUpdate(target, download.SignatureFile(), setup.dataFolder, error)) {
        QRN_LOG_ERROR("The checked update could not be kept: %s\n", error.c_str());
        // The target may already have been renamed when a later step failed; the removal then
        // simply finds nothing.
        RemoveFile(target);
        RemoveFile(SignatureCompanion(target));
        MessageBox(std::string(kSequenceProblem) + "\n\n" + error, "Update Error", MB_OK | MB_ICONERROR, parent);
        return UpdateStepResult::Failed;
    }
    QRN_LOG_DEBUG("Update %s downloaded and proven genuine; installing\n", UpdateVersionText(offer.version).c_str());
    // InstallAndRestart has already shown its own message on failure, so none is added here.
    if (!InstallAndRestart(setup, parent))
        return UpdateStepResult::Failed;
    return UpdateStepResult::Restarted;
}

bool InstallDownloadedUpdate(const std::string& dataFolder, const std::string& programPath,
                             const std::string& publicKey)
{
    std::string digest;
    std::string error;
    // Content beyond 32 characters is accepted and cut off below, so a digest followed by a line
    // break (33 bytes) still works, while 31 bytes count as no update.
    if (!qrn::ReadWholeFile(UpdateDigestPath(dataFolder), digest, error, 4096) || digest.size() < kDigestLength) {
        QRN_LOG_ERROR("No checked update to install: %s\n", error.c_str());
        MessageBox("There is no checked update to install.", "Update Error!", MB_OK | MB_ICONERROR);
        return false;
    }
    // The backup name is appended, not substituted: "app.exe" is kept as "app.exe.bak".
    ProgramSwapPaths paths{programPath,      programPath + ".bak", UpdateFilePath(dataFolder),
                           digest.substr(0, kDigestLength), UpdateSignaturePath(dataFolder), publicKey};
    if (!ReplaceExecutable(paths, error)) {
        QRN_LOG_ERROR("Could not replace the program file: %s\n", error.c_str());
        MessageBox("Could not replace the program file:\n" + programPath + "\n\n" + error, "Update Error!",
                   MB_OK | MB_ICONERROR);
        return false;
    }
    // Removed only after the swap succeeded. Without the digest, another "/copyupdate" start stops
    // at the first check instead of installing again; after a failed swap both files stay.
    RemoveFile(UpdateDigestPath(dataFolder));
    RemoveFile(UpdateSignaturePath(dataFolder));
    QRN_LOG_DEBUG("The update replaced %s\n", programPath.c_str());
    return true;
}
