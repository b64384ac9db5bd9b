/*
 * Takes an offered program version from the offer to the installed file, across two processes.
 * RunUpdate() works in the running program: it passes the offer through a chain of checks, any of
 * which can end the step, then downloads, judges and stores the file and starts the program's own
 * file to install it. InstallDownloadedUpdate() is the work of that second process. The two meet
 * through the files in the data folder, so both must derive the same paths from it; the second
 * one's exit status and first output line decide what the first reports.
 */
#include "shell_ui/startup/ProgramUpdate.h"

#include "foundation/Log.h"
#include "foundation/ProgramVersion.h"
#include "foundation/SystemFunctions.h"
#include "platform/core/FileUtil.h"
#include "platform/framework/MessageBoxService.h"
#include "shell_ui/startup/ProgramStarter.h"
#include "shell_ui/startup/ProgramUpdateFiles.h"
#include "shell_ui/startup/UpdateDialog.h"

#include <filesystem>
#include <optional>
#include <system_error>

namespace {

constexpr char kNotDownloadedCaption[] = "Update Not Downloaded";
constexpr char kRefusedCaption[] = "QRN Kalvenor - Update Refused";
constexpr char kUpdateErrorCaption[] = "Update Error";
constexpr char kSequenceProblem[] = "There was a problem in the update sequence. Please try again.";

// Best effort: a file that is missing or cannot be removed is passed over without a word.
void RemoveFile(const std::string& path)
{
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

std::string OfferLine(const UpdateOffer& offer)
{
    return "Version " + UpdateVersionText(offer.version) + " (" + UpdateSizeText(offer.sizeKb) + ") is available.";
}

// One message for two causes: an empty keyRefusal means that no key is set, while any other text
// is the reason a configured key was turned down, quoted with the name of its setting.
void TellNoKey(const UpdateOffer& offer, const UpdateTrust& trust, QWidget* parent)
{
    const std::string why =
        trust.keyRefusal.empty()
            ? "No publisher key is configured to prove an update genuine"
            : std::string("The publisher key set in ") + kUpdatePublicKeyPref + " is refused (" + trust.keyRefusal +
                  ")";
    MessageBox(OfferLine(offer) + "\n\n" + offer.notes + "\n\n" + why +
                   ", so it was not downloaded. Install the new version from the publisher's site.",
               kNotDownloadedCaption, MB_OK | MB_ICONINFORMATION, parent);
}

void TellNotSecure(const UpdateOffer& offer, QWidget* parent)
{
    MessageBox(OfferLine(offer) + "\n\nThe update was not downloaded: it is offered from an address that is not a "
                                  "secure (https) address:\n" + offer.url,
               kNotDownloadedCaption, MB_OK | MB_ICONWARNING, parent);
}

// One line in the log naming the offered version and why it is refused (the
// reasons about versions name the running one), and one message.
UpdateStepResult Refuse(const UpdateOffer& offer, const std::string& reason, QWidget* parent)
{
    QRN_LOG_ERROR("Update %s%s refused: %s\n", UpdateVersionText(offer.version).c_str(),
                  offer.mandatory ? " (offered as mandatory)" : "", reason.c_str());
    MessageBox("QRN Kalvenor was unable to complete the\nversion update. The update was refused:\n" + reason +
                   ".\nNothing was installed.",
               kRefusedCaption, MB_OK | MB_ICONERROR, parent);
    return UpdateStepResult::Refused;
}

// The counterpart of Refuse for technical trouble. The log line and the user's text are separate,
// so paths and status codes can go to the log alone.
UpdateStepResult Fail(const std::string& logLine, const std::string& text, QWidget* parent)
{
    QRN_LOG_ERROR("%s\n", logLine.c_str());
    MessageBox(text, kUpdateErrorCaption, MB_OK | MB_ICONERROR, parent);
    return UpdateStepResult::Failed;
}

// The downloaded program file, matched with the manifest the download window
// fetched before it.
ReleaseVerdict JudgeDownload(const CQRN_AGENTDlg& download, const std::string& target, const ReleaseRule& rule)
{
    std::string program;
    std::string error;
    // Judges the bytes as they lie on the disk. A read failure becomes a verdict as well, so the
    // caller has a single refusal path.
    if (!qrn::ReadWholeFile(target, program, error, kMaxUpdateBytes))
        return {false, "the downloaded file cannot be read: " + error};
    return JudgeReleaseFile(download.ManifestText(), download.ManifestSignature(), program, rule);
}

// The genuine download becomes the update file, with its signed manifest and
// the manifest's signature beside it.
bool KeepCheckedUpdate(const std::string& downloaded, const CQRN_AGENTDlg& download, const std::string& dataFolder,
                       std::string& error)
{
    const std::string& manifest = download.ManifestText();
    // Needs a signature to be present. RunUpdate calls this only after a genuine verdict, which a
    // manifest without a signature does not get.
    const std::string& signature = *download.ManifestSignature();
    if (!qrn::WriteFileAtomically(UpdateManifestPath(dataFolder), manifest.data(), manifest.size(), error) ||
        !qrn::WriteFileAtomically(UpdateSignaturePath(dataFolder), signature.data(), signature.size(), error))
        return false;
    // The program file moves last because its presence is what the install step looks for: until
    // then, a manifest and signature on their own count as no update. The rename replaces an
    // update file left from before.
    std::error_code ec;
    std::filesystem::rename(downloaded, UpdateFilePath(dataFolder), ec);
    if (ec)
        error = ec.message();
    return !ec;
}

// The first line a program wrote, or `otherwise`.
std::string FirstLine(const std::string& output, const std::string& otherwise)
{
    // Without a line break, find gives npos and substr keeps the whole text. Empty output, or
    // output that begins with a line break, yields the fallback.
    const std::string line = output.substr(0, output.find('\n'));
    return line.empty() ? otherwise : line;
}

// "/copyupdate" in a process of its own, waited for; then the program again,
// when it installed the update.
UpdateStepResult InstallAndRestart(const UpdateOffer& offer, const UpdateSetup& setup, QWidget* parent)
{
    QtProgramStarter qtStarter;
    ProgramStarter& starter = setup.starter ? *setup.starter : qtStarter;
    const ProgramRun run = starter.RunAndWait(setup.programPath, {"/copyupdate"});
    // Success is status 0 from a process that ended by itself; one that crashed has `exited` false
    // and its code still at -1.
    const bool installed = run.exited && run.exitCode == static_cast<int>(InstallResult::Installed);
    if (!installed)
        RemoveUpdateFiles(setup.dataFolder); // the install step removes them too; none may stay
    // Tested after the clean-up above, because a process that never started could not remove the
    // files itself.
    if (!run.started)
        return Fail("The update could not start " + setup.programPath, kSequenceProblem, parent);
    if (installed) {
        if (!starter.StartDetached(setup.programPath, {}))
            return Fail("The updated program could not be started: " + setup.programPath, kSequenceProblem, parent);
        QRN_LOG_DEBUG("Update %s installed; the program starts again\n", UpdateVersionText(offer.version).c_str());
        return UpdateStepResult::Restarted;
    }
    // Nothing was installed from here on. Status 3 is told as a refusal with the child's own
    // reason; any other status, or a crash, is told as a failure, so the log shows for instance
    // "status 4" or "status -1".
    const std::string why = FirstLine(run.output, "the install step ended unexpectedly");
    if (run.exited && run.exitCode == static_cast<int>(InstallResult::Refused))
        return Refuse(offer, why, parent);
    return Fail("Update " + UpdateVersionText(offer.version) + " could not be installed (status " +
                    std::to_string(run.exitCode) + "): " + why,
                "The update could not be installed:\n" + why + "\n\nThe program was not changed.", parent);
}

} // namespace

std::uint32_t RunningProgramVersion()
{
    return PackVersionParts(kProgramVersionMajor, kProgramVersionMinor, kProgramVersionBuild, kProgramVersionRevision);
}

std::string UpdateManifestPath(const std::string& dataFolder)
{
    // Built on the update file's path, and the signature's path is built on this one, so the three
    // names stay together if UpdateFilePath changes.
    return ManifestCompanion(UpdateFilePath(dataFolder));
}

std::string UpdateSignaturePath(const std::string& dataFolder)
{
    return SignatureCompanion(UpdateManifestPath(dataFolder));
}

void RemoveUpdateFiles(const std::string& dataFolder)
{
    const std::string update = UpdateFilePath(dataFolder);
    // The program file goes first: if the clean-up is cut short after it, the install step finds
    // no update.
    RemoveFile(update);
    RemoveFile(UpdateManifestPath(dataFolder));
    RemoveFile(UpdateSignaturePath(dataFolder));
    // What earlier versions kept beside it: its digest and its own signature.
    RemoveFile(ChecksumCompanion(update));
    RemoveFile(SignatureCompanion(update));
}

// The checks run from cheap to costly: key, address, version, the user's consent, the download
// with its manifest check, and last the file itself. Refusals before the download leave nothing on
// the disk, so only the later exits clean up.
UpdateStepResult RunUpdate(const UpdateOffer& offer, const UpdateSetup& setup, QWidget* parent)
{
    if (!setup.trust.HasKey()) {
        QRN_LOG_ERROR("An update was offered; no sound publisher key is configured, so it is not downloaded\n");
        TellNoKey(offer, setup.trust, parent);
        return UpdateStepResult::Refused;
    }
    const UpdateAddress address = CheckUpdateAddress(offer.url, setup.trust);
    if (address == UpdateAddress::NotSecure) {
        QRN_LOG_ERROR("An update was offered from an address that is not https; it is not downloaded\n");
        TellNotSecure(offer, parent);
        return UpdateStepResult::Refused;
    }
    // An equal version is refused too, so an offer of the version already running ends here,
    // before the user is asked.
    if (offer.version <= setup.runningVersion)
        return Refuse(offer,
                      "the offered version " + UpdateVersionText(offer.version) +
                          " is not newer than the running version " + UpdateVersionText(setup.runningVersion),
                      parent);
    UpdateDialog question(offer.mandatory, offer.version, offer.sizeKb, offer.notes, parent);
    // 1 is QDialog::Accepted; closing the question in any other way counts as a no.
    if (question.exec() != 1)
        return UpdateStepResult::Declined;
    // One rule serves both judgements, so the manifest and later the file are held to the same
    // key, version and file name.
    const ReleaseRule rule{setup.trust.publicKey, setup.runningVersion, UrlFileName(offer.url)};
    const std::string target = UpdateDownloadTarget(setup.dataFolder, offer.version);
    CQRN_AGENTDlg download(parent);
    download.SetDownload(offer.url, target);
    download.SetHttpsOnly(address == UpdateAddress::Secure);
    download.SetSpeedLimit(setup.speedLimit);
    // The callback holds its own copy of the rule and hands back the verdict's reason text, not
    // the verdict itself.
    download.SetReleaseCheck([rule](const std::string& manifest, const std::optional<std::string>& signature) {
        return JudgeRelease(manifest, signature, rule).reason;
    });
    // Three outcomes: kRefused, with the reason kept by the window; 1, with the file at `target`;
    // and anything else, which ends the step as failed without a further message from here.
    const int answer = download.exec();
    if (answer == CQRN_AGENTDlg::kRefused)
        return Refuse(offer, download.RefusalReason(), parent);
    if (answer != 1)
        return UpdateStepResult::Failed;
    // The check during the download saw only the manifest; this one ties the stored program file
    // to it. A file that does not match is deleted at once, before it could become the update
    // file.
    const ReleaseVerdict verdict = JudgeDownload(download, target, rule);
    if (!verdict.genuine) {
        RemoveFile(target);
        return Refuse(offer, verdict.reason, parent);
    }
    std::string error;
    if (!KeepCheckedUpdate(target, download, setup.dataFolder, error)) {
        // Keeping can fail after the manifest or the signature was written, or at the rename, so
        // both the download and the partly stored set are cleared.
        RemoveFile(target);
        RemoveUpdateFiles(setup.dataFolder);
        return Fail("The checked update could not be kept: " + error, std::string(kSequenceProblem) + "\n\n" + error,
                    parent);
    }
    QRN_LOG_DEBUG("Update %s downloaded and proven genuine; installing\n", UpdateVersionText(offer.version).c_str());
    return InstallAndRestart(offer, setup, parent);
}

InstallResult InstallDownloadedUpdate(const std::string& dataFolder, const std::string& programPath,
                                      const std::string& publicKey, std::string& reason, std::uint32_t runningVersion)
{
    // Stands for the case of no update file; the switch below overwrites it for each outcome of a
    // swap.
    InstallResult result = InstallResult::NothingToInstall;
    std::error_code ec;
    reason.clear();
    if (!std::filesystem::exists(UpdateFilePath(dataFolder), ec)) {
        reason = "there is no downloaded update to install";
        QRN_LOG_ERROR("No update to install: %s\n", reason.c_str());
    } else {
        // The backup lies beside the program: a program at /opt/app/prog gets /opt/app/prog.bak.
        // The last member is the release rule, whose file name stays empty because this process
        // does not have the offer it would come from.
        const ProgramSwapPaths paths{programPath,
                                     programPath + ".bak",
                                     UpdateFilePath(dataFolder),
                                     UpdateManifestPath(dataFolder),
                                     UpdateSignaturePath(dataFolder),
                                     {publicKey, runningVersion, {}}};
        // Refused and Failed stay apart because the waiting process words them differently to the
        // user.
        switch (ReplaceExecutable(paths, reason)) {
        case SwapResult::Replaced:
            result = InstallResult::Installed;
            QRN_LOG_DEBUG("The update replaced %s\n", programPath.c_str());
            break;
        case SwapResult::Refused:
            result = InstallResult::Refused;
            QRN_LOG_ERROR("The update is refused; nothing was replaced: %s\n", reason.c_str());
            break;
        case SwapResult::Failed:
            result = InstallResult::Failed;
            QRN_LOG_ERROR("Could not replace the program file: %s\n", reason.c_str());
            break;
        }
    }
    // Runs on every path, success included; a file left here would be taken for a waiting update
    // by the next install start.
    RemoveUpdateFiles(dataFolder);
    return result;
}
