// The File menu as a returning user meets it: two books opened, the program
// ended and started again, the File menu lists both books, newest first, and
// one click on an entry opens its book; Print Setup opens the page set-up.
// And the main window, put somewhere and closed, opens there again, start
// after start.
#include "foundation/DataFolder.h"
#include "foundation/Ini.h"
#include "shell/QRN.h"
#include "shell/QRNDoc.h"
#include "tests/whole/WholeProgram.h"
#include "tests/whole/WindowManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

// An empty stocks book saved where the test says.
bool WriteBook(const std::string& path, const std::string& scratch)
{
    SetDataFolderOverride(scratch);
    bool saved = false;
    {
        QRNApp app;
        QRNDoc book;
        saved = book.SaveBook(path);
    }
    SetDataFolderOverride("");
    return saved;
}

// Rows of a menu's picture that are separator lines: nearly the whole width
// in one colour that is not the menu's background, inside the menu's border.
// The last row of each line.
std::vector<int> SeparatorRows(const QImage& menu)
{
    std::map<QRgb, int> all;
    for (int y = 0; y < menu.height(); ++y)
        for (int x = 0; x < menu.width(); ++x)
            ++all[menu.pixel(x, y)];
    QRgb background = 0;
    int most = 0;
    for (const auto& [colour, count] : all)
        if (count > most) {
            most = count;
            background = colour;
        }
    std::vector<int> rows;
    constexpr int kBorder = 3;
    const int from = 8, to = menu.width() - 8;
    for (int y = kBorder; y < menu.height() - kBorder && to > from; ++y) {
        std::map<QRgb, int> row;
        for (int x = from; x < to; ++x)
            ++row[menu.pixel(x, y)];
        const auto top = std::max_element(row.begin(), row.end(),
                                          [](const auto& a, const auto& b) { return a.second < b.second; });
        if (top->first == background || top->second * 10 < (to - from) * 9)
            continue;
        if (!rows.empty() && rows.back() == y - 1)
            rows.back() = y;
        else
            rows.push_back(y);
    }
    return rows;
}

class RecentBooksWholeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!WholeProgramToolsPresent())
            GTEST_SKIP() << "Xvfb, xdotool or xwd missing (scripts/setup.sh installs them)";
    }

    std::vector<std::string> RecentBooks() const
    {
        CIni ini(program.DataFolder() + "/QRNKV.INI", "Recent File List");
        std::vector<std::string> books;
        for (int i = 1; i <= 8; ++i) {
            std::string path = ini.GetString("File" + std::to_string(i), {});
            if (path.empty())
                break;
            books.push_back(std::move(path));
        }
        return books;
    }
    bool WaitForRecentBooks(const std::vector<std::string>& wanted)
    {
        return WaitUntil([&] { return RecentBooks() == wanted; }, 30s);
    }
    // Logged on, the main window up and focused; its X id.
    QString LogOnToMainWindow()
    {
        if (!program.LogOnAsDemoUser())
            return {};
        const QString frame = program.WaitForWindow("^QRN KV");
        if (frame.isEmpty() || !program.Focus(frame))
            return {};
        program.SettledScreenshot();
        return frame;
    }
    // A File menu item chosen by its mnemonic, as a user does from the keyboard.
    bool FileMenu(const QString& frame, const QString& item)
    {
        if (!program.Focus(frame) || !program.Key("alt+f"))
            return false;
        program.SettledScreenshot();
        return program.Key(item);
    }
    // File > Exit: the window closes as the user closes it, saving what it
    // keeps; the program ends.
    bool ExitThroughTheMenu(const QString& frame)
    {
        return FileMenu(frame, "x") && program.WaitForProgramEnd(60s);
    }
    // The File menu opened with a click on its title; the popup's X id and
    // place, found among the visible windows just below the title.
    std::optional<std::pair<QString, QRect>> ClickFileMenu(const QString& frame)
    {
        const QRect window = program.WindowGeometry(frame);
        if (window.isEmpty() || !program.Click(window.left() + 20, window.top() + 9))
            return std::nullopt;
        std::optional<std::pair<QString, QRect>> found;
        WaitUntil(
            [&] {
                const auto ids = program.Display().XDoTool({"search", "--onlyvisible", "--class", "."});
                for (const QString& id : ids ? ids->trimmed().split('\n') : QStringList()) {
                    const QRect at = program.WindowGeometry(id);
                    if (at.height() > 150 && at.width() < 600 && std::abs(at.left() - window.left()) < 60 &&
                        at.top() > window.top() + 5 && at.top() < window.top() + 60)
                        found = std::make_pair(id, at);
                }
                return found.has_value();
            },
            20s);
        program.SettledScreenshot();
        return found;
    }
    bool AnswerFileDialog(const QString& title, const std::string& path)
    {
        const QString dialog = program.WaitForWindow(title, 20s);
        return !dialog.isEmpty() && program.Focus(dialog) && program.Key("ctrl+a") &&
               program.Type(QString::fromStdString(path)) && program.Key("Return") &&
               WaitUntil([&] {
                   const auto ids = program.Display().XDoTool({"search", "--onlyvisible", "--name", title}, 5s);
                   return !ids || ids->trimmed().isEmpty();
               }, 30s);
    }

    TempDir books;
    std::string first = books.File("first.QRNKV");
    std::string second = books.File("second.QRNKV");
    WholeProgram program{WholeProgram::Options{{QString::fromStdString(first)}}};
};

TEST_F(RecentBooksWholeTest, TwoBooksAreListedNewestFirstAfterARestartAndOpenWithOneClick)
{
    const std::string scratch = books.File("scratch");
    std::filesystem::create_directories(scratch);
    ASSERT_TRUE(WriteBook(first, scratch));
    ASSERT_TRUE(WriteBook(second, scratch));

    // The first book from the command line, the second through File > Open.
    ASSERT_TRUE(program.Start()) << program.Failure();
    QString frame = LogOnToMainWindow();
    ASSERT_FALSE(frame.isEmpty()) << program.ProgramErrors().toStdString();
    ASSERT_TRUE(program.Key("ctrl+o"));
    ASSERT_TRUE(AnswerFileDialog("^Open$", second));
    ASSERT_TRUE(WaitForRecentBooks({second, first}));
    ASSERT_TRUE(ExitThroughTheMenu(frame)) << "the program did not end through File > Exit";
    EXPECT_EQ(RecentBooks(), (std::vector<std::string>{second, first}));

    // Started again: the newest book is entry 1, the other entry 2; one
    // click on entry 2 opens that book, which goes first.
    ASSERT_TRUE(program.StartAgain()) << program.Failure();
    frame = LogOnToMainWindow();
    ASSERT_FALSE(frame.isEmpty()) << program.ProgramErrors().toStdString();
    const QImage menuClosed = program.SettledScreenshot();
    const auto menu = ClickFileMenu(frame);
    ASSERT_TRUE(menu) << "the File menu did not open";
    // The recent books lie between the third and the fourth separator, one
    // row each: the second entry is the lower half of that band.
    QImage menuOpen;
    std::vector<int> separators;
    WaitUntil(
        [&] {
            menuOpen = program.Display().WindowShot(menu->first);
            separators = SeparatorRows(menuOpen);
            return separators.size() >= 4;
        },
        10s);
    ASSERT_GE(separators.size(), 4u) << "separators found: " << separators.size();
    const int entry2 = separators[2] + (separators[3] - separators[2]) * 3 / 4;
    ASSERT_TRUE(program.Click(menu->second.left() + menu->second.width() / 2, menu->second.top() + entry2));
    EXPECT_TRUE(WaitForRecentBooks({first, second})) << "a click on entry 2 did not open the older book";
    program.SettledScreenshot();
    ASSERT_TRUE(FileMenu(frame, "1"));
    EXPECT_TRUE(WaitForRecentBooks({first, second})) << "entry 1 is the book opened last";

    // Print Setup opens the page set-up dialog.
    program.SettledScreenshot();
    ASSERT_TRUE(FileMenu(frame, "r"));
    const QString setup = program.WaitForWindow("^Page Setup$", 30s);
    EXPECT_FALSE(setup.isEmpty()) << "Print Setup opened no dialog";
    if (!setup.isEmpty()) {
        ASSERT_TRUE(program.Focus(setup));
        ASSERT_TRUE(program.Key("Escape"));
    }
    if (::testing::Test::HasFailure()) {
        menuClosed.save("whole-RecentBooks-menu-closed.png");
        menuOpen.save("whole-RecentBooks-menu-open.png");
        program.Display().Screenshot().save("whole-RecentBooks-end.png");
    }
    EXPECT_EQ(program.Stop(20s), 0) << program.ProgramErrors().toStdString();
}

// With a window manager (when one is installed) the main window has a frame
// that the window system places, which is where saving and restoring a
// placement can go wrong; without one the placement is checked without borders.
class WindowPlacementWholeTest : public RecentBooksWholeTest {};

TEST_F(WindowPlacementWholeTest, FiveStartsInARowLeaveTheWindowWhereItWasPut)
{
    const std::string scratch = books.File("scratch");
    std::filesystem::create_directories(scratch);
    ASSERT_TRUE(WriteBook(first, scratch));
    WindowManager manager(program.Display().Name());
    ASSERT_TRUE(program.Start()) << program.Failure();
    QString frame = LogOnToMainWindow();
    ASSERT_FALSE(frame.isEmpty()) << program.ProgramErrors().toStdString();
    // Put somewhere by the user.
    ASSERT_TRUE(program.Display().XDoTool({"windowmove", "--sync", frame, "40", "60"}).has_value());
    ASSERT_TRUE(program.Display().XDoTool({"windowsize", "--sync", frame, "1000", "640"}).has_value());
    program.SettledScreenshot();
    const QRect put = program.WindowGeometry(frame);
    ASSERT_FALSE(put.isEmpty());
    ASSERT_TRUE(ExitThroughTheMenu(frame));
    for (int start = 1; start <= 5; ++start) {
        ASSERT_TRUE(program.StartAgain()) << program.Failure();
        frame = LogOnToMainWindow();
        ASSERT_FALSE(frame.isEmpty()) << "start " << start << "\n" << program.ProgramErrors().toStdString();
        EXPECT_EQ(program.WindowGeometry(frame), put)
            << "start " << start << (manager.Running() ? " with" : " without") << " a window manager";
        ASSERT_TRUE(ExitThroughTheMenu(frame)) << "start " << start;
    }
}

} // namespace
