// Shared by the study tests: a private settings folder for the instances a
// test creates, so no test reads or writes the user's settings.
#pragma once

#include "foundation/DataFolder.h"
#include "tests/support/TestData.h"

namespace qrn::test {

class ScopedSettingsFolder {
public:
    ScopedSettingsFolder() { SetDataFolderOverride(m_dir.Path()); }
    ~ScopedSettingsFolder() { SetDataFolderOverride(""); }
    ScopedSettingsFolder(const ScopedSettingsFolder&) = delete;
    ScopedSettingsFolder& operator=(const ScopedSettingsFolder&) = delete;

    const std::string& Path() const { return m_dir.Path(); }
    std::string IniFile() const { return GetIniFilePath(); }

private:
    TempDir m_dir;
};

} // namespace qrn::test
