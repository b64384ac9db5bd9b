/*
 * Checks the rules that set the state of the frame's commands, choose help pages and site
 * addresses, and reset stored preferences. The command tests hand a plain state value to an update
 * function and read the result from a CmdUI, so they create no window. Its Enabled() and Check()
 * are optional values, and an empty one means that the rule left that flag alone. The tests that
 * store preferences run on a fixture that puts a temporary folder and registry in place first and
 * withdraws them afterwards.
 */
#include "foundation/DataFolder.h"
#include "foundation/PreferenceStore.h"
#include "platform/framework/Services.h"
#include "platform/framework/UserRegistry.h"
#include "shell/PlaybackClock.h"
#include "shell_ui/frame/FrameCommandRules.h"
#include "shell_ui/frame/FrameIds.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

using namespace framecmd;

namespace {

// A state in which nothing holds the commands back: there is a book with bars, and the play-to
// date of 1 June lies strictly between the first bar on 2 January and the last on 31 December, so
// playback can go both ways. Each test changes from here only what it is about.
ToolPlaybackState Ready(int playback)
{
    ToolPlaybackState state;
    state.hasBook = true;
    state.hasBars = true;
    state.toolCommand = 32836;
    state.playbackCommand = playback;
    state.firstBar = COleDateTime(2020, 1, 2, 0, 0, 0);
    state.lastBar = COleDateTime(2020, 12, 31, 0, 0, 0);
    state.playTo = COleDateTime(2020, 6, 1, 0, 0, 0);
    return state;
}

// A flag the rule did not set counts as enabled. A true result therefore does not prove that the
// rule enabled the command; tests that need the difference read Enabled() themselves.
bool EnabledAfter(UINT id, const ToolPlaybackState& state)
{
    CmdUI ui(id);
    UpdateToolAndPlayback(ui, state);
    return ui.Enabled().value_or(true);
}

class PrefsFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetDataFolderOverride(m_dir.Path());
        m_registry = std::make_unique<UserRegistry>(m_dir.Path());
        // Set returns the registry that was installed before, and TearDown puts it back before
        // m_registry is destroyed, so the service never points to a dead object.
        m_previous = Services::Set(m_registry.get());
    }
    void TearDown() override
    {
        Services::Set(m_previous);
        SetDataFolderOverride("");
    }
    // Declared before m_registry and so destroyed after it: the folder outlasts the registry that
    // was given its path.
    qrn::test::TempDir m_dir;
    std::unique_ptr<UserRegistry> m_registry;
    UserRegistry* m_previous = nullptr;
};

} // namespace

TEST(FrameCommandRules, AnUnconfirmedOrderDisablesEveryToolAndPlaybackButton)
{
    ToolPlaybackState state = Ready(ID_PLAYBACK_STOP);
    state.unconfirmedOrder = true;
    // The loop relies on the tool and playback ids lying in one numeric range.
    for (UINT id = frame::ID_TOOL_FIRST; id <= ID_PLAYBACK_CENTER; ++id) {
        CmdUI ui(id);
        UpdateToolAndPlayback(ui, state);
        // Compared with false and not just negated: an empty value, where the rule set nothing,
        // fails here.
        EXPECT_EQ(ui.Enabled(), false) << id;
        EXPECT_FALSE(ui.Check().has_value()) << id;
    }
    // Clearing the flag alone brings the tool back, so the order was the only cause.
    state.unconfirmedOrder = false;
    EXPECT_TRUE(EnabledAfter(32836, state));
}

TEST(FrameCommandRules, InAutofollowOnlyAutofollowAndCenterStayEnabled)
{
    const ToolPlaybackState state = Ready(ID_PLAYBACK_AUTOFOLLOW_CMD);
    for (UINT id = ID_PLAYBACK_PLAY_TO_DATE; id <= ID_PLAYBACK_CENTER; ++id) {
        const bool expected = id == ID_PLAYBACK_AUTOFOLLOW_CMD || id == ID_PLAYBACK_CENTER;
        EXPECT_EQ(EnabledAfter(id, state), expected) << id;
    }
    EXPECT_FALSE(EnabledAfter(frame::ID_PLAY_TO, state));
}

TEST(FrameCommandRules, BackwardAndForwardButtonsFollowThePlayToDate)
{
    ToolPlaybackState state = Ready(ID_PLAYBACK_STOP);
    EXPECT_TRUE(EnabledAfter(ID_PLAYBACK_BEGINNING, state));
    EXPECT_TRUE(EnabledAfter(ID_PLAYBACK_PLAY, state));
    // At the first bar there is nothing to step back to, while stepping forward still works; at
    // the last bar it is the other way round.
    state.playTo = state.firstBar;
    EXPECT_FALSE(EnabledAfter(ID_PLAYBACK_STEP_BACK, state));
    EXPECT_TRUE(EnabledAfter(ID_PLAYBACK_STEP_FORWARD, state));
    state.playTo = state.lastBar;
    EXPECT_TRUE(EnabledAfter(ID_PLAYBACK_REWIND, state));
    EXPECT_FALSE(EnabledAfter(ID_PLAYBACK_PLAY_TO_END, state));
    // The date itself is still the last bar's, where REWIND was enabled a moment ago, so the
    // invalid status alone turns it off.
    state.playTo.SetStatus(COleDateTime::invalid);
    EXPECT_FALSE(EnabledAfter(ID_PLAYBACK_REWIND, state));
    EXPECT_FALSE(EnabledAfter(ID_PLAYBACK_PLAY, state));
    // No book: disabled.
    EXPECT_FALSE(EnabledAfter(32833, ToolPlaybackState{}));
}

// The active chart without bars: the tools and playback wait for them, but the
// pointer stays within reach, and every tool button shows whether its tool is
// chosen (a chosen tool greyed shows so, and the pointer shows it is not).
TEST(FrameCommandRules, WithoutBarsThePointerStaysEnabledAndEveryToolShowsWhetherItIsChosen)
{
    struct Case {
        UINT id;
        bool enabled;
        // Empty where the rule must leave the check mark untouched, as for the playback buttons; 0
        // is an explicit unchecked.
        std::optional<int> check;
    };
    ToolPlaybackState state = Ready(ID_PLAYBACK_STOP);
    state.hasBars = false;
    state.toolCommand = 32856;  // Place Order
    for (const Case& c : {Case{32833, true, 0}, Case{32834, false, 0}, Case{32836, false, 0}, Case{32856, false, 1},
                          Case{ID_PLAYBACK_PLAY, false, std::nullopt}, Case{ID_PLAYBACK_CENTER, false, std::nullopt}}) {
        CmdUI ui(c.id);
        UpdateToolAndPlayback(ui, state);
        EXPECT_EQ(ui.Enabled(), c.enabled) << c.id;
        EXPECT_EQ(ui.Check(), c.check) << c.id;
    }
    state.toolCommand = 32833;
    CmdUI pointer(32833);
    UpdateToolAndPlayback(pointer, state);
    EXPECT_EQ(pointer.Check(), 1);
}

TEST(FrameCommandRules, CheckMarksOfToolsAndPlayback)
{
    const ToolPlaybackState state = Ready(ID_PLAYBACK_PLAY);
    CmdUI line(32836);
    UpdateToolAndPlayback(line, state);
    EXPECT_EQ(line.Check(), 1);
    CmdUI play(ID_PLAYBACK_PLAY);
    UpdateToolAndPlayback(play, state);
    EXPECT_EQ(play.Check(), 1);
    CmdUI center(ID_PLAYBACK_CENTER);
    UpdateToolAndPlayback(center, state);
    EXPECT_EQ(center.Check(), 0);
    CmdUI autofollow(ID_PLAYBACK_AUTOFOLLOW_CMD);
    // Unlike play, autofollow gets no mark even while it is the current playback command: the rule
    // sets an explicit 0.
    UpdateToolAndPlayback(autofollow, Ready(ID_PLAYBACK_AUTOFOLLOW_CMD));
    EXPECT_EQ(autofollow.Check(), 0);
}

// While the client connects again by itself it means to be on line: the
// command is not checked and stays enabled (choosing it stops the
// reconnecting); off line, whatever the reason, it is checked. Only the
// user's own logon greys it out, and every other state enables it again: a
// menu item keeps what it was last given, so a logon that failed would
// otherwise leave it greyed out for the rest of the run.
TEST(FrameCommandRules, WorkOfflineByConnectionState)
{
    struct Case {
        KDSConnectionStatus status;
        int check;
        bool enabled;
    };
    // The Disconnected rows differ only in their number and expect the same result, as do the two
    // LoggedOn rows: the state decides, not the number.
    for (const Case& c : {Case{{KDSConnectionState::Reconnecting, 100}, 0, true},
                          Case{{KDSConnectionState::OfflineByChoice, 100}, 1, true},
                          Case{{KDSConnectionState::Disconnected, 100}, 1, true},
                          Case{{KDSConnectionState::Disconnected, 96}, 1, true},
                          Case{{KDSConnectionState::Disconnected, 98}, 1, true},
                          Case{{KDSConnectionState::Connecting, 101}, 1, false},
                          Case{{KDSConnectionState::LoggingOn, 101}, 1, false},
                          Case{{KDSConnectionState::LoggedOn, 102}, 0, true},
                          Case{{KDSConnectionState::LoggedOn, 103}, 0, true}}) {
        CmdUI ui(frame::ID_WORK_OFFLINE);
        UpdateWorkOffline(ui, true, c.status);
        EXPECT_EQ(ui.Check(), c.check) << ConnectionStateWord(c.status.state) << " " << c.status.online;
        EXPECT_EQ(ui.Enabled(), c.enabled) << ConnectionStateWord(c.status.state) << " " << c.status.online;
    }
    CmdUI none(frame::ID_WORK_OFFLINE);
    // With false as the second argument neither flag is touched, even for Connecting, which would
    // otherwise check the command and grey it out.
    UpdateWorkOffline(none, false, KDSConnectionStatus{KDSConnectionState::Connecting, 101});
    EXPECT_FALSE(none.Check().has_value());
    EXPECT_FALSE(none.Enabled().has_value());
}

TEST(FrameCommandRules, HelpContextsOpenTheirNodes)
{
    struct Case {
        DWORD context;
        int node;
    };
    // Contexts 129, 195 and 0 share node 1620.
    for (const Case& c : {Case{128, 1644}, Case{129, 1620}, Case{194, 1821}, Case{195, 1620}, Case{102, 1650},
                          Case{0, 1620}, Case{165, 1734}, Case{181, 1698}}) {
        EXPECT_EQ(HelpNode(c.context), c.node) << c.context;
    }
}

TEST_F(PrefsFolder, SiteAddressesAreSecureAndCarryNoCredentials)
{
    // Stored first, so that an address built from the name or the digest would be caught below.
    SetPrefString("USERNAME", "alice");
    SetPrefString("MD5PASS", "0123456789abcdef0123456789abcdef");
    for (const std::string& url :
         {HelpNodeUrl(128), VideoTutorialsUrl(), AccountManagerUrl(), BugReportUrl("1.0.0 beta")}) {
        // rfind with position 0 can match only at the start, which makes this a test for the
        // prefix.
        EXPECT_EQ(url.rfind("https://", 0), 0u) << url;
        EXPECT_EQ(url.find("alice"), std::string::npos) << url;
        // Searches for half of the stored digest, so a shortened copy is found too.
        EXPECT_EQ(url.find("0123456789abcdef"), std::string::npos) << url;
        EXPECT_EQ(url.find("pass="), std::string::npos) << url;
    }
    EXPECT_EQ(HelpNodeUrl(128), SiteAddress(Site::Education) + "node/1644");
    // The space in the version has to arrive as %20.
    EXPECT_EQ(BugReportUrl("1.0.0 beta"), SiteAddress(Site::Help) + "report_bug.cgi?pid=12&version=1.0.0%20beta");
    // A plain-HTTP site in the settings is not used.
    SetPrefString("SITE_EDUCATION", "http://plain.example/");
    EXPECT_EQ(SiteAddress(Site::Education).rfind("https://", 0), 0u);
    SetPrefString("SITE_EDUCATION", "https://edu.example/");
    // An https address from the settings is used, and context 194 still leads to node 1821 under
    // it.
    EXPECT_EQ(HelpNodeUrl(194), "https://edu.example/node/1821");
}

TEST_F(PrefsFolder, ResetQuestionsWritesZeroUnderTheElevenKeys)
{
    for (const std::string& key : ResetQuestionKeys())
        SetPrefString(key, "01000006");
    // Stored as false, so that the true read at the end can only come from the reset.
    bool video = false;
    SetPref("SHOW_HOWTO_VIDEO", &video, sizeof video, PREF_LITTLE_BOOL, -1);
    ResetQuestions();
    // Pins the size of the list, which also keeps the loops from passing on an empty one; a new
    // key means changing this number.
    ASSERT_EQ(ResetQuestionKeys().size(), 11u);
    for (const std::string& key : ResetQuestionKeys()) {
        // Starts from a text other than the expected one, so a read that delivers nothing cannot
        // pass as "0".
        std::string value = "unset";
        GetPrefString(key, value);
        EXPECT_EQ(value, "0") << key;
    }
    GetPref("SHOW_HOWTO_VIDEO", &video, sizeof video, PREF_LITTLE_BOOL, -1);
    EXPECT_TRUE(video);
}

TEST_F(PrefsFolder, FactoryResetKeepsTheLogOnTheCacheWipeMarkAndNothingElse)
{
    SetPrefString("USERNAME", "bob");
    SetPrefString("MD5PASS", "digest");
    const int last = 1;
    SetPref("LASTFXCMLOGIN", &last, sizeof last, PREF_INT, -1);
    // The REALUSER entry has to survive the reset, while the DEMOUSER entry for the same user has
    // to go.
    SetPrefString("REALUSER:bob:FXCM_NAME", "real");
    SetPrefString("DEMOUSER:bob:FXCM_NAME", "demo");
    SetPrefString("DELETE_CHART", "01000006");
    bool wiped = true;
    SetPref("ONE_TIME_CACHE_WIPE", &wiped, sizeof wiped, PREF_LITTLE_BOOL, -1);
    bool pulled = true;
    SetPref("ACCOUNTING_PULLED_OPEN", &pulled, sizeof pulled, PREF_LITTLE_BOOL, -1);
    // The toolbar state lives in the registry and not among the preferences, so the reset is given
    // the registry and must remove the whole key.
    ASSERT_TRUE(m_registry->WriteString(kToolbarRegistryKey, ToolbarStateName(1), "57600"));

    ASSERT_TRUE(ResetUserPreferences(*m_registry));

    std::string text;
    EXPECT_TRUE(GetPrefString("USERNAME", text));
    EXPECT_EQ(text, "bob");
    // Emptied between reads, so that a read that fails cannot show the previous value.
    text.clear();
    GetPrefString("MD5PASS", text);
    EXPECT_EQ(text, "digest");
    text.clear();
    GetPrefString("REALUSER:bob:FXCM_NAME", text);
    EXPECT_EQ(text, "real");
    text.clear();
    EXPECT_FALSE(GetPrefString("DEMOUSER:bob:FXCM_NAME", text));
    EXPECT_FALSE(GetPrefString("DELETE_CHART", text));
    // Set to the opposite of what is expected, so the true has to come from the store.
    wiped = false;
    GetPref("ONE_TIME_CACHE_WIPE", &wiped, sizeof wiped, PREF_LITTLE_BOOL, -1);
    EXPECT_TRUE(wiped);
    // pulled still holds true from the setup, so the false has to come out of this read.
    GetPref("ACCOUNTING_PULLED_OPEN", &pulled, sizeof pulled, PREF_LITTLE_BOOL, -1);
    EXPECT_FALSE(pulled);
    EXPECT_FALSE(m_registry->KeyExists(kToolbarRegistryKey));
}
