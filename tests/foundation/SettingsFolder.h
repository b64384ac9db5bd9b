// Points the data folder at a private temporary folder and the data mode at a
// variable for the lifetime of the object, so tests never touch the user's
// own settings.
#pragma once

#include "foundation/DataFolder.h"
#include "tests/support/TestData.h"

#include <atomic>
#include <memory>

namespace qrn::test {

class SettingsFolder {
public:
    SettingsFolder()
    {
        SetDataFolderOverride(m_dir.File("data"));
        auto mode = m_mode;
        SetAppModeSource([mode] { return mode->load(); });
    }
    ~SettingsFolder()
    {
        SetAppModeSource({});
        SetDataFolderOverride({});
    }
    SettingsFolder(const SettingsFolder&) = delete;
    SettingsFolder& operator=(const SettingsFolder&) = delete;

    void SetMode(int mode) { m_mode->store(mode); }
    std::string Folder() const { return m_dir.File("data"); }
    const TempDir& Root() const { return m_dir; }

private:
    TempDir m_dir;
    std::shared_ptr<std::atomic<int>> m_mode = std::make_shared<std::atomic<int>>(0);
};

} // namespace qrn::test
