/*
 * Checks the path of a screenshot from a widget's pixels to the file on disk, with the file dialog
 * and the message boxes answered by script. Each save captures the fixture's window, asks for a
 * path and then writes the picture or reports an error. The home folder, the configuration and the
 * data folder are all temporary, so the proposed folders can be foretold and the user's own files
 * stay out of it.
 */
#include "foundation/DataFolder.h"
#include "platform/framework/FileDialogService.h"
#include "platform/framework/ScriptedMessageBox.h"
#include "platform/framework/Services.h"
#include "shell_ui/startup/ScreenCapture.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <filesystem>

namespace {

using qrn::test::ScopedEnv;
using qrn::test::TempDir;

// The data folder (and with it the settings) of the test, for its length.
class DataFolderScope {
public:
    explicit DataFolderScope(const std::string& path) { SetDataFolderOverride(path); }
    ~DataFolderScope() { SetDataFolderOverride(""); }
    // A copy would reset the folder when it is destroyed, while the first object is still in use.
    DataFolderScope(const DataFolderScope&) = delete;
    DataFolderScope& operator=(const DataFolderScope&) = delete;
};

// A fixed time makes the proposed name predictable: 16:05:09 on 7 March 2014 gives "Capture
// (2014-03-07 16-05-09)".
const COleDateTime kServerTime(2014, 3, 7, 16, 5, 9);

// Members that use another stand after it, as the variables after m_home. Settings have a folder
// apart from m_dir, so an empty m_dir proves that no picture was written.
class ScreenCaptureFixture : public ::testing::Test {
protected:
    ScreenCaptureFixture()
    {
        // The folder has to exist, since a missing one is passed over for the home folder.
        std::filesystem::create_directories(m_home.File("Pictures"));
        m_window.resize(120, 80);
        // With the background filled from the palette, each pixel of the bare window has one known
        // colour.
        m_window.setAutoFillBackground(true);
        QPalette palette = m_window.palette();
        palette.setColor(QPalette::Window, QColor(10, 200, 30));
        m_window.setPalette(palette);
    }

    bool Save(const std::optional<std::string>& answer)
    {
        // Queued first, as SavePicture asks the dialog at once. An empty optional stands for
        // Cancel, a string for the path the user chose.
        m_files.Answer(answer);
        return ScreenCapture::SavePicture(&m_window, ScreenCapture::CaptureWindow(&m_window), kServerTime);
    }

    TempDir m_home;
    ScopedEnv m_homeVar{"HOME", m_home.Path().c_str()};
    // A user-dirs.dirs file in the real configuration folder could name another pictures folder,
    // so the tests look in one of their own.
    ScopedEnv m_configVar{"XDG_CONFIG_HOME", m_home.File("config").c_str()};
    QWidget m_window;
    TempDir m_dir;
    TempDir m_settings;
    DataFolderScope m_dataFolder{m_settings.Path()};
    ScriptedFileDialog m_files;
    ScriptedMessageBox m_boxes;
    ScopedService<IFileDialog> m_filesInstalled{m_files};
    ScopedService<IMessageBox> m_boxesInstalled{m_boxes};
};

TEST_F(ScreenCaptureFixture, TheCaptureHasTheWindowsSizeAndPixels)
{
    const QImage picture = ScreenCapture::CaptureWindow(&m_window);
    EXPECT_EQ(picture.size(), QSize(120, 80));
    EXPECT_EQ(QColor(picture.pixel(0, 0)), QColor(10, 200, 30));
}

TEST_F(ScreenCaptureFixture, TheSaveDialogOffersTheSixFormatsUnderTheServerClocksName)
{
    EXPECT_FALSE(Save(std::nullopt));
    const std::vector<FileDialogRequest> requests = m_files.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].save);
    EXPECT_TRUE(requests[0].promptOverwrite);
    EXPECT_EQ(requests[0].title, "Save Screenshot");
    EXPECT_EQ(requests[0].initialPath, m_home.File("Pictures") + "/Capture (2014-03-07 16-05-09)")
        << "the user's pictures folder, not the working folder";
    EXPECT_EQ(requests[0].defaultExtension, "png");
    const std::vector<FileFilter> filters = ParseFileFilter(requests[0].filter);
    ASSERT_EQ(filters.size(), 6u);
    EXPECT_EQ(filters[0].label, "Portable Network Graphic (*.png)");
    // One format with two extensions is a single filter with two patterns, which keeps the count
    // at six.
    EXPECT_EQ(filters[3].patterns, (std::vector<std::string>{"*.tif", "*.tiff"}));
    EXPECT_EQ(m_boxes.ShownCount(), 0u) << "cancelling shows nothing";
    EXPECT_TRUE(std::filesystem::is_empty(m_dir.Path()));
}

// The next save starts in the folder the last one went to; a folder that is
// gone since gives the pictures folder again, and without one the home folder.
TEST_F(ScreenCaptureFixture, TheNextSaveStartsInTheLastFolderUsed)
{
    const std::string shots = m_dir.File("shots");
    std::filesystem::create_directories(shots);
    ASSERT_TRUE(Save(shots + "/first.png"));
    // Cancelled, because only the request it leaves behind is of interest.
    EXPECT_FALSE(Save(std::nullopt));
    std::vector<FileDialogRequest> requests = m_files.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].initialPath, shots + "/Capture (2014-03-07 16-05-09)");

    std::filesystem::remove_all(shots);
    EXPECT_FALSE(Save(std::nullopt));
    std::filesystem::remove_all(m_home.File("Pictures"));
    EXPECT_FALSE(Save(std::nullopt));
    // The requests add up over the test: index 2 was made with shots gone, index 3 with the
    // pictures folder gone as well.
    requests = m_files.Requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[2].initialPath, m_home.File("Pictures") + "/Capture (2014-03-07 16-05-09)");
    EXPECT_EQ(requests[3].initialPath, m_home.Path() + "/Capture (2014-03-07 16-05-09)");
}

TEST_F(ScreenCaptureFixture, ANameWithoutExtensionBecomesAPngOfTheWindow)
{
    ASSERT_TRUE(Save(m_dir.File("Capture (2014-03-07 16-05-09)")));
    // Reading the file back proves that it holds a real PNG under the completed name; a missing or
    // broken file would give a null image.
    const QImage saved(QString::fromStdString(m_dir.File("Capture (2014-03-07 16-05-09).png")));
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.size(), QSize(120, 80));
    EXPECT_EQ(QColor(saved.pixel(0, 0)), QColor(10, 200, 30));
}

TEST_F(ScreenCaptureFixture, AGifGivesTheUnknownTypeBoxAndNoFile)
{
    m_boxes.Answer(IDOK);
    EXPECT_FALSE(Save(m_dir.File("x.gif")));
    const std::vector<MessageBoxRecord> shown = m_boxes.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Unknown file type. Could not write file.");
    EXPECT_EQ(shown[0].caption, "Error Saving File");
    EXPECT_EQ(shown[0].type, MB_OK | MB_ICONERROR);
    // The type is refused before anything is written: not even an empty x.gif is left.
    EXPECT_TRUE(std::filesystem::is_empty(m_dir.Path()));
}

TEST_F(ScreenCaptureFixture, AFileThatCannotBeWrittenIsReported)
{
    m_boxes.Answer(IDOK);
    // The extension is a valid one, so the failure can only come from the folder that doesn't
    // exist.
    const std::string path = m_dir.File("no such folder/x.png");
    EXPECT_FALSE(Save(path));
    const std::vector<MessageBoxRecord> shown = m_boxes.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Error Saving File");
    EXPECT_NE(shown[0].text.find(path), std::string::npos) << shown[0].text;
}

} // namespace
