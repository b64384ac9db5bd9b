// Whole-file reads and crash-safe whole-file writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qrn {

// Reads a whole file; false with a message in `error` when it cannot or when
// the file holds more than `maxBytes`.
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error,
                   std::size_t maxBytes = SIZE_MAX);
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error,
                   std::size_t maxBytes = SIZE_MAX);

// Writes `size` bytes to a new temporary file in the target's folder (named
// `path` + ".tmp" + six letters), flushes it to disk, renames it over `path`
// and flushes the folder, so that after a power cut the folder holds the old
// file or the new one, never a partial one. An existing target keeps its
// permission bits; a new one is readable and writable by its owner only.
// False with a message in `error` (the target untouched) on any failure.
bool WriteFileAtomically(const std::string& path, const void* data, std::size_t size, std::string& error);

// Flushes the folder that holds `path` to disk (after a rename into it).
bool SyncFolderOf(const std::string& path);

// Whether a file name is that of a temporary file a save left behind when it
// was killed: a name ending in ".tmp" or ".part-" and six letters or digits.
bool IsLeftoverTemporaryName(std::string_view name);

// Removes the leftover temporary files of `folder` and of its subfolders down
// to `depth` levels; the number removed. Symbolic links are not followed.
int RemoveLeftoverTemporaryFiles(const std::string& folder, int depth = 2);

// Which leftovers of one file RemoveLeftoversOf removes: those of saves
// through WriteFileAtomically (".tmp" and six letters or digits) alone, or
// those of downloads (".part-" and six) as well.
enum class LeftoverKind { Saves, SavesAndDownloads };

// Removes the leftover temporary files of the file at `path` (beside it,
// named after it); the number removed. For files the program saves outside
// its data folder, such as books, when they are next opened or saved, and for
// the settings files when they are next written.
int RemoveLeftoversOf(const std::string& path, LeftoverKind kind = LeftoverKind::SavesAndDownloads);

} // namespace qrn
