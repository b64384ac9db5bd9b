// The files and texts of a program update: where the download goes, how its
// checksum file is found and judged, the progress and status lines of the
// download window, and the swap of the program file that keeps the old one
// until the new one is in place.
#pragma once

#include <cstdint>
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

// The program-file swap of "/copyupdate". The update file must match the
// digest recorded when it was downloaded and checked; then the program file
// is copied to the backup, and the update is renamed over the program file
// (one rename: the program file is always whole, old or new). On any
// failure the program file is left as it was, and `error` says why.
struct ProgramSwapPaths {
    std::string program;
    std::string backup;
    std::string update;
    std::string updateDigest; // the checked digest, written beside the update
};
bool ReplaceExecutable(const ProgramSwapPaths& paths, std::string& error);
