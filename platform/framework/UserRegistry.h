// The current user's registry: keys (paths with "\" between the parts) that
// hold named values, kept in the file "registry.ini" in the data folder.
// Each key is a section named by its path; each value a line
// "<name>=<type>:<data>", where the key's default value has the name "@":
//   string  "sz:"    the text, with "\" written "\\", CR "\r", LF "\n", tab
//                    "\t" and each space at its end "\s"
//   number  "dword:" eight hexadecimal digits
//   bytes   "hex:"   two hexadecimal digits per byte
// Key paths and value names match without regard to letter case. Writes go
// through a temporary file renamed over the old one, so the file is never
// left half-written, and a failed write is reported.
#pragma once

#include "platform/core/WinTypes.h"

#include <cstdint>
#include <string>
#include <vector>

class UserRegistry {
public:
    // The registry kept in "<dataFolder>/registry.ini"; with an empty folder
    // every read finds nothing and every write fails.
    explicit UserRegistry(std::string dataFolder = {});

    const std::string& FilePath() const { return m_path; }

    // The name of a key's default value.
    static constexpr const char* kDefaultValue = "@";

    bool ReadString(const std::string& key, const std::string& name, std::string& value) const;
    bool ReadDword(const std::string& key, const std::string& name, DWORD& value) const;
    bool ReadBinary(const std::string& key, const std::string& name, std::vector<std::uint8_t>& value) const;

    bool WriteString(const std::string& key, const std::string& name, const std::string& value);
    bool WriteDword(const std::string& key, const std::string& name, DWORD value);
    bool WriteBinary(const std::string& key, const std::string& name, const std::vector<std::uint8_t>& value);

    bool DeleteValue(const std::string& key, const std::string& name);
    // The names of the key's values, in the order first written.
    std::vector<std::string> ValueNames(const std::string& key) const;
    // True when the key holds at least one value.
    bool KeyExists(const std::string& key) const;

private:
    bool ReadRaw(const std::string& key, const std::string& name, std::string& raw) const;
    bool WriteRaw(const std::string& key, const std::string& name, const std::string& raw);

    std::string m_path;
};
