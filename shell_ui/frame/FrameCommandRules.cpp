/*
 * Holds the rules behind the main window's commands: when buttons are enabled or checked, which
 * help page a context opens, and what a preference reset keeps. For the tool and playback buttons,
 * ReadToolPlaybackState takes one snapshot of the book and its active chart, and
 * UpdateToolAndPlayback judges each button from that snapshot alone. ResetUserPreferences must
 * read what is to survive before it deletes the settings file, and writes it back afterwards in
 * one batch.
 */
#include "shell_ui/frame/FrameCommandRules.h"

#include "chart/Chart.h"
#include "chart/ChartHost.h"
#include "foundation/DataFolder.h"
#include "foundation/Log.h"
#include "foundation/PreferenceStore.h"
#include "platform/core/ProfileIni.h"
#include "platform/framework/Services.h"
#include "platform/framework/UserRegistry.h"
#include "shell/PlaybackClock.h"
#include "shell/QRNDoc.h"
#include "shell_ui/frame/FrameIds.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <utility>

namespace framecmd {

namespace {

// A comparison with an invalid date is false.
bool Later(const COleDateTime& a, const COleDateTime& b)
{
    return a.GetStatus() == COleDateTime::valid && b.GetStatus() == COleDateTime::valid && a > b;
}

// A range test, so it relies on the ids from beginning to reverse play being numbered without a
// foreign id among them. PlaybackForward relies on the same for its own range.
bool PlaybackBackward(UINT id)
{
    return id >= ID_PLAYBACK_BEGINNING && id <= ID_PLAYBACK_REVERSE_PLAY;
}

bool PlaybackForward(UINT id)
{
    return id >= ID_PLAYBACK_PLAY && id <= ID_PLAYBACK_PLAY_TO_END;
}

// A tool button shows whether its tool is chosen, whatever the active chart
// holds. The tools act on bars, so they wait for them; the pointer does not:
// it is the way out of any tool, and stays within reach.
void UpdateToolButton(CmdUI& ui, const ToolPlaybackState& state)
{
    const UINT id = ui.Id();
    ui.SetCheck(state.toolCommand == static_cast<int>(id) ? 1 : 0);
    ui.Enable(state.hasBars || id == static_cast<UINT>(ID_TOOL_POINTER));
}

} // namespace

ToolPlaybackState ReadToolPlaybackState(const QRNDoc* doc)
{
    ToolPlaybackState state;
    if (!doc)
        return state;
    state.hasBook = true;
    state.toolCommand = doc->GetToolCommand();
    state.playbackCommand = doc->GetPlaybackCommand();
    // New York time stands only while no chart is active. With a chart, the same moment is put
    // into its exchange's local time below, and that value is compared with the bar dates.
    state.playTo = doc->GetPlayToDate().NewYork();
    const std::shared_ptr<CChart> chart = doc->GetActiveChart();
    if (!chart)
        return state;
    state.playTo = chart->ExchangeTimeOf(doc->GetPlayToDate()).Local();
    {
        const auto bars = chart->Bars();
        if (!bars->empty()) {
            state.hasBars = true;
            // The first and last bars are taken as the ends of the time range, which needs bars in
            // time order. They are read only when there are some, as front and back of an empty
            // list are undefined.
            state.firstBar = bars->front().GetDate();
            state.lastBar = bars->back().GetDate();
        }
    }
    state.unconfirmedOrder = chart->HasUnconfirmedOrder();
    return state;
}

// Each button starts disabled and is enabled only by a branch that fits it, so an unknown id stays
// off. The single ids are tested before the two ranges and so keep their own rule, whatever their
// numbers.
void UpdateToolAndPlayback(CmdUI& ui, const ToolPlaybackState& state)
{
    const UINT id = ui.Id();
    ui.Enable(false);
    if (!state.hasBook || state.unconfirmedOrder)
        return;
    if (id >= frame::ID_TOOL_FIRST && id <= frame::ID_TOOL_LAST) {
        UpdateToolButton(ui, state);
        return;
    }
    if (!state.hasBars)
        return;
    // Autofollow turns off stop, play to date and the backward and forward buttons, while
    // centering and the autofollow button itself stay enabled.
    const bool autofollow = state.playbackCommand == ID_PLAYBACK_AUTOFOLLOW_CMD;
    if (id == ID_PLAYBACK_CENTER) {
        ui.SetCheck(0);
        ui.Enable(true);
    } else if (id == frame::ID_PLAY_TO) {
        ui.Enable(false);
    } else if (id == ID_PLAYBACK_AUTOFOLLOW_CMD) {
        ui.SetCheck(state.toolCommand == static_cast<int>(id) ? 1 : 0);
        ui.Enable(true);
    } else if (id == ID_PLAYBACK_PLAY_TO_DATE || id == ID_PLAYBACK_STOP) {
        ui.SetCheck(state.playbackCommand == static_cast<int>(id) ? 1 : 0);
        ui.Enable(!autofollow);
    } else if (PlaybackBackward(id)) {
        ui.SetCheck(state.playbackCommand == static_cast<int>(id) ? 1 : 0);
        // Going back needs a first bar before the play-to date, going forward a last bar after it.
        // With bars from the 2nd to the 20th and a play-to date on the 2nd, backward is off and
        // forward is on. An invalid date turns off both.
        ui.Enable(!autofollow && Later(state.playTo, state.firstBar));
    } else if (PlaybackForward(id)) {
        ui.SetCheck(state.playbackCommand == static_cast<int>(id) ? 1 : 0);
        ui.Enable(!autofollow && Later(state.lastBar, state.playTo));
    }
}

// A check mark means working offline. Without a client the item is left exactly as it was.
void UpdateWorkOffline(CmdUI& ui, bool hasClient, const KDSConnectionStatus& status)
{
    if (!hasClient)
        return;
    // The item keeps what it was last given: every state but the user's own
    // logon enables it again.
    switch (status.state) {
    case KDSConnectionState::Connecting:
    case KDSConnectionState::LoggingOn:
        ui.SetCheck(1);
        ui.Enable(false);
        break;
    case KDSConnectionState::LoggedOn:
    case KDSConnectionState::Reconnecting:
        ui.SetCheck(0);
        ui.Enable(true);
        break;
    case KDSConnectionState::Disconnected:
    case KDSConnectionState::OfflineByChoice:
        ui.SetCheck(1);
        ui.Enable(true);
        break;
    }
}

// Searches the table from the start. The nodes do not follow the contexts in step (118 gives 1670,
// 119 gives 1654), so they cannot be calculated. A context without an entry, such as 129 to 138 or
// anything above 194, gets 1620.
int HelpNode(DWORD contextId)
{
    static constexpr std::pair<DWORD, int> kNodes[] = {
        {102, 1650}, {103, 1651}, {104, 1652}, {105, 1655}, {106, 1656}, {107, 1661}, {108, 1662},
        {109, 1660}, {110, 1658}, {111, 1659}, {112, 1665}, {113, 1657}, {114, 1666}, {115, 1667},
        {116, 1668}, {117, 1669}, {118, 1670}, {119, 1654}, {120, 1653}, {121, 1674}, {122, 1675},
        {123, 1676}, {124, 1677}, {125, 1678}, {126, 1681}, {127, 1682}, {128, 1644},
        {139, 1684}, {140, 1701}, {141, 1685}, {142, 1686}, {143, 1704}, {144, 1687}, {145, 1705},
        {146, 1689}, {147, 1706}, {148, 1690}, {149, 1707}, {150, 1691}, {151, 1709}, {152, 1710},
        {153, 1708}, {154, 1692}, {155, 1711}, {156, 1693}, {157, 1712}, {158, 1688}, {159, 1694},
        {160, 1713}, {161, 1714}, {162, 1695}, {163, 1702}, {164, 1703}, {165, 1734},
        {181, 1698}, {182, 1716}, {183, 1697}, {184, 1718}, {185, 1719}, {186, 1720}, {187, 1721},
        {188, 1715}, {189, 1717}, {190, 1731}, {191, 1733}, {192, 1735}, {193, 1820}, {194, 1821},
    };
    for (const auto& [context, node] : kNodes)
        if (context == contextId)
            return node;
    return 1620;
}

std::string HelpNodeUrl(DWORD contextId)
{
    // The parts are simply joined, so the site address has to end in a slash. Context 102 gives an
    // address ending in "node/1650".
    return SiteAddress(Site::Education) + "node/" + std::to_string(HelpNode(contextId));
}

std::string VideoTutorialsUrl()
{
    return SiteAddress(Site::Product) + "support/videos/stocks-kv/";
}

std::string AccountManagerUrl()
{
    return SiteAddress(Site::Secure) + "account_manager";
}

std::string BugReportUrl(const std::string& version)
{
    std::string encoded;
    // The unsigned type matters: isalnum must not get a negative value, and a negative one would
    // also print more than two hex digits below. A version "1.2 b" becomes "1.2%20b".
    for (const unsigned char c : version) {
        if (std::isalnum(c) || c == '.' || c == '-' || c == '_') {
            encoded += static_cast<char>(c);
        } else {
            // A percent sign, two hex digits and the closing zero fill the four bytes exactly.
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            encoded += escaped;
        }
    }
    return SiteAddress(Site::Help) + "report_bug.cgi?pid=" + std::to_string(kProductNumber) + "&version=" + encoded;
}

// ResetQuestions works from this list alone, so a question whose key is not in it keeps its
// remembered answer.
const std::vector<std::string>& ResetQuestionKeys()
{
    static const std::vector<std::string> keys{
        "DELETE_TOOL",      "DELETE_CHART",  "CLOSE_AUTOSAVE",          "WORK_OFFLINE",
        "CACHE_DELETE_OK",  "REMEMBER_PASS", "ASK_CHANGE_FEES",         "ASK_CHANGE_FILLED_PRICE",
        "ASK_CHANGE_FILLED_QTY", "MOVE_TRAIL_STOP", "FXCM_HEDGE_WARNING",
    };
    return keys;
}

void ResetQuestions()
{
    for (const std::string& key : ResetQuestionKeys())
        SetPrefString(key, "0");
    // The how-to video flag is no remembered answer, so it is set apart from the keys. SetPref
    // takes the address of a value, hence the variable.
    const bool show = true;
    SetPref("SHOW_HOWTO_VIDEO", &show, sizeof show, PREF_LITTLE_BOOL, -1);
}

std::string ToolbarStateName(int bar)
{
    return "TOOLBARSTATE_" + std::to_string(bar);
}

namespace {

// The array, the read and the write all use this length, so the user record comes back with the
// size it was read with.
constexpr int kUserRecordSize = 260;

// What a preference reset keeps.
struct KeptPreferences {
    std::string userName;
    std::string passDigest;
    int rememberPass = 0;
    int lastBrokerLogin = 0;
    std::vector<std::pair<std::string, std::string>> brokerTexts;
    int programState = -1;
    std::array<std::uint8_t, kUserRecordSize> userRecord{};
    std::string showEula;
    std::optional<bool> oneTimeCacheWipe;
};

// The order counts: the user name and the kind of the last broker login are read first because the
// later keys are built from them.
KeptPreferences ReadKeptPreferences()
{
    KeptPreferences kept;
    GetPrefString("USERNAME", kept.userName);
    GetPrefString("MD5PASS", kept.passDigest);
    // This key has three S, unlike REMEMBER_PASS among the question keys. The read here and the
    // write in WriteKeptPreferences must spell it alike.
    GetPref("REMEMBER_PASSS", &kept.rememberPass, sizeof kept.rememberPass, PREF_INT, -1);
    GetPref("LASTFXCMLOGIN", &kept.lastBrokerLogin, sizeof kept.lastBrokerLogin, PREF_INT, -1);
    // For user "abc" and a last login of 1, the first key is "REALUSER:abc:FXCM_NAME"; any other
    // value gives "DEMOUSER:abc:FXCM_NAME". Only the texts of that one kind are carried over.
    const std::string prefix = (kept.lastBrokerLogin == 1 ? "REALUSER:" : "DEMOUSER:") + kept.userName + ":";
    for (const char* word : {"FXCM_NAME", "FXCM_TYPE", "FXCM_URL", "FXCM_PASS"}) {
        std::string text;
        // Carried over only when present: nothing here creates a broker password.
        if (GetPrefString(prefix + word, text))
            kept.brokerTexts.emplace_back(prefix + word, text);
    }
    GetPref("PROGRAM_STATE", &kept.programState, sizeof kept.programState, PREF_INT, -1);
    GetPref("USER:" + kept.userName, kept.userRecord.data(), 1, PREF_BYTE_ARRAY, kUserRecordSize);
    GetPrefString("SHOW_EULA", kept.showEula);
    // The one-time cache wipe has been done: a reset must not let it run
    // again and delete the price cache unasked.
    bool wiped = false;
    GetPref("ONE_TIME_CACHE_WIPE", &wiped, sizeof wiped, PREF_LITTLE_BOOL, -1);
    if (wiped)
        kept.oneTimeCacheWipe = true;
    return kept;
}

// Empty texts are skipped so that the new file gets no empty entries for them, while the numbers
// are written in any case.
void WriteKeptPreferences(const KeptPreferences& kept)
{
    if (!kept.userName.empty())
        SetPrefString("USERNAME", kept.userName);
    if (!kept.passDigest.empty())
        SetPrefString("MD5PASS", kept.passDigest);
    SetPref("REMEMBER_PASSS", &kept.rememberPass, sizeof kept.rememberPass, PREF_INT, -1);
    SetPref("LASTFXCMLOGIN", &kept.lastBrokerLogin, sizeof kept.lastBrokerLogin, PREF_INT, -1);
    for (const auto& [key, text] : kept.brokerTexts)
        SetPrefString(key, text);
    SetPref("PROGRAM_STATE", &kept.programState, sizeof kept.programState, PREF_INT, -1);
    // The array starts as zeros, so a record without any other byte counts as not found and is not
    // written.
    bool anyUserByte = false;
    for (std::uint8_t b : kept.userRecord)
        anyUserByte = anyUserByte || b != 0;
    if (anyUserByte)
        SetPref("USER:" + kept.userName, kept.userRecord.data(), 1, PREF_BYTE_ARRAY, kUserRecordSize);
    if (!kept.showEula.empty())
        SetPrefString("SHOW_EULA", kept.showEula);
    if (kept.oneTimeCacheWipe) {
        const bool wiped = true;
        SetPref("ONE_TIME_CACHE_WIPE", &wiped, sizeof wiped, PREF_LITTLE_BOOL, -1);
    }
    // Not a kept value: a reset sets this to false whatever it was.
    const bool pulledOpen = false;
    SetPref("ACCOUNTING_PULLED_OPEN", &pulledOpen, sizeof pulledOpen, PREF_LITTLE_BOOL, -1);
}

} // namespace

// Returns false at the first step that fails. If the file cannot be deleted, nothing has been
// changed yet; if the commit fails, the old file is already gone.
bool ResetUserPreferences(UserRegistry& registry)
{
    const KeptPreferences kept = ReadKeptPreferences();
    const std::string path = GetIniFilePath();
    // A missing file is no failure: there is nothing to delete, and the kept values are still
    // written.
    if (std::remove(path.c_str()) != 0 && errno != ENOENT) {
        QRN_LOG_ERROR("Could not delete the settings file %s\n", path.c_str());
        return false;
    }
    // The kept settings and the emptied toolbar key, one write per file.
    ProfileWriteBatch batch;
    WriteKeptPreferences(kept);
    for (const std::string& name : registry.ValueNames(kToolbarRegistryKey))
        registry.DeleteValue(kToolbarRegistryKey, name);
    if (!batch.Commit()) {
        QRN_LOG_ERROR("Could not write the kept settings back to %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace framecmd
