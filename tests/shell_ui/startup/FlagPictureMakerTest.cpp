/*
 * Checks the start-up step that draws flag pictures into a Flags folder below the data folder it
 * is given. Run returns how many files it wrote, so the tests compare that number with the flag
 * names and with what is on disk. Each test works in its own temporary folder.
 */
#include "shell_ui/startup/FlagPictureMaker.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>

namespace {

using qrn::test::TempDir;
namespace fs = std::filesystem;

// Counts regular files directly in the folder, not in sub-folders. With the error code, a folder
// that cannot be opened gives an empty range and so 0.
int FilesIn(const fs::path& folder)
{
    int n = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        n += entry.is_regular_file() ? 1 : 0;
    return n;
}

TEST(FlagPictureMaker, AFirstStartDrawsEveryFlagAsABmpFile)
{
    TempDir dir;
    const int written = FlagPictureMaker::Run(dir.Path());
    const std::vector<std::string> names = FlagPictureMaker::FlagNames();
    ASSERT_GE(names.size(), 10u);
    EXPECT_EQ(written, static_cast<int>(names.size()));
    for (const std::string& name : names) {
        const QImage read(QString::fromStdString(dir.File("Flags/" + name + ".bmp")), "BMP");
        ASSERT_FALSE(read.isNull()) << name;
        EXPECT_EQ(read.size(), QSize(FlagPictureMaker::kWidth, FlagPictureMaker::kHeight));
    }
}

TEST(FlagPictureMaker, TheFlagsShowTheirColours)
{
    // One pixel tells one area of a flag: Japan at (30, 20) lies in the red disc, at (2, 2) on the
    // white field.
    const struct {
        const char* name;
        QPoint at;
        QRgb colour;
    } cases[] = {
        {"France", {5, 20}, qRgb(0, 85, 164)},  {"France", {30, 20}, qRgb(255, 255, 255)},
        {"Germany", {30, 5}, qRgb(0, 0, 0)},    {"Japan", {30, 20}, qRgb(188, 0, 45)},
        {"Japan", {2, 2}, qRgb(255, 255, 255)}, {"Switzerland", {30, 20}, qRgb(255, 255, 255)},
        {"Sweden", {2, 2}, qRgb(0, 106, 167)},  {"Chequered", {2, 2}, qRgb(255, 255, 255)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FlagPictureMaker::DrawFlag(c.name).pixel(c.at), c.colour) << c.name;
    EXPECT_TRUE(FlagPictureMaker::DrawFlag("Atlantis").isNull());
}

TEST(FlagPictureMaker, PicturesAlreadyThereAreLeftAndOnlySubFoldersCountAsEmpty)
{
    TempDir dir;
    fs::create_directories(dir.File("Flags/sub"));
    EXPECT_FALSE(FlagPictureMaker::HoldsPictures(dir.File("Flags")));
    EXPECT_GT(FlagPictureMaker::Run(dir.Path()), 0) << "a folder of sub-folders only is filled";

    TempDir mine;
    fs::create_directories(mine.File("Flags"));
    // One file of the user's own is enough to stop the drawing: Run writes 0 and the count stays
    // 1.
    qrn::test::WriteFileBytes(mine.File("Flags/mine.gif"), "GIF89a");
    EXPECT_EQ(FlagPictureMaker::Run(mine.Path()), 0);
    EXPECT_EQ(FilesIn(mine.File("Flags")), 1);
}

TEST(FlagPictureMaker, AFolderThatCannotBeMadeWritesNothing)
{
    TempDir dir;
    // A plain file stands where the data folder is expected, so no Flags folder can be created
    // below it.
    qrn::test::WriteFileBytes(dir.File("blocked"), "a file where the data folder should be");
    EXPECT_EQ(FlagPictureMaker::Run(dir.File("blocked")), 0);
}

} // namespace
