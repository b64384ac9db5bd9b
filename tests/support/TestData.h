// Helpers shared by the tests: fixture paths and private temporary folders.
#pragma once

#include <string>
#include <vector>

namespace qrn::test {

// Full path of a file under tests/data.
std::string DataPath(const std::string& relative);

// A fresh folder removed with everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Whole contents of a file as bytes; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);

// The lines of a text file, without their line ends; empty when it cannot be read.
std::vector<std::string> ReadFileLines(const std::string& path);

// Writes bytes to a file, replacing it.
void WriteFileBytes(const std::string& path, const std::string& bytes);

} // namespace qrn::test
