// Whole-file reads and crash-safe whole-file writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qrn {

// Reads a whole file; false with a message in `error` when it cannot.
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error);
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error);

// Writes `size` bytes to a new temporary file in the target's folder, flushes
// it to disk and renames it over `path`: readers see the old file or the new
// one, never a partial one. An existing target keeps its permission bits.
// False with a message in `error` (the target untouched) on any failure.
bool WriteFileAtomically(const std::string& path, const void* data, std::size_t size, std::string& error);

} // namespace qrn
