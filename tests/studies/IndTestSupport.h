// Shared by the study tests: a private settings folder for the instances a
// test creates, so no test reads or writes the user's settings.
#pragma once

#include <string>
#include <vector>

#include "foundation/DataFolder.h"
#include "tests/support/TestData.h"

namespace qrn::test {

// Points the data folder at a fresh temporary folder while it lives; nested
// ones hand the folder back to the one outside them.
class ScopedSettingsFolder {
public:
    ScopedSettingsFolder()
    {
        Stack().push_back(m_dir.Path());
        SetDataFolderOverride(m_dir.Path());
    }
    ~ScopedSettingsFolder()
    {
        Stack().pop_back();
        SetDataFolderOverride(Stack().empty() ? std::string() : Stack().back());
    }
    ScopedSettingsFolder(const ScopedSettingsFolder&) = delete;
    ScopedSettingsFolder& operator=(const ScopedSettingsFolder&) = delete;

    const std::string& Path() const { return m_dir.Path(); }

private:
    static std::vector<std::string>& Stack()
    {
        static std::vector<std::string> folders;
        return folders;
    }

    TempDir m_dir;
};

} // namespace qrn::test
