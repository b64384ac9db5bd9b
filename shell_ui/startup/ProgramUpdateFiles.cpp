/*
 * Builds the paths and display texts of a program update and decides whether an update may take
 * the program's place. The functions keep no state between calls; paths, versions and the key come
 * in as arguments. There are two separate checks: VerifyDownloadedFile compares a download with
 * its MD5 checksum file, while JudgeRelease and JudgeReleaseFile demand a signed manifest.
 * ReplaceExecutable relies on the second: it reads the update and its companions into memory, has
 * them judged, then backs up the program and renames a staged copy over it.
 */
#include "shell_ui/startup/ProgramUpdateFiles.h"

#include "foundation/MD5Checksum.h"
#include "foundation/ReleaseManifest.h"
#include "platform/core/ClassicNumbers.h"
#include "platform/core/FileUtil.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

constexpr std::size_t kDigestLength = 32;
// One limit shared by the reads of the checksum, manifest and signature files; the program file
// has its own, kMaxUpdateBytes.
constexpr std::size_t kMaxCompanionBytes = 4096;

std::string Join(const std::string& folder, const std::string& name)
{
    // "data" and "data/" both lead to "data/update.exe", without a doubled slash.
    if (!folder.empty() && folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

std::string AfterLastSlash(const std::string& text)
{
    // Text without a slash comes back whole; text ending in a slash gives an empty name.
    const std::size_t slash = text.rfind('/');
    return slash == std::string::npos ? text : text.substr(slash + 1);
}

bool IsProgressStage(int stage)
{
    return stage == 4 || stage == 5 || stage == 10;
}

// A missing file is nothing published (nullopt); one that cannot be read is an error.
bool ReadCompanionFile(const std::string& path, std::optional<std::string>& bytes, std::string& error)
{
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        bytes.reset();
        return true;
    }
    // The optional must hold a string before the read can fill it. After a failed read it still
    // holds one, so callers have to go by the return value.
    bytes.emplace();
    if (qrn::ReadWholeFile(path, *bytes, error, kMaxCompanionBytes))
        return true;
    error = "The file " + path + " cannot be read: " + error;
    return false;
}

ReleaseVerdict Refusal(std::string reason)
{
    return {false, std::move(reason)};
}

} // namespace

std::string UpdateVersionText(std::uint32_t version)
{
    char text[32];
    qrn::ClassicSnprintf(text, sizeof text, "%2.2u.%2.2u.%2.2u.%2.2u", version >> 24, (version >> 16) & 0xFF,
                         (version >> 8) & 0xFF, version & 0xFF);
    return text;
}

std::string UpdateSizeText(float kilobytes)
{
    char text[48];
    qrn::ClassicSnprintf(text, sizeof text, "%.1fK", static_cast<double>(kilobytes));
    return text;
}

std::string UpdateDownloadTarget(const std::string& dataFolder, std::uint32_t version)
{
    char name[48];
    // %2d pads with a blank where UpdateVersionText pads with a zero: version bytes 1, 2, 0, 15
    // give "update- 1. 2. 0.15.exe". Code that looks for the file must build the name here too.
    qrn::ClassicSnprintf(name, sizeof name, "update-%2d.%2d.%2d.%2d.exe", static_cast<int>(version >> 24),
                         static_cast<int>((version >> 16) & 0xFF), static_cast<int>((version >> 8) & 0xFF),
                         static_cast<int>(version & 0xFF));
    return Join(dataFolder, name);
}

std::string UpdateFilePath(const std::string& dataFolder)
{
    return Join(dataFolder, "update.exe");
}

std::string ChecksumCompanion(const std::string& pathOrUrl)
{
    std::string out = pathOrUrl;
    // The replacement is as long as what it replaces, so the search goes on at + 4, just past it.
    // A name without ".exe" is returned unchanged.
    for (std::size_t at = out.find(".exe"); at != std::string::npos; at = out.find(".exe", at + 4))
        out.replace(at, 4, ".md5");
    return out;
}

std::string ManifestCompanion(const std::string& pathOrUrl)
{
    return pathOrUrl + ".manifest";
}

std::string SignatureCompanion(const std::string& pathOrUrl)
{
    return pathOrUrl + ".sig";
}

std::string UrlFileName(const std::string& url)
{
    // The query or fragment is cut first, so a slash inside it is not taken for the last one:
    // "a/b.exe?from=/c" gives "b.exe".
    return AfterLastSlash(url.substr(0, url.find_first_of("?#")));
}

ReleaseVerdict JudgeRelease(const std::string& manifestText, const std::optional<std::string>& signatureBytes,
                            const ReleaseRule& rule)
{
    if (!signatureBytes)
        return Refusal("the release carries no signed manifest");
    // The signature is checked over the raw text before anything is parsed, so no field of an
    // unsigned manifest is acted on.
    const signature::Check check = signature::VerifyEd25519(manifestText, *signatureBytes, rule.publicKey);
    if (check == signature::Check::Forged)
        return Refusal("its manifest is not signed with the publisher's key");
    if (check != signature::Check::Genuine)
        return Refusal(signature::CheckText(check));
    std::string error;
    const std::optional<ReleaseManifest> manifest = ReleaseManifest::Parse(manifestText, &error);
    if (!manifest)
        return Refusal("its signed manifest cannot be read: " + error);
    if (!rule.fileName.empty() && manifest->fileName != rule.fileName)
        return Refusal("its manifest is signed for the file \"" + manifest->fileName + "\", not for \"" +
                       rule.fileName + "\"");
    if (manifest->version <= rule.runningVersion)
        return Refusal("its signed version " + UpdateVersionText(manifest->version) +
                       " is not newer than the running version " + UpdateVersionText(rule.runningVersion));
    return {true, {}};
}

ReleaseVerdict JudgeReleaseFile(const std::string& manifestText, const std::optional<std::string>& signatureBytes,
                                const std::string& programBytes, const ReleaseRule& rule)
{
    ReleaseVerdict verdict = JudgeRelease(manifestText, signatureBytes, rule);
    if (!verdict.genuine)
        return verdict;
    std::string error;
    // JudgeRelease has already parsed this same text with success, so the optional is dereferenced
    // without a test.
    if (!ReleaseManifest::Parse(manifestText)->Describes(programBytes, &error))
        return Refusal(error);
    return verdict;
}

bool ChecksumMatches(const std::string& fileDigest, const std::string& checksumFileBytes)
{
    // Text after the first 32 bytes, such as a file name behind the digest, is ignored.
    return fileDigest.size() == kDigestLength && checksumFileBytes.size() >= kDigestLength &&
           checksumFileBytes.compare(0, kDigestLength, fileDigest) == 0;
}

bool VerifyDownloadedFile(const std::string& filePath, const std::string& checksumPath)
{
    std::string checksum;
    std::string error;
    if (!qrn::ReadWholeFile(checksumPath, checksum, error, kMaxCompanionBytes))
        return false;
    // A file that cannot be hashed raises std::system_error, which counts as a mismatch, so the
    // caller sees a plain false.
    try {
        return ChecksumMatches(CMD5Checksum::GetMD5OfFile(filePath), checksum);
    } catch (const std::system_error&) {
        return false;
    }
}

int UpdateProgressPercent(std::uint64_t done, std::uint64_t total, int stage)
{
    if (!IsProgressStage(stage) || total == 0)
        return 0;
    const double percent = static_cast<double>(done) / static_cast<double>(total) * 100.0;
    // The fraction is dropped, not rounded: 1536 of 4096 bytes is 37.5 and shows as 37. More bytes
    // than the stated total still give 100.
    return percent >= 100.0 ? 100 : static_cast<int>(percent);
}

std::string UpdateProgressLine(std::uint64_t done, std::uint64_t total, int stage)
{
    if (!IsProgressStage(stage))
        return {};
    char line[96];
    // Without a total there is no percentage to show. With one, 1536 of 4096 bytes reads "37%
    // (1.500 of 4.000 Kb)".
    if (total == 0)
        qrn::ClassicSnprintf(line, sizeof line, "%4.3f Kb", static_cast<double>(done) / 1024.0);
    else
        qrn::ClassicSnprintf(line, sizeof line, "%2d%% (%4.3f of %4.3f Kb)", UpdateProgressPercent(done, total, stage),
                             static_cast<double>(done) / 1024.0, static_cast<double>(total) / 1024.0);
    return line;
}

std::string UpdateStatusLine(int stage, const std::string& text)
{
    const std::string name = AfterLastSlash(text);
    switch (stage) {
    case 1: return "Finding " + name;
    case 2: return "Connecting to " + name;
    case 3: return "Redirecting to " + name;
    case 4:
    case 5: return "Downloading " + name;
    case 6: return "Connecting to " + name;
    case 10: return "Using cached copy.";
    case 11: return "Sending request for " + name;
    case 14: return "Cached filename available for " + name;
    default: return {};
    }
}

SwapResult ReplaceExecutable(const ProgramSwapPaths& paths, std::string& error)
{
    namespace fs = std::filesystem;
    std::string update;
    if (!qrn::ReadWholeFile(paths.update, update, error, kMaxUpdateBytes)) {
        error = "The update file cannot be read: " + error;
        return SwapResult::Failed;
    }
    std::optional<std::string> manifest;
    std::optional<std::string> signatureBytes;
    if (!ReadCompanionFile(paths.manifest, manifest, error) ||
        !ReadCompanionFile(paths.manifestSignature, signatureBytes, error))
        return SwapResult::Failed;
    // Dropping the signature makes JudgeRelease refuse for want of a signed manifest, instead of
    // checking it against the empty text passed below.
    if (!manifest)
        signatureBytes.reset(); // a signature of nothing signs nothing
    // Checked in memory: the bytes judged are the bytes installed.
    const ReleaseVerdict verdict = JudgeReleaseFile(manifest.value_or(""), signatureBytes, update, paths.rule);
    if (!verdict.genuine) {
        error = verdict.reason;
        return SwapResult::Refused;
    }
    std::error_code ec;
    // The backup is made before the program file is touched and overwrites an earlier one, so a
    // failure here ends the swap with the program unchanged.
    fs::copy_file(paths.program, paths.backup, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        error = "Could not copy the program file to " + paths.backup + ": " + ec.message();
        return SwapResult::Failed;
    }
    // The staged file is a new one, so the program's permissions are noted now and given to it
    // before the rename.
    const fs::perms mode = fs::status(paths.program, ec).permissions();
    // The checked bytes go next to the program first (a rename across file
    // systems is no rename), then over it in one step.
    const std::string staged = paths.program + ".new";
    std::string writeError;
    if (!qrn::WriteFileAtomically(staged, update.data(), update.size(), writeError)) {
        error = "Could not replace the program file " + paths.program + ": " + writeError;
        return SwapResult::Failed;
    }
    fs::permissions(staged, mode, ec);
    // The rename runs only once the permissions are set; whichever step fails leaves its reason in
    // ec for the message below.
    if (!ec)
        fs::rename(staged, paths.program, ec);
    if (ec) {
        // The clean-up has its own error code, since using ec would overwrite the reason about to
        // be reported.
        std::error_code ignored;
        fs::remove(staged, ignored);
        error = "Could not replace the program file " + paths.program + ": " + ec.message();
        return SwapResult::Failed;
    }
    qrn::SyncFolderOf(paths.program);
    return SwapResult::Replaced;
}
