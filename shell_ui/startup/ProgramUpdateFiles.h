// The files and texts of a program update: where the download goes, how its
// checksum and signature files are found and judged, the progress and status
// lines of the download window, and the swap of the program file that keeps
// the old one until the new one is in place.
#pragma once

#include "foundation/DetachedSignature.h"

#include <cstdint>
#include <optional>
#include <string>

// "01.02.00.15" for the version bytes 1, 2, 0, 15 (most significant first).
std::string UpdateVersionText(std::uint32_t version);
// "%.1fK" of the size in kilobytes.
std::string UpdateSizeText(float kilobytes);

// The download target in the data folder: "update-%2d.%2d.%2d.%2d.exe".
std::string UpdateDownloadTarget(const std::string& dataFolder, std::uint32_t version);
// The update file in the data folder, "update.exe".
std::string UpdateFilePath(const std::string& dataFolder);
// A path or address with every ".exe" replaced by ".md5".
std::string ChecksumCompanion(const std::string& pathOrUrl);

// The signed release manifest beside a file or address: its name + ".manifest".
std::string ManifestCompanion(const std::string& pathOrUrl);
// The detached signature beside a file or address: its name + ".sig".
std::string SignatureCompanion(const std::string& pathOrUrl);
// The name of the file an address fetches: what follows its last "/", without
// a query or fragment.
std::string UrlFileName(const std::string& url);

// What a release must be to be installed: its manifest signed with the
// trusted key, of a version newer than the running program's, and (when
// given) published under the file name it is fetched by.
struct ReleaseRule {
    std::string publicKey;          // base64
    std::uint32_t runningVersion = 0;
    std::string fileName;           // empty: not checked (the kept update is renamed)
};
struct ReleaseVerdict {
    bool genuine = false;
    std::string reason; // why not, for the log and the message box
};
// Judges the manifest and its signature (nullopt: none was published).
ReleaseVerdict JudgeRelease(const std::string& manifestText, const std::optional<std::string>& signatureBytes,
                            const ReleaseRule& rule);
// Judges the manifest, then whether the program file's bytes are the ones it
// describes (length and SHA-256).
ReleaseVerdict JudgeReleaseFile(const std::string& manifestText, const std::optional<std::string>& signatureBytes,
                                const std::string& programBytes, const ReleaseRule& rule);

// The largest program file an update may bring.
inline constexpr std::size_t kMaxUpdateBytes = 512u << 20;

// True when the checksum file's first 32 bytes are exactly the file's digest
// (32 lower-case hexadecimal digits; case counts, fewer bytes fail).
bool ChecksumMatches(const std::string& fileDigest, const std::string& checksumFileBytes);
// Reads the checksum file and the downloaded file and compares them.
bool VerifyDownloadedFile(const std::string& filePath, const std::string& checksumPath);

// Progress of the download window: the percentage (0 when the total is not
// known) and the line "%2d%% (%4.3f of %4.3f Kb)" (only the bytes so far,
// "%4.3f Kb", without a total) for the transfer stages 4, 5 and 10; other
// stages show nothing.
int UpdateProgressPercent(std::uint64_t done, std::uint64_t total, int stage);
std::string UpdateProgressLine(std::uint64_t done, std::uint64_t total, int stage);
// The status line of a transfer stage for the address or name given
// (reduced to what follows its last "/").
std::string UpdateStatusLine(int stage, const std::string& text);

// The program-file swap of "/copyupdate". The update file is read once; the
// bytes read must be the ones its signed manifest describes, of a version
// newer than the running program, checked right here, just before they
// replace the program. Then the program file is copied to the backup, and
// those same bytes are written beside the program and renamed over it (one
// rename: the program file is always whole, old or new). On any failure the
// program file is left as it was, and `error` says why.
struct ProgramSwapPaths {
    std::string program;
    std::string backup;
    std::string update;
    std::string manifest;          // the update's signed release manifest
    std::string manifestSignature; // the manifest's detached signature
    ReleaseRule rule;              // the trusted key and the running version
};
enum class SwapResult {
    Replaced, // the new program is in place, the old one in the backup
    Refused,  // the update is not what its signed manifest describes, or not newer
    Failed,   // the update could not be read or written in place
};
SwapResult ReplaceExecutable(const ProgramSwapPaths& paths, std::string& error);
