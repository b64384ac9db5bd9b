#include "platform/core/Archive.h"
#include "tests/foundation/SettingsFolder.h"
#include "tools/DrawingTool_Rectangle.h"
#include "tools/FlagPictures.h"
#include "tools/ToolFactory.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

class FlagPictures : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(GetFlagFolder() + "/sub");
        qrn::test::WriteFileBytes(GetFlagFolder() + "/us.png", "png");
        qrn::test::WriteFileBytes(GetFlagFolder() + "/sub/de.png", "png");
        qrn::test::WriteFileBytes(m_settings.Folder() + "/secret.txt", "secret");
    }
    qrn::test::SettingsFolder m_settings;
};

} // namespace

TEST_F(FlagPictures, OnlyRegularFilesInsideTheFlagsFolderAreAccepted)
{
    const std::string flags = GetFlagFolder();
    EXPECT_TRUE(IsFlagPicturePath(flags + "/us.png"));
    EXPECT_TRUE(IsFlagPicturePath(flags + "/sub/de.png"));
    EXPECT_TRUE(IsFlagPicturePath("us.png"));
    EXPECT_FALSE(IsFlagPicturePath(flags));
    EXPECT_FALSE(IsFlagPicturePath(flags + "/sub"));
    EXPECT_FALSE(IsFlagPicturePath(flags + "/gone.png"));
    EXPECT_FALSE(IsFlagPicturePath(m_settings.Folder() + "/secret.txt"));
    EXPECT_FALSE(IsFlagPicturePath(flags + "/../secret.txt"));
    EXPECT_FALSE(IsFlagPicturePath("../secret.txt"));
    EXPECT_FALSE(IsFlagPicturePath(""));
    fs::create_symlink(m_settings.Folder() + "/secret.txt", flags + "/link.png");
    EXPECT_FALSE(IsFlagPicturePath(flags + "/link.png"));
}

TEST_F(FlagPictures, FlagChoosesAndLoadsItsPicture)
{
    DrawingTool_Rectangle flag(nullptr, TOOL_FLAG);
    ASSERT_TRUE(flag.ChooseFlagFile());
    EXPECT_EQ(flag.GetPicturePath(), GetFlagFolder() + "/us.png");
    EXPECT_TRUE(flag.LoadFlagPicture());
    EXPECT_TRUE(flag.IsFlagFromFile());

    fs::remove(GetFlagFolder() + "/us.png");   // a deleted picture falls back to the built-in one
    EXPECT_TRUE(flag.LoadFlagPicture());
    EXPECT_FALSE(flag.IsFlagFromFile());
    EXPECT_EQ(flag.GetFlagPicture(), "");

    DrawingTool_Rectangle box(nullptr, TOOL_RECTANGLE);
    EXPECT_FALSE(box.ChooseFlagFile());
    EXPECT_FALSE(box.LoadFlagPicture());
}

TEST_F(FlagPictures, BookPathsOutsideTheFolderAreNotLoaded)
{
    for (const std::string& path : {m_settings.Folder() + "/secret.txt", GetFlagFolder() + "/sub",
                                    GetFlagFolder() + "/sub/de.png"}) {
        DrawingTool_Rectangle flag(nullptr, TOOL_FLAG);
        flag.SetPicturePath(path);
        std::vector<uint8_t> bytes;
        CArchive out(bytes, CArchive::store);
        flag.Serialize(out, 28);
        CArchive in(bytes.data(), bytes.size());
        auto back = ReadDrawingTool(in, 28, nullptr);
        auto& read = dynamic_cast<DrawingTool_Rectangle&>(*back);
        EXPECT_EQ(read.GetPicturePath(), path);
        EXPECT_EQ(read.IsFlagFromFile(), path == GetFlagFolder() + "/sub/de.png") << path;
    }
}
