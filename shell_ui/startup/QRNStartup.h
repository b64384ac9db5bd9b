// The program's start-up and exit, in order: the command-line switches and
// logs, the "/copyupdate" start, the forex settings file seeded from the
// stocks one, the licence agreement, the mode a double-clicked book presets,
// the logon (on line or off line), the pip spreads of forex, the special
// state, the main window, the last book reopened when the setting asks, and
// at exit the data clients stopped before the exit line is logged.
//
// What it needs of the windows and the data clients it asks of a host, which
// main supplies (tests supply a fake).
#pragma once

#include "shell/StartupOptions.h"

#include <QPointer>

#include <optional>
#include <string>
#include <thread>
#include <vector>

class QWidget;

class IStartupHost {
public:
    virtual ~IStartupHost() = default;
    // "/copyupdate": installs the checked update; the process then ends with
    // the status returned, which says what happened.
    virtual int InstallUpdate() = 0;
    // The licence agreement in accept mode; true when accepted.
    virtual bool RunLicenceAgreement() = 0;
    // The logon dialog, offering only the preset mode when there is one; it
    // sets the data mode. False when the user cancelled.
    virtual bool LogOn(std::optional<int> presetMode) = 0;
    virtual void LoadPipSpreads() = 0;
    virtual bool IsControlKeyDown() = 0;
    // "/forgetful": the data server's keep-alive goes every minute. Told
    // before the logon.
    virtual void SetForgetful(bool forgetful) = 0;
    // The special state (Control held once the logon is over): stock data
    // is asked of the data server instead of the web service.
    virtual void SetSpecialState(bool special) = 0;
    // A new book (empty path) or the book of the command line, and the main
    // window with its views. False when that failed.
    virtual bool CreateMainWindow(const std::string& bookPath) = 0;
    // Outside forex the "Manage Pip Spreads" menu item goes.
    virtual void RemovePipSpreadMenu() = 0;
    virtual void ShowMainWindow() = 0;
    // The main window once made (null before): the windows the start-up
    // opens stand over it.
    virtual QWidget* MainWindow() = 0;
    // Opens a book in the running main window (the last book reopened).
    virtual bool OpenBook(const std::string& path) = 0;
    // The path of the book open at exit (empty for a new book).
    virtual std::string OpenBookPath() = 0;
    // Stops the data-server and web clients and waits for their threads.
    virtual void StopDataClients() = 0;
};

// The settings' recent-file list ("Recent File List", "File1".."File8") of
// the stocks settings file, which holds it whatever the mode.
inline constexpr int kRecentFileCount = 8;
std::vector<std::string> ReadRecentFileList(const std::string& stocksIniPath);
// Puts a path first (once) and keeps at most eight entries.
bool AddToRecentFileList(const std::string& stocksIniPath, const std::string& path);
// Takes a path out of the list; the entries after it move up.
bool RemoveFromRecentFileList(const std::string& stocksIniPath, const std::string& path);
// The stocks settings file of the data folder, where the list lives.
std::string RecentFileListPath();
// The folder a book without a path is first saved in: the folder of the last
// book read or saved (the first entry of the recent-file list) while that
// folder is there, else "Books" in the data folder, made when missing.
std::string BookFolder(const std::string& stocksIniPath, const std::string& dataFolder);

inline constexpr char kShowEulaKey[] = "SHOW_EULA";
inline constexpr char kRememberLastBookKey[] = "BOOL_REMEMBER_LAST_BOOK";

class DLG_HowTo;

inline constexpr char kShowHowToVideoKey[] = "SHOW_HOWTO_VIDEO";

class QRNStartup {
public:
    QRNStartup(IStartupHost& host, std::string dataFolder);
    ~QRNStartup();
    QRNStartup(const QRNStartup&) = delete;
    QRNStartup& operator=(const QRNStartup&) = delete;

    // The start-up; true when the program goes on to its message loop.
    // `exitCode` is the code to end with otherwise.
    bool InitInstance(const std::vector<std::string>& args, int& exitCode);
    // Reopens the last book of the mode logged on when "BOOL_REMEMBER_LAST_BOOK"
    // is set: the newest entry of the recent-file list that is not a book of
    // the other mode alone (entries holding only the other mode's charts are
    // passed over). A book no longer there leaves the list with a message.
    bool ReopenLastBook();
    // The exit: remembers the open book, stops the data clients, logs the end.
    void ExitInstance();

    // The "Videos, Manuals, and Support" window: made when there is none (a
    // window of its own, owned by the main window and opening over it),
    // shown when hidden, restored when minimised. Start-up shows it once the
    // main window is up while "SHOW_HOWTO_VIDEO" is on.
    void ShowHowToVideo();
    // The window while it is open; null once closed.
    DLG_HowTo* HowToVideo() const;

    const CommandLineSwitches& Switches() const { return m_switches; }
    bool InSpecialState() const { return m_specialState; }
    std::string StocksIniPath() const;
    std::string ForexIniPath() const;
    // The folder of the default sounds the start-up writes.
    std::string SoundFolder() const;
    // Waits for the flag pictures of the first start (tests).
    void WaitForFlagPictures();

private:
    void OpenLogs(const std::vector<std::string>& args);
    bool CheckLicenceAgreement();
    std::optional<int> BookPreset();
    void CloseHowToVideo();

    IStartupHost& m_host;
    std::string m_dataFolder;
    CommandLineSwitches m_switches;
    bool m_specialState = false;
    std::thread m_flagThread;
    QPointer<DLG_HowTo> m_howTo;
};
