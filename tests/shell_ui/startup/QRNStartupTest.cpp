/*
 * Runs QRNStartup through start-up, reopening of the last book, the how-to window and exit, with
 * the rest of the program replaced by a fake host. The host notes the main steps in one list of
 * calls, so a test sees their order as well as their presence. The data folder, the log streams
 * and the app mode are shared by the whole process; the fixture points them at a temporary folder
 * and resets them after each test. Preferences and the recent-book list live in that folder, so a
 * second start within a test finds what the first one stored. Two tests without the fixture work
 * on the recent-file list alone.
 */
#include "foundation/DataFolder.h"
#include "foundation/Log.h"
#include "foundation/PreferenceStore.h"
#include "platform/framework/ScriptedMessageBox.h"
#include "platform/framework/Services.h"
#include "platform/framework/SoundService.h"
#include "platform/framework/UserRegistry.h"
#include "chart/Chart.h"
#include "platform/core/Archive.h"
#include "shell/BookFile.h"
#include "shell/QRN.h"
#include "shell_ui/frame/RecentFileMenu.h"
#include "shell_ui/startup/DLG_HowTo.h"
#include "shell_ui/startup/QRNStartup.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using qrn::test::ReadFileBytes;
using qrn::test::TempDir;
using qrn::test::WriteFileBytes;

// Plays the program around QRNStartup. A test sets the answers in the public fields before it
// calls Start, and reads from the others what start-up passed in. The control key query, the two
// state setters and the plain getters add nothing to calls, so the exact comparisons of that list
// don't depend on them.
class FakeHost : public IStartupHost {
public:
    int InstallUpdate() override
    {
        calls.push_back("update");
        return installStatus;
    }
    bool RunLicenceAgreement() override
    {
        calls.push_back("eula");
        return acceptEula;
    }
    bool LogOn(std::optional<int> preset) override
    {
        calls.push_back("logon");
        this->preset = preset;
        // Keeps the flag as it stood when the logon began. A SetForgetful that came later would
        // change forgetful but not this copy, so the order of the two can be tested.
        forgetfulAtLogon = forgetful;
        // A logon that succeeds also sets the mode for the whole process. The lambda holds a copy,
        // so a later change of logOnMode has no effect before the next logon; a cancelled one
        // leaves the source as it was.
        if (logOnMode)
            SetAppModeSource([mode = *logOnMode] { return mode; });
        // Success is that a mode is present, not its value: mode 0 is a logon too.
        return logOnMode.has_value();
    }
    void LoadPipSpreads() override { calls.push_back("pips"); }
    bool IsControlKeyDown() override { return controlDown; }
    void SetForgetful(bool on) override { forgetful = on; }
    void SetSpecialState(bool on) override { special = on; }
    bool CreateMainWindow(const std::string& bookPath) override
    {
        // The path is joined to the entry, so a start without a book reads "frame:" and nothing
        // more.
        calls.push_back("frame:" + bookPath);
        return true;
    }
    void RemovePipSpreadMenu() override { calls.push_back("nopips"); }
    void ShowMainWindow() override { calls.push_back("show"); }
    QWidget* MainWindow() override { return mainWindow; }
    bool OpenBook(const std::string& path) override
    {
        calls.push_back("open:" + path);
        return true;
    }
    std::string OpenBookPath() override { return openBook; }
    void StopDataClients() override { calls.push_back("stop"); }

    bool acceptEula = true;
    int installStatus = 0;
    std::optional<int> logOnMode = 0; // nullopt: the user cancels
    bool controlDown = false;
    // The optional fields below tell "never called" (empty) from "called with false", which a
    // plain bool could not.
    std::optional<bool> forgetful;
    std::optional<bool> forgetfulAtLogon;
    std::optional<bool> special;
    std::optional<int> preset;
    std::string openBook;
    std::vector<std::string> calls;
    QWidget* mainWindow = nullptr;
};

// The order of the members matters: m_startup is built from m_host and m_dir, and m_installed
// refers to m_boxes, so each has to stand after what it uses. Destruction runs the other way
// round, which takes m_startup down before its host and folder.
class StartupFixture : public ::testing::Test {
protected:
    // The body runs after the members are made, so m_startup already exists when the override is
    // set; it gets the folder through its own constructor argument.
    StartupFixture() { SetDataFolderOverride(m_dir.Path()); }
    ~StartupFixture() override
    {
        // The body of the destructor runs before m_dir goes, so the logs are closed while their
        // folder still exists.
        LogStreams::Instance().CloseAll();
        // LogOn replaced this source; left in place, its mode would carry over into the next test.
        SetAppModeSource({});
        SetDataFolderOverride("");
    }

    // Puts the program name in front, as argv has it, so a test lists only the real arguments. It
    // can be called repeatedly on the same m_startup; calls and m_exitCode are not reset in
    // between.
    bool Start(std::vector<std::string> args)
    {
        args.insert(args.begin(), "qrnkv");
        return m_startup.InitInstance(args, m_exitCode);
    }
    std::string DebugLog() const { return ReadFileBytes(m_dir.File("logdebug.txt")); }
    std::string ErrorLog() const { return ReadFileBytes(m_dir.File("logerror.txt")); }

    TempDir m_dir;
    FakeHost m_host;
    QRNStartup m_startup{m_host, m_dir.Path()};
    ScriptedMessageBox m_boxes;
    ScopedService<IMessageBox> m_installed{m_boxes};
    // No test expects -1, so a 0 read after Start was written by InitInstance.
    int m_exitCode = -1;
};

TEST_F(StartupFixture, TheStepsRunInOrderInStocksMode)
{
    ASSERT_TRUE(Start({"/logdebug"}));
    // In mode 0 no "pips" entry appears, and the menu is removed after the main window is made but
    // before it is shown.
    EXPECT_EQ(m_host.calls, (std::vector<std::string>{"eula", "logon", "frame:", "nopips", "show"}));
    EXPECT_FALSE(m_host.preset.has_value());
    const std::string log = DebugLog();
    // Each text is searched for in the whole log, so this proves that the lines are there, not the
    // order they came in.
    for (const char* line : {"================== DEBUG ==================", "QRNApp::InitInstance starting at",
                             "EULA: Saved DoNotAsk not found, Showing EULA", "EULA: User accepted EULA, save DoNotAsk",
                             "About to show login screen...", "Login: User authenticated. Loading flag thread.",
                             "QRNApp::InitInstance returning TRUE"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
    EXPECT_EQ(log.find("In Special State"), std::string::npos);
}

TEST_F(StartupFixture, ForexLoadsPipSpreadsAndKeepsTheMenu)
{
    m_host.logOnMode = 1;
    ASSERT_TRUE(Start({}));
    // Mode 1 turns both steps round: the spreads are loaded between the logon and the main window,
    // and no "nopips" follows.
    EXPECT_EQ(m_host.calls, (std::vector<std::string>{"eula", "logon", "pips", "frame:", "show"}));
}

TEST_F(StartupFixture, CancellingTheLogonEndsStartUp)
{
    m_host.logOnMode.reset();
    EXPECT_FALSE(Start({"/logdebug"}));
    // Start returns false, but the user's own choice to leave is no failure, so the exit status is
    // 0.
    EXPECT_EQ(m_exitCode, 0);
    // The list ends at the logon: no main window was made that would have to be taken down again.
    EXPECT_EQ(m_host.calls, (std::vector<std::string>{"eula", "logon"}));
    EXPECT_NE(DebugLog().find("Login: User cancelled, exiting."), std::string::npos);
}

TEST_F(StartupFixture, TheAcceptedAgreementIsNotShownAgainAndADeclinedOneEnds)
{
    ASSERT_TRUE(Start({}));
    std::string stored;
    GetPrefString("SHOW_EULA", stored);
    EXPECT_EQ(stored, "01000001");
    // The list grows over several starts; without clearing it, front() would still be the "eula"
    // of the first one.
    m_host.calls.clear();
    ASSERT_TRUE(Start({}));
    EXPECT_EQ(m_host.calls.front(), "logon");

    // Overwrites the stored acceptance, so the next start has to ask again and meets the refusal
    // set below.
    SetPrefString("SHOW_EULA", "0"); // Reset Questions
    m_host.acceptEula = false;
    m_host.calls.clear();
    EXPECT_FALSE(Start({"/logerror"}));
    EXPECT_EQ(m_host.calls, std::vector<std::string>{"eula"});
    EXPECT_NE(ErrorLog().find("EULA: User rejected EULA, exiting."), std::string::npos);
}

TEST_F(StartupFixture, ABookPresetsTheModeOfTheLogon)
{
    const std::string fx = m_dir.File("fx.QRNKV");
    // The length is given because the text holds a zero byte, at which a plain C string would end:
    // 14 characters, the zero and one more byte make 16.
    WriteFileBytes(fx, std::string("QRNS_FILE_FXCM\0\x26", 16));
    ASSERT_TRUE(Start({fx}));
    EXPECT_EQ(m_host.preset, 1);
    // The host still logs on in mode 0 whatever the preset, so there is no "pips" entry and the
    // list is eula, logon, frame: the window is at index 2.
    EXPECT_EQ(m_host.calls[2], "frame:" + fx);

    const std::string old = m_dir.File("old.QRNKV");
    WriteFileBytes(old, "QRNS old");
    // The answer has to be queued before the start that brings up the box.
    m_boxes.Answer(IDOK);
    m_host.calls.clear();
    ASSERT_TRUE(Start({old}));
    EXPECT_EQ(m_boxes.Shown().at(0).caption, "Cannot open file");
    // The agreement was accepted in the first start and isn't shown again, so the window has moved
    // from index 2 to index 1.
    EXPECT_EQ(m_host.calls[1], "frame:") << "a new book instead";
}

TEST_F(StartupFixture, TheForexSettingsAreSeededOnceAndSwitchesAreWholeArguments)
{
    WriteFileBytes(m_dir.File("QRNKV.INI"), "[STRINGS]\nA=1\n");
    ASSERT_TRUE(Start({}));
    EXPECT_NE(ReadFileBytes(m_dir.File("ZIVIR.INI")).find("A=1"), std::string::npos) << "a copy of the stocks file";
    // Different contents make a second copy visible: if the start copied the stocks file again,
    // A=1 would be back.
    WriteFileBytes(m_dir.File("ZIVIR.INI"), "[STRINGS]\nB=2\n");
    // The argument is a path whose last part is "logdebug". A search for the switch inside the
    // arguments would match it; a comparison with the whole argument does not.
    ASSERT_TRUE(Start({m_dir.File("logdebug")}));
    EXPECT_EQ(ReadFileBytes(m_dir.File("ZIVIR.INI")), "[STRINGS]\nB=2\n") << "an existing forex file stays";
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("logdebug.txt"))) << "a path holding a switch's text";
}

TEST_F(StartupFixture, CopyUpdateDoesNothingElseAndEndsWithTheInstallsStatus)
{
    // Neither 0 nor the -1 that m_exitCode starts with, so only the host's own status can satisfy
    // the check.
    m_host.installStatus = 3;
    EXPECT_FALSE(Start({"/copyupdate"}));
    EXPECT_EQ(m_exitCode, 3) << "what the install says, not 0 whatever happened";
    EXPECT_EQ(m_host.calls, std::vector<std::string>{"update"});
    // Both logs are there although neither log switch was given: the update turns them on by
    // itself.
    EXPECT_TRUE(std::filesystem::exists(m_dir.File("logdebug.txt")));
    EXPECT_TRUE(std::filesystem::exists(m_dir.File("logerror.txt")));
}

TEST_F(StartupFixture, TheControlKeyAtStartUpSetsTheSpecialState)
{
    m_host.controlDown = true;
    ASSERT_TRUE(Start({"/logdebug"}));
    EXPECT_TRUE(m_startup.InSpecialState());
    EXPECT_NE(DebugLog().find("***** In Special State!!! *****"), std::string::npos);
}

TEST_F(StartupFixture, TheForgetfulSwitchAndTheControlKeyReachTheProgram)
{
    struct Case {
        std::vector<std::string> args;
        bool controlDown;
        bool forgetful;
    };
    // The four combinations of switch and key show that neither one sets the other's flag.
    const Case cases[] = {
        {{}, false, false},
        {{"/forgetful"}, false, true},
        {{}, true, false},
        {{"/forgetful"}, true, true},
    };
    for (const Case& c : cases) {
        m_host.controlDown = c.controlDown;
        // The same host serves all the cases. Emptying the fields makes a call that is left out
        // fail even where false is expected, since an empty optional is not equal to false.
        // forgetfulAtLogon needs no reset, because LogOn copies it from forgetful each time.
        m_host.forgetful.reset();
        m_host.special.reset();
        ASSERT_TRUE(Start(c.args));
        EXPECT_EQ(m_host.forgetfulAtLogon, c.forgetful) << "told before the logon";
        EXPECT_EQ(m_host.special, c.controlDown);
        EXPECT_EQ(m_startup.InSpecialState(), c.controlDown);
    }
}

TEST_F(StartupFixture, TheLastBookIsReopenedOnlyWhenTheSettingAsks)
{
    ASSERT_TRUE(Start({}));
    EXPECT_FALSE(m_startup.ReopenLastBook()) << "empty list";
    const std::string book = m_dir.File("a.QRNKV");
    // The temporary stream is closed at the end of this statement, so the book is complete on disk
    // before it goes into the list.
    ASSERT_TRUE(std::ofstream(book) << "QRNS_FILE_STOCKS");
    AddToRecentFileList(m_startup.StocksIniPath(), book);
    EXPECT_FALSE(m_startup.ReopenLastBook()) << "setting off";
    // The value comes first and the key second here, the reverse of SetPrefString.
    SetPrefBool(true, "BOOL_REMEMBER_LAST_BOOK");
    m_host.calls.clear();
    EXPECT_TRUE(m_startup.ReopenLastBook());
    EXPECT_EQ(m_host.calls, std::vector<std::string>{"open:" + book});
}

TEST_F(StartupFixture, ALastBookNoLongerThereLeavesTheListWithAMessage)
{
    ASSERT_TRUE(Start({}));
    const std::string kept = m_dir.File("kept.QRNKV");
    ASSERT_TRUE(std::ofstream(kept) << "QRNS_FILE_STOCKS");
    AddToRecentFileList(m_startup.StocksIniPath(), kept);
    // Added last, so it is the newest entry and the one that reopening tries first.
    AddToRecentFileList(m_startup.StocksIniPath(), "/books/gone.QRNKV");
    SetPrefBool(true, "BOOL_REMEMBER_LAST_BOOK");
    m_host.calls.clear();
    // Counted here so that the check below sees only the boxes of the reopening, not those of the
    // start.
    const std::size_t shown = m_boxes.ShownCount();
    m_boxes.Answer(IDOK);
    // The older book exists, yet the result is false: a missing newest book ends the attempt
    // instead of passing on to the next entry.
    EXPECT_FALSE(m_startup.ReopenLastBook());
    EXPECT_TRUE(m_host.calls.empty()) << "nothing is opened";
    ASSERT_EQ(m_boxes.ShownCount(), shown + 1);
    EXPECT_EQ(m_boxes.Shown().back().text, recentmenu::MissingFileText("/books/gone.QRNKV"));
    EXPECT_EQ(ReadRecentFileList(m_startup.StocksIniPath()), std::vector<std::string>{kept});
}

namespace {

// An account that writes nothing and reads nothing, for books where only the mode and the charts
// matter. The two sides have to agree: reading more than was stored would put the archive out of
// step.
class NoAccount : public BookAccount {
public:
    void StoreToBook(CArchive&, int) const override {}
    bool LoadFromBook(CArchive&, int) override { return true; }
    std::vector<std::string> GetSymbols() const override { return {}; }
};

// A book saved in `mode` holding charts of the symbols.
void WriteBook(const std::string& path, int mode, const std::vector<std::string>& symbols)
{
    QRNApp app;
    BookContents contents;
    contents.appMode = mode;
    for (const std::string& symbol : symbols) {
        auto chart = std::make_shared<CChart>(true);
        chart->SetSymbol(symbol);
        contents.charts.push_back({chart, true});
    }
    const NoAccount account;
    // The contents only point at the account, so it has to live until the save is done.
    contents.account = &account;
    std::string error;
    // A failed ASSERT leaves this helper, not the test that called it; the failure is recorded,
    // but the test runs on.
    ASSERT_TRUE(SaveBookFile(path, contents, error)) << error;
}

} // namespace

// The recent-file list is one for both modes; each mode reopens the newest
// book that holds its charts (or, holding none, was saved in it), passing
// over books of the other mode alone.
TEST_F(StartupFixture, EachModeReopensItsOwnLastBook)
{
    const std::string stocks = m_dir.File("stocks.QRNKV");
    const std::string forex = m_dir.File("forex.QRNKV");
    const std::string mixed = m_dir.File("mixed.QRNKV");
    const std::string emptyForex = m_dir.File("empty.QRNKV");
    WriteBook(stocks, 0, {"IBM"});
    WriteBook(forex, 1, {"EURUSD", "GBPUSD"});
    // Saved in mode 0 but with a chart of either mode, so its saved mode alone would not let it
    // open in mode 1.
    WriteBook(mixed, 0, {"EURUSD", "IBM"});
    WriteBook(emptyForex, 1, {});
    ASSERT_TRUE(Start({}));
    // The setting is written once under each mode, so that it is on for the cases of both.
    for (int mode : {0, 1}) {
        SetAppModeSource([mode] { return mode; });
        SetPrefBool(true, "BOOL_REMEMBER_LAST_BOOK");
    }
    struct Case {
        // In the order of adding. The list itself is newest first, so it reads the other way
        // round.
        std::vector<std::string> recentNewestLast;
        int mode;
        std::string opened;  // empty: none
    };
    // In the first case forex is the newest book but holds only EURUSD and GBPUSD, so mode 0
    // passes it over and opens stocks. In the last, mixed opens in mode 1 for its EURUSD chart.
    // The empty book has no charts to go by, so its saved mode decides: it opens in mode 1 and not
    // in mode 0.
    for (const Case& c : {Case{{stocks, forex}, 0, stocks}, Case{{stocks, forex}, 1, forex},
                          Case{{forex, stocks}, 1, forex}, Case{{forex, stocks}, 0, stocks},
                          Case{{forex}, 0, ""}, Case{{emptyForex}, 0, ""}, Case{{emptyForex}, 1, emptyForex},
                          Case{{stocks, forex, mixed}, 0, mixed}, Case{{stocks, forex, mixed}, 1, mixed}}) {
        for (const std::string& book : c.recentNewestLast)
            AddToRecentFileList(m_startup.StocksIniPath(), book);
        SetAppModeSource([mode = c.mode] { return mode; });
        m_host.calls.clear();
        EXPECT_EQ(m_startup.ReopenLastBook(), !c.opened.empty()) << c.mode << " " << c.opened;
        EXPECT_EQ(m_host.calls, c.opened.empty() ? std::vector<std::string>{}
                                                 : std::vector<std::string>{"open:" + c.opened})
            << c.mode;
        // The newest book stays at the front even when it was passed over for an older one.
        EXPECT_EQ(ReadRecentFileList(m_startup.StocksIniPath()).front(), c.recentNewestLast.back())
            << "the list stays as it was";
        // Empties the list for the next case. A stocks book left over would be opened by the case
        // that lists only forex in mode 0 and expects nothing.
        for (const std::string& book : c.recentNewestLast)
            RemoveFromRecentFileList(m_startup.StocksIniPath(), book);
    }
}

// Exit saves the recent-book list in one replacement of its file, and none
// when the list is as it was.
TEST_F(StartupFixture, ExitSavesTheRecentBookListInOneWrite)
{
    ASSERT_TRUE(Start({}));
    for (const char* book : {"/books/d.QRNKV", "/books/c.QRNKV", "/books/b.QRNKV", "/books/a.QRNKV"})
        AddToRecentFileList(m_startup.StocksIniPath(), book);
    const std::string folder = m_startup.StocksIniPath().substr(0, m_startup.StocksIniPath().rfind('/'));
    // The 1 skips the slash between the folder and the name.
    const std::string file = m_startup.StocksIniPath().substr(folder.size() + 1);
    // Each replacement writes a temporary file of its own, "<name>.tmp" and six letters.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // The watch starts after the start and the four additions above, so their writes are not
    // counted.
    ASSERT_GE(inotify_add_watch(watch, folder.c_str(), IN_CREATE), 0);
    // Reading takes the events out of the queue, so each call counts only the files created since
    // the call before.
    auto replacements = [&] {
        int count = 0;
        // The events are read in place as structs, so the buffer needs their alignment.
        alignas(inotify_event) char buffer[8192];
        // The descriptor doesn't block: once the queue is empty, read returns -1 and the loop
        // ends.
        for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;)
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                const std::string name = e->len > 0 ? std::string(e->name) : std::string();
                // ".tmp" and six letters make the 10 extra characters. With the length and the
                // start both checked, the other files made in the folder, such as logs, don't
                // count.
                count += name.size() == file.size() + 10 && name.rfind(file + ".tmp", 0) == 0 ? 1 : 0;
                // Events differ in length: each is the fixed part followed by len bytes of padded
                // name, so the next one starts after both.
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        return count;
    };
    // A book that is not in the list yet, so the first exit has something to save.
    m_host.openBook = "/books/e.QRNKV";
    m_startup.ExitInstance();
    EXPECT_EQ(replacements(), 1);
    EXPECT_EQ(ReadRecentFileList(m_startup.StocksIniPath()).front(), "/books/e.QRNKV");
    // The open book is already at the front, so saving it again would change nothing.
    m_startup.ExitInstance();
    EXPECT_EQ(replacements(), 0) << "the same list";
    ::close(watch);
}

TEST_F(StartupFixture, ExitRemembersTheBookStopsTheClientsAndLogsTheEnd)
{
    ASSERT_TRUE(Start({"/logdebug"}));
    m_host.openBook = "/books/b.QRNKV";
    AddToRecentFileList(m_startup.StocksIniPath(), "/books/a.QRNKV");
    // Drops the steps of the start, which leaves "stop" as the only entry to expect.
    m_host.calls.clear();
    m_startup.ExitInstance();
    EXPECT_EQ(m_host.calls, std::vector<std::string>{"stop"});
    EXPECT_NE(DebugLog().find("QRNApp::ExitInstance ending at "), std::string::npos);
    // The book open at exit goes in front of the one that was listed before.
    EXPECT_EQ(ReadRecentFileList(m_startup.StocksIniPath()),
              (std::vector<std::string>{"/books/b.QRNKV", "/books/a.QRNKV"}));
}

TEST_F(StartupFixture, TheHowToWindowOpensAtStartUntilItsCheckBoxTurnsItOff)
{
    ASSERT_TRUE(Start({}));
    // A QPointer turns null when its window is deleted, which is how the checks below see that the
    // window is really gone and not just hidden.
    QPointer<DLG_HowTo> howTo = m_startup.HowToVideo();
    ASSERT_FALSE(howTo.isNull()) << "a new user sees it";
    EXPECT_TRUE(howTo->isVisible());
    EXPECT_FALSE(howTo->DontShowAgain()->isChecked());
    EXPECT_FALSE(howTo->testAttribute(Qt::WA_QuitOnClose)) << "closing the main window still ends the program";

    howTo->DontShowAgain()->click();
    howTo->reject(); // Escape
    // The window is deleted by a posted event, and no event loop runs here to deliver it. This
    // call hands out just the deletions that are waiting.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(howTo.isNull());
    EXPECT_EQ(m_startup.HowToVideo(), nullptr);
    // Starts as the opposite of what is expected, so the false has to come from the stored
    // setting.
    bool show = true;
    ASSERT_TRUE(GetPrefBool(show, kShowHowToVideoKey));
    EXPECT_FALSE(show);

    // A second object on the same data folder acts as the next run of the program: all it can know
    // of the first is what was stored.
    QRNStartup again(m_host, m_dir.Path());
    std::vector<std::string> args{"qrnkv"};
    int exitCode = -1;
    ASSERT_TRUE(again.InitInstance(args, exitCode));
    EXPECT_EQ(again.HowToVideo(), nullptr) << "the check box turned it off";
    again.ShowHowToVideo();
    EXPECT_NE(again.HowToVideo(), nullptr) << "asked for, it opens whatever the setting";
}

// At the start the window stands over the main window, wherever that is on
// the screen, not in the middle of the screen (the main window large enough
// for the window centred over it to lie inside the screen, where it is kept).
TEST_F(StartupFixture, TheHowToWindowOpensOverTheMainWindow)
{
    QWidget main;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Off centre on purpose. On a screen of 1920 by 1080 at the origin the main window is 1440 by
    // 810 with its middle near (740, 425), while the screen's is near (960, 540). A how-to window
    // centred on the screen would miss the limit of 8 by far.
    main.setGeometry(screen.left() + 20, screen.top() + 20, screen.width() * 3 / 4, screen.height() * 3 / 4);
    main.show();
    m_host.mainWindow = &main;
    ASSERT_TRUE(Start({}));
    QPointer<DLG_HowTo> howTo = m_startup.HowToVideo();
    ASSERT_FALSE(howTo.isNull());
    ASSERT_TRUE(howTo->isVisible());
    // Centred over it, give or take the frame's margins.
    const QPoint offset = howTo->frameGeometry().center() - main.frameGeometry().center();
    EXPECT_LE(std::abs(offset.x()) + std::abs(offset.y()), 8)
        << "the window's centre is " << offset.x() << ", " << offset.y() << " px from the main window's";
    EXPECT_FALSE(howTo->testAttribute(Qt::WA_QuitOnClose)) << "closing the main window still ends the program";
    // The main window is local to this test and goes before the fixture does, so the exit runs
    // here while it still stands.
    m_startup.ExitInstance();
    EXPECT_TRUE(howTo.isNull());
}

TEST_F(StartupFixture, TheHowToWindowIsMadeOnceThenShownOrRestored)
{
    // Set before the start, which then makes no window; the first ShowHowToVideo below has to make
    // it.
    SetPrefBool(false, kShowHowToVideoKey);
    ASSERT_TRUE(Start({}));
    ASSERT_EQ(m_startup.HowToVideo(), nullptr);
    m_startup.ShowHowToVideo();
    QPointer<DLG_HowTo> howTo = m_startup.HowToVideo();
    ASSERT_FALSE(howTo.isNull());
    howTo->hide();
    m_startup.ShowHowToVideo();
    // The same pointer means that the hidden window was shown again, not replaced by a new one.
    EXPECT_EQ(m_startup.HowToVideo(), howTo.data());
    EXPECT_TRUE(howTo->isVisible());
    howTo->showMinimized();
    m_startup.ShowHowToVideo();
    EXPECT_FALSE(howTo->isMinimized());
    EXPECT_EQ(m_startup.HowToVideo(), howTo.data());

    m_startup.ExitInstance();
    EXPECT_TRUE(howTo.isNull()) << "it goes with the program";
    bool show = true;
    ASSERT_TRUE(GetPrefBool(show, kShowHowToVideoKey));
    EXPECT_FALSE(show) << "going with the program is not a close by the user";
}

TEST(RecentFileList, KeepsEightEntriesNewestFirstWithoutRepeats)
{
    TempDir dir;
    const std::string ini = dir.File("QRNKV.INI");
    for (int i = 0; i < 10; ++i)
        AddToRecentFileList(ini, "/b/" + std::to_string(i));
    // After the loop the list holds 9 down to 2, since 0 and 1 fell off the end. Adding 5 again
    // moves it to the front: 5, 9, 8, 7, 6, 4, 3, 2, still eight entries.
    AddToRecentFileList(ini, "/b/5");
    const std::vector<std::string> list = ReadRecentFileList(ini);
    ASSERT_EQ(list.size(), 8u);
    EXPECT_EQ(list[0], "/b/5");
    EXPECT_EQ(list[1], "/b/9");
    EXPECT_EQ(list[7], "/b/2");
    // A path with a line break is refused, and the caller learns it from the result.
    EXPECT_FALSE(AddToRecentFileList(ini, "bad\npath"));
}

TEST(RecentFileList, PathsWithBlanksOrQuotesAtTheirEndsReadBackWhole)
{
    TempDir dir;
    const std::string ini = dir.File("QRNKV.INI");
    // The last path is split into two literals because a hex escape takes in every hex digit that
    // follows: without the break the 5 would become part of the last byte.
    const std::vector<std::string> paths = {"/b/ends in a blank ", " /b/starts with a blank", "\"/b/quoted\"",
                                            "/b/tab\t", "\"/b/one quote", "/b/Caf\xC3\xA9 \xE2\x82\xAC" "5.QRNKV"};
    // Added from the back, because the newest comes first in the list; it then reads in the order
    // of paths. Six entries stay below the limit of eight, so none is dropped.
    for (auto it = paths.rbegin(); it != paths.rend(); ++it)
        ASSERT_TRUE(AddToRecentFileList(ini, *it)) << *it;
    EXPECT_EQ(ReadRecentFileList(ini), paths);
    ASSERT_TRUE(AddToRecentFileList(ini, paths[3])) << "a repeat is found by its whole path";
    // An unchanged size shows that the path with the tab was moved to the front and not entered
    // twice.
    EXPECT_EQ(ReadRecentFileList(ini).size(), paths.size());
}

TEST_F(StartupFixture, TheStartRegistersTheSoundsAndMakesTheFlagPictures)
{
    UserRegistry registry(m_dir.Path());
    // Installed before the start, so the sound events are registered in the temporary folder and
    // not in the user's own registry.
    ScopedService useRegistry(registry);
    ASSERT_TRUE(Start({"/logdebug"}));
    // The pictures are made on a thread of their own; without the wait the file and the log line
    // checked below might not be there yet.
    m_startup.WaitForFlagPictures();
    EXPECT_EQ(SoundEventFile(registry, "QRNKV", "QRNKV_OrderFilled"), m_startup.SoundFolder() + "/ding.wav");
    EXPECT_TRUE(std::filesystem::exists(m_startup.SoundFolder() + "/ding.wav"));
    EXPECT_TRUE(std::filesystem::exists(m_dir.File("Flags/France.bmp")));
    EXPECT_NE(DebugLog().find("FLAG_THREAD: Thread operation completed"), std::string::npos) << DebugLog();
}

} // namespace
