/*
 * Checks how the program finds its own folder, its data folder, the INI file inside that and the
 * user's special folders. The functions take their answers from process-wide inputs: environment
 * variables, a folder override, a removable-drive query and a mode source. A test sets the inputs
 * it depends on, makes the call and compares paths or folder rights. A query or override left in
 * place would carry over into later tests of the process, so the DataFolder tests that set one
 * directly hand back an empty one.
 */
#include "foundation/DataFolder.h"

#include "SettingsFolder.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestData.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using ::testing::EndsWith;
using ::testing::StartsWith;
using qrn::test::SettingsFolder;
using qrn::test::TempDir;

using qrn::test::ScopedEnv;

// The mask drops the file type bits, so a folder with st_mode 040700 gives 0700. A failed stat
// marks the test as failed and gives 0 from the zeroed struct.
mode_t ModeOf(const std::string& path)
{
    struct stat st{};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

bool IsDir(const std::string& path)
{
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

TEST(ProgramFolder, IsTheTestExecutablesFolderWithATrailingSlash)
{
    const std::string folder = GetProgramFolder();
    EXPECT_THAT(folder, StartsWith("/"));
    EXPECT_THAT(folder, EndsWith("/"));
    // readlink adds no terminator and returns the length, so the buffer is cut to n before the
    // comparison.
    std::string exe(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", exe.data(), exe.size());
    ASSERT_GT(n, 0);
    exe.resize(static_cast<size_t>(n));
    EXPECT_EQ(exe.substr(0, folder.size()), folder);
}

TEST(IniFilePath, FollowsTheModeAtEveryCall)
{
    SettingsFolder settings;
    EXPECT_EQ(GetIniFilePath(), settings.Folder() + "/QRNKV.INI");
    settings.SetMode(1);
    EXPECT_EQ(GetIniFilePath(), settings.Folder() + "/ZIVIR.INI");
    // Mode 7 has no file of its own and gets the same name as mode 0.
    settings.SetMode(7);
    EXPECT_THAT(GetIniFilePath(), EndsWith("/QRNKV.INI"));
    settings.SetMode(0);
    EXPECT_THAT(GetIniFilePath(), EndsWith("/QRNKV.INI"));
}

// The reading path written into a buffer replaces whatever the buffer held,
// with the same path for a folder given with or without a trailing slash.
TEST(IniFilePath, ForReadingIntoABufferReplacesItsText)
{
    SettingsFolder settings;
    // Longer than the new path, so a write that left the old tail in place would show.
    std::string path = "an older and much longer text than any path the test makes, held before";
    GetIniFilePathForReading(path);
    EXPECT_EQ(path, settings.Folder() + "/QRNKV.INI");
    settings.SetMode(1);
    // Two trailing slashes must still give one slash before the file name.
    SetDataFolderOverride(settings.Folder() + "//");
    GetIniFilePathForReading(path);
    EXPECT_EQ(path, settings.Folder() + "/ZIVIR.INI");
    EXPECT_EQ(GetIniFilePathForReading(), path);
}

TEST(IniFilePath, WithoutAModeSourceIsTheStocksFile)
{
    SettingsFolder settings;
    SetAppModeSource({});
    EXPECT_EQ(GetSettingsAppMode(), 0);
    EXPECT_THAT(GetIniFilePath(), EndsWith("/QRNKV.INI"));
}

TEST(DataFolder, DefaultIsQrnKvInTheUsersDataHomeAndPrivate)
{
    TempDir home;
    ScopedEnv noOverride("QRN_DATA_FOLDER", nullptr);
    ScopedEnv xdg("XDG_DATA_HOME", home.File("share").c_str());
    // The fixed answer keeps the result independent of the medium the test program runs from.
    SetRemovableDriveQuery([](const std::string&) { return false; });
    const std::string folder = GetDataFolder();
    SetRemovableDriveQuery({});
    EXPECT_EQ(folder, home.File("share") + "/QRN-KV");
    ASSERT_TRUE(IsDir(folder));
    EXPECT_EQ(ModeOf(folder), 0700u);
    // The parent folder is made on the way and must be as private as the data folder itself.
    EXPECT_EQ(ModeOf(home.File("share")), 0700u);
}

TEST(DataFolder, FallsBackToHomeWhenTheDataHomeIsNotSet)
{
    TempDir home;
    ScopedEnv noOverride("QRN_DATA_FOLDER", nullptr);
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    ScopedEnv homeVar("HOME", home.Path().c_str());
    SetRemovableDriveQuery([](const std::string&) { return false; });
    EXPECT_EQ(GetDataFolder(), home.Path() + "/.local/share/QRN-KV");
    SetRemovableDriveQuery({});
}

TEST(DataFolder, LiesBesideTheProgramOnRemovableMedia)
{
    TempDir home;
    ScopedEnv noOverride("QRN_DATA_FOLDER", nullptr);
    ScopedEnv xdg("XDG_DATA_HOME", home.Path().c_str());
    std::string asked;
    // The lambda holds a reference to the local asked, so it must be replaced before the test
    // returns.
    SetRemovableDriveQuery([&](const std::string& path) {
        asked = path;
        return true;
    });
    const std::string folder = GetDataFolder();
    SetRemovableDriveQuery({});
    EXPECT_EQ(asked, GetProgramFolder());
    // No slash is added, because the program folder already ends in one.
    EXPECT_EQ(folder, GetProgramFolder() + "QRN-KV");
    ::rmdir(folder.c_str());
}

TEST(DataFolder, AnExistingFolderKeepsItsRights)
{
    TempDir root;
    const std::string folder = root.File("kept");
    // mkdir applies the umask, so the chmod after it sets exactly 0755. A call that reset the
    // rights to the 0700 of a new folder would then be seen.
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    ::chmod(folder.c_str(), 0755);
    SetDataFolderOverride(folder);
    EXPECT_EQ(GetDataFolder(), folder);
    SetDataFolderOverride({});
    EXPECT_EQ(ModeOf(folder), 0755u);
}

TEST(DataFolder, EnvironmentVariableRedirectsIt)
{
    TempDir root;
    ScopedEnv redirect("QRN_DATA_FOLDER", root.File("env").c_str());
    EXPECT_EQ(GetDataFolder(), root.File("env"));
    EXPECT_TRUE(IsDir(root.File("env")));
    // The setter wins over the environment.
    SetDataFolderOverride(root.File("set"));
    EXPECT_EQ(GetDataFolder(), root.File("set"));
    SetDataFolderOverride({});
}

TEST(DataFolder, IsMadeAgainWhenItWentMissing)
{
    SettingsFolder settings;
    const std::string folder = GetDataFolder();
    ASSERT_TRUE(IsDir(folder));
    // rmdir succeeds only on an empty folder, so asking for the path must not have put files in
    // it.
    ASSERT_EQ(::rmdir(folder.c_str()), 0);
    EXPECT_EQ(GetDataFolder(), folder);
    EXPECT_TRUE(IsDir(folder));
}

TEST(SpecialFolder, MapsFolderIdsToTheUsersFolders)
{
    TempDir home;
    ScopedEnv homeVar("HOME", home.Path().c_str());
    ScopedEnv data("XDG_DATA_HOME", nullptr);
    ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    ScopedEnv desktop("XDG_DESKTOP_DIR", nullptr);
    ScopedEnv tmp("TMPDIR", nullptr);
    // With the XDG variables and TMPDIR unset, the expected paths are the defaults under HOME,
    // except /tmp. Several ids share one folder.
    const struct {
        int id;
        std::string expected;
    } cases[] = {
        {0, home.Path() + "/Desktop"},
        {25, home.Path() + "/Desktop"},
        {7, home.Path() + "/.config/autostart"},
        {24, home.Path() + "/.config/autostart"},
        {11, home.Path() + "/.local/share/applications"},
        {22, home.Path() + "/.local/share/applications"},
        {26, home.Path() + "/.local/share"},
        {35, home.Path() + "/.local/share"},
        {5, "/tmp"},
    };
    for (const auto& c : cases) {
        char buffer[261] = "garbage";
        EXPECT_EQ(GetSpecialFolderPath(buffer, sizeof buffer, c.id), 1) << c.id;
        EXPECT_EQ(std::string(buffer), c.expected) << c.id;
    }
}

TEST(SpecialFolder, EnvironmentWithoutAHomeUsesTheUserDatabase)
{
    ScopedEnv homeVar("HOME", nullptr);
    ScopedEnv data("XDG_DATA_HOME", nullptr);
    char buffer[4096];
    const int result = GetSpecialFolderPath(buffer, sizeof buffer, 35);
    // 3: the environment gave nothing and the fallback was built.
    EXPECT_EQ(result, 3);
    EXPECT_THAT(std::string(buffer), EndsWith("/.local/share"));
}

TEST(SpecialFolder, APathThatDoesNotFitGivesZeroAndAnEmptyBuffer)
{
    ScopedEnv data("XDG_DATA_HOME", "/a/rather/long/folder/name");
    // The 26 characters of the path do not fit in 8 bytes; the result is an emptied buffer, not a
    // cut path.
    char buffer[8] = "xxxxxxx";
    EXPECT_EQ(GetSpecialFolderPath(buffer, sizeof buffer, 35), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(GetSpecialFolderPath(nullptr, 10, 35), 0);
}

TEST(RemovableDrive, TheTemporaryFolderIsNotRemovable)
{
    TempDir dir;
    EXPECT_FALSE(IsOnRemovableDrive(dir.Path()));
    // A path that does not exist must get an answer too.
    EXPECT_FALSE(IsOnRemovableDrive(dir.File("does-not-exist")));
}

} // namespace
