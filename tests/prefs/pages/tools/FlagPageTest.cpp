// The flag tool page over a private flag folder: the list, a picture given
// to the tool, import and delete, and the user's default picture.
#include "controls/PictureList.h"
#include "foundation/PreferenceStore.h"
#include "painter/tools/ToolPicture.h"
#include "platform/framework/FileDialogService.h"
#include "prefs/pages/tools/ControlTabPrefsFlag.h"
#include "tests/prefs/PrefsTestSupport.h"
#include "tools/DrawingTool_Rectangle.h"
#include "tools/FlagPictures.h"

#include <QBuffer>
#include <QFrame>
#include <QImage>
#include <QLabel>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace prefs {
namespace {

using namespace qrn::test;
namespace fs = std::filesystem;

// Fixture with five files in the flag folder, two charts in the book and a page created on them.
// The files are written before the page exists, so its first list already holds them; a test that
// changes the folder by hand has to call RefreshFlagFiles. File dialogs and message boxes are
// scripted, so answers are queued before the action that asks.
class FlagPage : public PrefsFixture {
protected:
    void SetUp() override
    {
        PrefsFixture::SetUp();
        folder = GetFlagFolder();
        fs::create_directories(folder);
        // Each file contains its own name, which lets a test see whether it was overwritten. The
        // extensions of c.peg and xP.RL are mere pieces of JPEG and RLE, so a loose substring
        // match would wrongly list them.
        for (const char* name : {"a.bmp", "b.JPEG", "c.peg", "d.png", "xP.RL"})
            Write(folder / name, name);
        active = book.AddChart(1);
        other = book.AddChart(2);
        page = std::make_unique<ControlTabPrefsFlag>(book.Source());
        ASSERT_TRUE(page->Create(ControlTabPrefsFlag::kList, nullptr));
    }
    void TearDown() override
    {
        // The page goes first, while the book and the base fixture's services are still there.
        page.reset();
        PrefsFixture::TearDown();
    }
    static void Write(const fs::path& path, const std::string& content)
    {
        // The temporary stream is closed at the end of the statement, so the file is complete when
        // the function returns.
        std::ofstream(path, std::ios::binary) << content;
    }
    static std::string Read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        // A file that cannot be opened reads as an empty string.
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // The page's files without their folder, in the page's own order, so comparisons with Names
    // also check the order.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const std::string& file : page->Files())
            names.push_back(fs::path(file).filename().string());
        return names;
    }
    // Adds a flag tool to the given chart. The cast is unchecked and relies on the book creating
    // TOOL_FLAG as a DrawingTool_Rectangle.
    DrawingTool_Rectangle* Flag(CChart& chart, bool selected)
    {
        return static_cast<DrawingTool_Rectangle*>(book.AddTool(chart, TOOL_FLAG, selected));
    }

    fs::path folder;
    FakeBook book;
    std::shared_ptr<CChart> active;
    std::shared_ptr<CChart> other;
    std::unique_ptr<ControlTabPrefsFlag> page;
    ScriptedFileDialog files;
    // Installs the scripted dialog for the life of the fixture. It is declared after files, so it
    // is destroyed before the object it refers to.
    ScopedService<IFileDialog> fileService{files};
};

TEST_F(FlagPage, OnlyPicturesByTheirRealExtensionAreListed)
{
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.bmp", "b.JPEG"}));
    // The visible list must agree with the page's file names.
    EXPECT_EQ(page->List()->GetItemCount(), 2);
}

// The bytes of a small picture written in the format Qt names.
std::string PictureBytes(const char* format)
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format can be missing from the Qt build, so a failed save is reported with its name.
    EXPECT_TRUE(image.save(&buffer, format)) << format;
    return bytes.toStdString();
}

// A one-pixel GIF (Qt reads GIF but does not write it).
std::string GifBytes()
{
    static const unsigned char gif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00,
                                        0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00,
                                        0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};
    // The length is passed because the data contains zero bytes, at which a plain C string would
    // end.
    return std::string(reinterpret_cast<const char*>(gif), sizeof gif);
}

// The first bytes of a placeable Windows metafile and of an enhanced one.
std::string MetafileBytes(bool enhanced)
{
    // Zeros apart from the marks set below. Each replacement swaps four bytes for four, so the
    // size stays 64.
    std::string bytes(64, '\0');
    if (enhanced) {
        bytes[0] = 1;                     // EMR_HEADER
        bytes.replace(40, 4, " EMF");     // its signature
    } else {
        bytes.replace(0, 4, "\xD7\xCD\xC6\x9A");  // the placeable key
    }
    return bytes;
}

// Every picture the list offers is one a flag can show, and every picture a
// flag can show is offered: a metafile, which the picture reader refuses, is
// not listed (it would show the built-in picture instead).
TEST_F(FlagPage, ThePicturesListedAreExactlyThoseAFlagCanShow)
{
    // The fixture's files hold plain text, so a.bmp would be listed without being drawable and
    // break the rule under test.
    for (const auto& entry : fs::directory_iterator(folder))
        fs::remove(entry.path());
    // The .DIB and .rle entries hold ordinary BMP data: the list goes by extension, while
    // ToolPicture has to read the content.
    const struct {
        const char* name;
        std::string bytes;
    } pictures[] = {
        {"bitmap.bmp", PictureBytes("BMP")},  {"device.DIB", PictureBytes("BMP")},
        {"runs.rle", PictureBytes("BMP")},    {"animated.gif", GifBytes()},
        {"photo.jpg", PictureBytes("JPG")},   {"photo2.JPEG", PictureBytes("JPG")},
        {"drawing.wmf", MetafileBytes(false)}, {"drawing2.EMF", MetafileBytes(true)},
    };
    for (const auto& file : pictures)
        Write(folder / file.name, file.bytes);
    // The page built its list in SetUp and has to read the folder again.
    page->RefreshFlagFiles();

    std::vector<std::string> shown;
    for (const auto& file : pictures) {
        // Equal to 1 and not merely above 0, so a file listed twice fails as well.
        const bool listed = std::count(page->Files().begin(), page->Files().end(), (folder / file.name).string()) == 1;
        const bool drawable = !ToolPicture::FromFile((folder / file.name).string()).IsEmpty();
        EXPECT_EQ(listed, drawable) << file.name << (listed ? " is listed" : " is not listed");
        if (drawable)
            shown.push_back(file.name);
    }
    // The table is in order of kind, while the expected list is in order of name.
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(Names(), shown);
    // Eight pictures less the two metafiles. The fixed number also catches the case where nothing
    // is listed and nothing is drawable, which would pass the comparison above.
    EXPECT_EQ(shown.size(), 6u);
    EXPECT_EQ(page->List()->GetItemCount(), 6);

    // The import dialog offers these kinds, and no metafile.
    files.Answer(std::nullopt);
    // The dialog is cancelled, but its request is recorded and the filter can be read from it.
    page->OnImport();
    ASSERT_EQ(files.Requests().size(), 1u);
    const std::string filter = files.Requests()[0].filter;
    // The filter holds a label and its patterns separated by bars. The first bar ends the label
    // and the second ends the patterns, so cutting at the second leaves the first pair.
    const std::string graphics = filter.substr(0, filter.find('|', filter.find('|') + 1));
    EXPECT_EQ(graphics, "All Graphics Formats |*.BMP;*.RLE;*.DIB;*.GIF;*.JPG;*.JPEG");
    EXPECT_EQ(filter.find("WMF"), std::string::npos);
    EXPECT_EQ(filter.find("EMF"), std::string::npos);
}

TEST_F(FlagPage, AClickGivesTheSelectedToolThePicture)
{
    DrawingTool_Rectangle* flag = Flag(*active, true);
    // Row 1 is b.JPEG, the second file in the list.
    page->SelectRow(1);
    page->OnListClick();
    EXPECT_EQ(flag->GetPicturePath(), (folder / "b.JPEG").string());
    EXPECT_TRUE(flag->IsFlagFromFile());
    // One redraw, for chart 1, which holds the tool; chart 2 is left alone.
    EXPECT_EQ(book.redraws, std::vector<int>{1});
}

TEST_F(FlagPage, ImportCopiesIntoTheFolderAndAsksBeforeReplacing)
{
    const fs::path outside = fs::path(m_dir.Path()) / "e.gif";
    Write(outside, "new");
    files.Answer(outside.string());
    page->OnImport();
    EXPECT_EQ(Read(folder / "e.gif"), "new");
    // The list shows the new file without a call to RefreshFlagFiles, so the import refreshes it.
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.bmp", "b.JPEG", "e.gif"}));

    // A picture of that name already there: "No" keeps it.
    Write(outside, "newer");
    files.Answer(outside.string());
    boxes.Answer(IDNO);
    page->OnImport();
    EXPECT_EQ(Read(folder / "e.gif"), "new");
    files.Answer(outside.string());
    // The same file again with "Yes", so the answer alone makes the difference.
    boxes.Answer(IDYES);
    page->OnImport();
    EXPECT_EQ(Read(folder / "e.gif"), "newer");

    // The folder's own file chosen: nothing is copied onto itself.
    files.Answer((folder / "a.bmp").string());
    page->OnImport();
    // The content is still the file's own name; copying a file onto itself could have emptied it.
    EXPECT_EQ(Read(folder / "a.bmp"), "a.bmp");
}

TEST_F(FlagPage, AFailedImportSaysSoAndReplacesNothingOfAnotherKind)
{
    // A directory cannot be replaced by the picture, which forces the copy to fail.
    fs::create_directories(folder / "f.gif");  // a folder of the picture's name is in the way
    const fs::path outside = fs::path(m_dir.Path()) / "f.gif";
    Write(outside, "pic");
    files.Answer(outside.string());
    const std::size_t shown = boxes.Shown().size();
    // Two answers, one for the message of each failed import below.
    boxes.Answer(IDOK).Answer(IDOK);
    page->OnImport();
    // One box and not two: the failure is reported without a question about replacing first.
    ASSERT_EQ(boxes.Shown().size(), shown + 1);
    EXPECT_NE(boxes.Shown().back().text.find("could not be imported"), std::string::npos);
    EXPECT_TRUE(fs::is_directory(folder / "f.gif"));

    // The second way to fail: the chosen source does not exist.
    files.Answer((fs::path(m_dir.Path()) / "missing.gif").string());
    page->OnImport();
    EXPECT_EQ(boxes.Shown().size(), shown + 2);
}

TEST_F(FlagPage, DeleteAsksAndStaysInsideTheFolder)
{
    page->List()->clearSelection();
    page->OnDelete();  // nothing selected: no question, nothing deleted
    // No answer was queued for this call, and no box may have been shown.
    EXPECT_TRUE(boxes.Shown().empty());

    page->SelectRow(0);
    boxes.Answer(IDNO);
    page->OnDelete();
    // "No" leaves the file on disk.
    EXPECT_TRUE(fs::exists(folder / "a.bmp"));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].caption, "Deleting File");

    page->SelectRow(0);
    boxes.Answer(IDYES);
    page->OnDelete();
    EXPECT_FALSE(fs::exists(folder / "a.bmp"));
    // The list follows the deletion, leaving the one other picture.
    EXPECT_EQ(Names(), std::vector<std::string>{"b.JPEG"});
}

TEST_F(FlagPage, TheDefaultPictureAndApplyToAll)
{
    DrawingTool_Rectangle* target = Flag(*active, true);
    // One unselected flag on the target's chart and one on another chart, since ApplyToAll has to
    // reach both.
    DrawingTool_Rectangle* sameChart = Flag(*active, false);
    DrawingTool_Rectangle* elsewhere = Flag(*other, false);
    // A chart entry without a chart, which ApplyToAll must pass over.
    book.charts[3] = nullptr;
    page->SelectRow(1);
    page->SaveAsMyDefaults();
    std::string saved;
    GetPrefString("TOOL_PATH", saved);
    // The whole path is saved, not just the file name.
    EXPECT_EQ(saved, (folder / "b.JPEG").string());

    page->LoadMyDefaults();
    EXPECT_EQ(target->GetPicturePath(), saved);
    page->ApplyToAll();
    EXPECT_EQ(sameChart->GetPicturePath(), saved);
    EXPECT_EQ(elsewhere->GetPicturePath(), saved);
    EXPECT_TRUE(elsewhere->IsFlagFromFile());

    page->List()->clearSelection();
    page->SaveAsMyDefaults();  // nothing selected: an empty default
    // A marker value: an empty default must leave the tool's picture as it is instead of clearing
    // it.
    target->SetPicturePath("x");
    page->LoadMyDefaults();
    EXPECT_EQ(target->GetPicturePath(), "x");
    page->LoadFactoryDefaults();
    // The factory default is the first picture in the list, here a.bmp.
    EXPECT_EQ(target->GetPicturePath(), (folder / "a.bmp").string());
}

// The title "Flag Tool" has its separator line beside it, as on every page.
TEST_F(FlagPage, TheTitleHasItsSeparatorBesideIt)
{
    // The geometry compared below is meaningful once the page has a size and has been laid out.
    page->resize(320, 500);
    page->show();
    const QLabel* title = nullptr;
    for (const QLabel* label : page->findChildren<QLabel*>()) {
        if (label->text() == QStringLiteral("Flag Tool"))
            title = label;
    }
    ASSERT_NE(title, nullptr);
    bool lineBeside = false;
    // A QLabel is a QFrame too, so the search returns labels as well; the HLine shape filters them
    // out. A line counts when its middle is within 2 pixels of the title's and it starts to the
    // right of the title's end.
    for (const QFrame* frame : page->findChildren<QFrame*>()) {
        if (frame->frameShape() == QFrame::HLine &&
            std::abs(frame->geometry().center().y() - title->geometry().center().y()) <= 2 &&
            frame->geometry().left() > title->geometry().right())
            lineBeside = true;
    }
    EXPECT_TRUE(lineBeside);
}

} // namespace
} // namespace prefs
