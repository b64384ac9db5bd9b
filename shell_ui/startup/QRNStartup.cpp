#include "shell_ui/startup/QRNStartup.h"

#include "controls/TemplateMessageBox.h"
#include "foundation/DataFolder.h"
#include "foundation/Ini.h"
#include "foundation/Log.h"
#include "foundation/PreferenceStore.h"
#include "platform/core/OleDateTime.h"
#include "platform/core/ProfileIni.h"
#include "platform/framework/MessageBoxService.h"
#include "platform/framework/Services.h"
#include "shell/BookFile.h"
#include "shell_ui/frame/RecentFileMenu.h"
#include "shell_ui/startup/DLG_HowTo.h"
#include "shell_ui/startup/FlagPictureMaker.h"
#include "shell_ui/startup/SoundEvents.h"

#include <algorithm>
#include <filesystem>

namespace {

constexpr char kRecentSection[] = "Recent File List";

std::string Now()
{
    return COleDateTime::GetCurrentTime().Format("%x %X");
}

std::string RecentKey(int index)
{
    return "File" + std::to_string(index + 1);
}

// The entries in order; the keys after the last one are emptied, so a
// shorter list ends where it should.
bool WriteRecentFileList(const std::string& stocksIniPath, const std::vector<std::string>& files)
{
    // The list is saved as a whole: one replacement of the file (none when
    // the list is as it was).
    ProfileWriteBatch batch;
    CIni ini(stocksIniPath, kRecentSection);
    bool ok = true;
    for (std::size_t i = 0; i < static_cast<std::size_t>(kRecentFileCount); ++i) {
        const std::string key = RecentKey(static_cast<int>(i));
        if (i < files.size())
            ok = ini.WriteString(key, files[i]) && ok;
        else if (!ini.GetString(key, {}).empty())
            ok = ini.WriteString(key, {}) && ok;
    }
    return batch.Commit() && ok;
}

// A whole book that holds nothing of `mode`; a file that cannot be read as a
// book is left for the document to report.
bool IsBookOfTheOtherModeOnly(const std::string& path, int mode)
{
    const std::optional<BookModes> modes = ReadBookModes(path);
    return modes && !modes->Holds(mode);
}

} // namespace

// The list goes through the settings file's text form, which keeps blanks at
// either end of a path (and a path in double quotes) as they are.
std::vector<std::string> ReadRecentFileList(const std::string& stocksIniPath)
{
    CIni ini(stocksIniPath, kRecentSection);
    std::vector<std::string> files;
    for (int i = 0; i < kRecentFileCount; ++i) {
        std::string path = ini.GetString(RecentKey(i), {});
        if (path.empty())
            break;
        files.push_back(std::move(path));
    }
    return files;
}

bool AddToRecentFileList(const std::string& stocksIniPath, const std::string& path)
{
    if (path.empty() || path.find_first_of("\r\n") != std::string::npos)
        return false;
    std::vector<std::string> files = ReadRecentFileList(stocksIniPath);
    files.erase(std::remove(files.begin(), files.end(), path), files.end());
    files.insert(files.begin(), path);
    if (files.size() > static_cast<std::size_t>(kRecentFileCount))
        files.resize(kRecentFileCount);
    return WriteRecentFileList(stocksIniPath, files);
}

bool RemoveFromRecentFileList(const std::string& stocksIniPath, const std::string& path)
{
    std::vector<std::string> files = ReadRecentFileList(stocksIniPath);
    const auto kept = std::remove(files.begin(), files.end(), path);
    if (kept == files.end())
        return true;
    files.erase(kept, files.end());
    return WriteRecentFileList(stocksIniPath, files);
}

std::string RecentFileListPath()
{
    return GetDataFolder() + "/QRNKV.INI";
}

std::string BookFolder(const std::string& stocksIniPath, const std::string& dataFolder)
{
    const std::vector<std::string> recent = ReadRecentFileList(stocksIniPath);
    if (!recent.empty()) {
        const std::filesystem::path folder = std::filesystem::path(recent.front()).parent_path();
        std::error_code error;
        if (folder.is_absolute() && std::filesystem::is_directory(folder, error))
            return folder.string();
    }
    const std::string books = dataFolder + "/Books";
    std::error_code error;
    std::filesystem::create_directories(books, error);
    return books;
}

QRNStartup::QRNStartup(IStartupHost& host, std::string dataFolder) : m_host(host), m_dataFolder(std::move(dataFolder))
{
}

QRNStartup::~QRNStartup()
{
    CloseHowToVideo();
    WaitForFlagPictures();
}

DLG_HowTo* QRNStartup::HowToVideo() const
{
    return m_howTo.data();
}

void QRNStartup::ShowHowToVideo()
{
    if (!m_howTo) {
        // A window of its own, owned by the main window: it opens over the
        // main window (not in the middle of the screen) and keeps the
        // program from ending no more than an owned window would: closing
        // the main window still ends it.
        m_howTo = new DLG_HowTo(m_host.MainWindow());
        m_howTo->setAttribute(Qt::WA_QuitOnClose, false);
        m_howTo->show();
        return;
    }
    if (m_howTo->isHidden())
        m_howTo->show();
    else if (m_howTo->isMinimized())
        m_howTo->showNormal();
}

// The window goes with the program; its check box is kept only when the user
// closes it.
void QRNStartup::CloseHowToVideo()
{
    delete m_howTo.data();
}

void QRNStartup::WaitForFlagPictures()
{
    if (m_flagThread.joinable())
        m_flagThread.join();
}

std::string QRNStartup::SoundFolder() const
{
    return m_dataFolder + "/Sounds";
}

std::string QRNStartup::StocksIniPath() const
{
    return m_dataFolder + "/QRNKV.INI";
}

std::string QRNStartup::ForexIniPath() const
{
    return m_dataFolder + "/ZIVIR.INI";
}

void QRNStartup::OpenLogs(const std::vector<std::string>& args)
{
    LogStreams::Instance().OpenFromCommandLine(args, m_dataFolder);
    QRN_LOG_DEBUG("QRNApp::InitInstance starting at%s\n", Now().c_str());
    if (LogStreams::Instance().IsEnabled(LogLevel::Error))
        LogStreams::Instance().WriteF(LogLevel::Error, __FILE__, __LINE__, "QRNApp::InitInstance starting at %s\n",
                                      Now().c_str());
}

bool QRNStartup::CheckLicenceAgreement()
{
    QRN_LOG_DEBUG("EULA: Check DoNotAsk to see if we should show EULA\n");
    std::string stored;
    GetPrefString(kShowEulaKey, stored);
    if (ParseRememberedAnswer(stored)) {
        QRN_LOG_DEBUG("EULA: Saved DoNotAsk found, Not Showing EULA\n");
        return true;
    }
    QRN_LOG_DEBUG("EULA: Saved DoNotAsk not found, Showing EULA\n");
    if (!m_host.RunLicenceAgreement()) {
        QRN_LOG_ERROR("EULA: User rejected EULA, exiting.\n");
        return false;
    }
    QRN_LOG_DEBUG("EULA: User accepted EULA, save DoNotAsk\n");
    SetPrefString(kShowEulaKey, FormatRememberedAnswer(MB_DONTASKAGAIN | IDOK));
    return true;
}

std::optional<int> QRNStartup::BookPreset()
{
    if (m_switches.bookPath.empty())
        return std::nullopt;
    switch (GetBookModePreset(m_switches.bookPath)) {
    case BookModePreset::Stocks: return 0;
    case BookModePreset::Forex: return 1;
    case BookModePreset::TooOld:
        MessageBox(kTooOldBookText, kTooOldBookCaption, MB_OK | MB_ICONWARNING);
        m_switches.bookPath.clear();
        return std::nullopt;
    case BookModePreset::None: break;
    }
    return std::nullopt;
}

bool QRNStartup::InitInstance(const std::vector<std::string>& args, int& exitCode)
{
    exitCode = 0;
    m_switches = ParseCommandLine(args);
    OpenLogs(args);
    if (m_switches.copyUpdate) {
        exitCode = m_host.InstallUpdate();
        return false;
    }
    m_host.SetForgetful(m_switches.forgetful);
    WriteDefaultSounds(SoundFolder());
    RegisterSoundEvents(Services::Registry(), SoundFolder());
    // The framework's profile, the recent-file list above all, stays in the
    // stocks settings file; the forex file starts as a copy of it.
    SeedForexSettingsFile(StocksIniPath(), ForexIniPath());
    if (!CheckLicenceAgreement())
        return false;
    const std::optional<int> preset = BookPreset();
    QRN_LOG_DEBUG("About to show login screen...\n");
    if (!m_host.LogOn(preset)) {
        QRN_LOG_DEBUG("Login: User cancelled, exiting.\n");
        return false;
    }
    const bool forex = GetSettingsAppMode() == 1;
    if (forex) {
        QRN_LOG_DEBUG("Loading Pip Spreads if fx mode...\n");
        m_host.LoadPipSpreads();
    }
    QRN_LOG_DEBUG("Login: User authenticated. Loading flag thread.\n");
    if (!m_flagThread.joinable())
        m_flagThread = std::thread([folder = m_dataFolder] { FlagPictureMaker::Run(folder); });
    QRN_LOG_DEBUG("QRNApp::InitInstance state01: this(%p)\n", static_cast<void*>(this));
    m_specialState = m_host.IsControlKeyDown();
    if (m_specialState)
        QRN_LOG_DEBUG("***** In Special State!!! *****\n");
    m_host.SetSpecialState(m_specialState);
    QRN_LOG_DEBUG("QRNApp::InitInstance state02: this(%p)\n", static_cast<void*>(this));
    QRN_LOG_DEBUG("\tAbout to ProcessShellCommand cmdInfo:\n");
    QRN_LOG_DEBUG("\t\tm_nShellCommand(%d)\n", m_switches.bookPath.empty() ? 0 : 1);
    QRN_LOG_DEBUG("\t\tm_strFileName(%s)\n", m_switches.bookPath.c_str());
    QRN_LOG_DEBUG("\t\tm_strDriverName()\n");
    if (!m_host.CreateMainWindow(m_switches.bookPath)) {
        QRN_LOG_ERROR("QRNApp::Returning false at ProcessShellCommands.\n");
        return false;
    }
    if (!m_switches.bookPath.empty())
        AddToRecentFileList(StocksIniPath(), m_switches.bookPath);
    QRN_LOG_DEBUG("QRNApp::InitInstance state03: this(%p)\n", static_cast<void*>(this));
    if (!forex)
        m_host.RemovePipSpreadMenu();
    m_host.ShowMainWindow();
    bool showHowTo = true;
    GetPrefBool(showHowTo, kShowHowToVideoKey);
    if (showHowTo)
        ShowHowToVideo();
    QRN_LOG_DEBUG("QRNApp::InitInstance state04: this(%p)\n", static_cast<void*>(this));
    QRN_LOG_DEBUG("QRNApp::InitInstance state05: this(%p)\n", static_cast<void*>(this));
    QRN_LOG_DEBUG("QRNApp::InitInstance returning TRUE\n");
    return true;
}

bool QRNStartup::ReopenLastBook()
{
    bool remember = false;
    GetPrefBool(remember, kRememberLastBookKey);
    if (!remember)
        return false;
    // The list is the same in both modes: the last book of this mode is the
    // newest one that is not a book of the other mode alone.
    const int mode = GetSettingsAppMode();
    for (const std::string& book : ReadRecentFileList(StocksIniPath())) {
        // As the File menu's entries do: a book no longer there leaves the
        // list with a message, and is not asked for again at the next start.
        std::error_code error;
        if (!std::filesystem::is_regular_file(book, error)) {
            MessageBox(recentmenu::MissingFileText(book), "QRN KV", MB_OK | MB_ICONWARNING);
            RemoveFromRecentFileList(StocksIniPath(), book);
            return false;
        }
        if (IsBookOfTheOtherModeOnly(book, mode)) {
            QRN_LOG_DEBUG("Last book %s passed over: it holds no chart of this mode\n", book.c_str());
            continue;
        }
        return m_host.OpenBook(book);
    }
    return false;
}

void QRNStartup::ExitInstance()
{
    const std::string book = m_host.OpenBookPath();
    if (!book.empty())
        AddToRecentFileList(StocksIniPath(), book);
    CloseHowToVideo();
    m_host.StopDataClients();
    WaitForFlagPictures();
    QRN_LOG_DEBUG("QRNApp::ExitInstance ending at %s\n", Now().c_str());
}
