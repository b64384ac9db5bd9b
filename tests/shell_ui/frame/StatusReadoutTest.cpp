/*
 * Checks the functions that turn quote, indicator and connection values into the widths, texts and
 * tooltips of the status bar's panes, calling them directly with no window. Most tests walk a
 * table of cases and compare exact strings, so a change of wording or rounding shows up here. The
 * online pane is asked in two ways: by a bare status number, which may have no text, and by a
 * connection state together with that number. The volume test replaces the user's number format,
 * which the tests share, and has to put it back.
 */
#include "foundation/NumberText.h"
#include "painter/overlays/PriceLegend.h"
#include "shell_ui/frame/FrameIds.h"
#include "shell_ui/frame/StatusReadout.h"

#include <gtest/gtest.h>

using namespace readout;

// The width at 120 dots per inch is the one at 96 scaled by 120/96 with the fraction dropped: 155
// gives 193.75 and so 193, not 194.
TEST(StatusReadout, DatePaneWidthsAt96And120DotsPerInch)
{
    struct Case {
        DateKind kind;
        int at96;
        int at120;
    };
    for (const Case& c : {Case{DateKind::CurrentWithTime, 155, 193}, Case{DateKind::LastWithTime, 135, 168},
                          Case{DateKind::CurrentDateOnly, 112, 140}, Case{DateKind::Other, 92, 115}}) {
        EXPECT_EQ(DatePaneWidth(c.kind, 96), c.at96);
        EXPECT_EQ(DatePaneWidth(c.kind, 120), c.at120);
    }
}

TEST(StatusReadout, IndicatorTextsByStudyKind)
{
    struct Case {
        int kind;
        double value;
        const char* text;
    };
    // Kinds 16 and 17 hold fractions that are multiplied by 100 for display (0.256 reads 25.60%),
    // while 14 and 6 are percentages already and 0 and 8 are plain numbers. Kinds without a
    // readout, -1 among them, give an empty text.
    for (const Case& c : {Case{16, 0.5, "RSI: 50.00%"}, Case{17, 0.256, "SRSI: 25.60%"}, Case{0, 1.234, "ATR: 1.23"},
                          Case{14, -20.0, "%R: -20.00%"},
                          Case{6, 3.0, "HVOL: 3.00%"}, Case{8, -0.5, "MACD: -0.50"}, Case{23, 1.0, ""},
                          Case{26, 1.0, ""}, Case{-1, 1.0, ""}}) {
        EXPECT_EQ(IndicatorText(c.kind, c.value), c.text) << c.kind;
    }
    // MACD: the series the chart draws, 37 with extra smoothing (1), else 38.
    EXPECT_EQ(IndicatorSeries(8, 1), 37);
    EXPECT_EQ(IndicatorSeries(8, 0), 38);
    // A smoothing value other than 1 falls back to 38, and for kind 16 the smoothing changes
    // nothing: the kind itself comes back.
    EXPECT_EQ(IndicatorSeries(8, 2), 38);
    EXPECT_EQ(IndicatorSeries(16, 1), 16);
}

// The volume reads in one form in the status bar and in the chart's legend:
// grouped as the user's locale groups it.
TEST(StatusReadout, VolumeIsGroupedAsTheLegendGroupsIt)
{
    struct Case {
        const char* locale;
        const char* text;
    };
    for (const Case& c : {Case{"C", "VOL: 4117618"}, Case{"de_DE.UTF-8", "VOL: 4.117.618"},
                          Case{"en_US.UTF-8", "VOL: 4,117,618"}}) {
        const NumberFormat format = NumberFormat::FromLocale(c.locale);
        // IndicatorText takes no format and reads the user's, so the replacement must come before
        // the call; the legend's function is handed the same format.
        NumberFormat::ReplaceUser(&format);
        EXPECT_EQ(IndicatorText(22, 4117618.0), c.text) << c.locale;
        // Drops the five characters of "VOL: ", leaving for example "4,117,618".
        const std::string number = std::string(c.text).substr(5);
        EXPECT_EQ(painter::overlays::VolumeItemText(4117618.0, format), "Volume: " + number + " ") << "the legend's form";
        // Ends the replacement before the local format goes out of scope. The checks above are
        // EXPECTs, so this line is reached even when one fails.
        NumberFormat::ReplaceUser(nullptr);
    }
}

TEST(StatusReadout, OnlinePaneTextsByStatus)
{
    struct Case {
        int status;
        const char* text;
    };
    for (const Case& c : {Case{95, "DUPLICATE"}, Case{97, "DISABLED"}, Case{98, "BAD User/Pass"}, Case{99, "LATER"},
                          Case{100, "OFFLINE"}, Case{101, "CONNECT"}, Case{102, "ONLINE"}, Case{103, "ONLINE"}}) {
        const auto pane = OnlinePaneText(c.status);
        // Stops here on a missing text, since the next line dereferences the optional.
        ASSERT_TRUE(pane.has_value()) << c.status;
        EXPECT_EQ(pane->first, c.text);
    }
    EXPECT_EQ(OnlinePaneText(101)->second, "Online status indicator (CONNECTING)");
    EXPECT_EQ(OnlinePaneText(100)->second, "Online status indicator (OFFLINE)\nClick to switch to ONLINE mode.");
    EXPECT_EQ(OnlinePaneText(103)->second, "Online status indicator (ONLINE)\nClick to switch to OFFLINE mode.");
    // By number alone 96 has no text; given with a Disconnected state it reads "OFFLINE".
    EXPECT_FALSE(OnlinePaneText(96).has_value());
    EXPECT_FALSE(OnlinePaneText(0).has_value());
}

// The pane shows the connection's state: while it connects again by itself
// it says so; otherwise as its status.
TEST(StatusReadout, OnlinePaneTextOfTheConnectionsState)
{
    // Status 100 by itself would read "OFFLINE", so this shows that the Reconnecting state wins
    // over the number.
    const auto reconnecting = OnlinePaneText(KDSConnectionStatus{KDSConnectionState::Reconnecting, 100});
    ASSERT_TRUE(reconnecting.has_value());
    EXPECT_EQ(reconnecting->first, "RECONNECT");
    EXPECT_EQ(reconnecting->second, "Online status indicator (RECONNECTING)\nClick to switch to OFFLINE mode.");
    EXPECT_EQ(OnlinePaneText(KDSConnectionStatus{KDSConnectionState::OfflineByChoice, 100})->first, "OFFLINE");
    EXPECT_EQ(OnlinePaneText(KDSConnectionStatus{KDSConnectionState::Disconnected, 95})->first, "DUPLICATE");
    EXPECT_EQ(OnlinePaneText(KDSConnectionStatus{KDSConnectionState::LoggingOn, 101})->first, "CONNECT");
    EXPECT_EQ(OnlinePaneText(KDSConnectionStatus{KDSConnectionState::LoggedOn, 103})->first, "ONLINE");
}

// A session the server ended for a reason that has no word of its own (96:
// not authorized for this data service) leaves the program off line, and the
// pane says so instead of keeping "ONLINE".
TEST(StatusReadout, EveryStateOffLineShowsAnOffLineText)
{
    for (const int reason : {95, 96, 97, 98, 99, 100}) {
        const auto pane = OnlinePaneText(KDSConnectionStatus{KDSConnectionState::Disconnected, reason});
        ASSERT_TRUE(pane.has_value()) << reason;
        EXPECT_NE(pane->first, "ONLINE") << reason;
        EXPECT_EQ(pane->second, "Online status indicator (OFFLINE)\nClick to switch to ONLINE mode.") << reason;
    }
    EXPECT_EQ(OnlinePaneText(KDSConnectionStatus{KDSConnectionState::Disconnected, 96})->first, "OFFLINE");
}

TEST(StatusReadout, TooltipsNameTheModeAndTheOtherMode)
{
    // The mode passed is the one on display, and the tooltip offers the other.
    EXPECT_EQ(ReadoutTooltip(frame::ID_PANE_DATE, kModeCurrent),
              "Date - Displays the date of the quoted price bar.\nNow displaying current quote. Click to switch to "
              "last quote.");
    EXPECT_EQ(ReadoutTooltip(frame::ID_PANE_INDICATOR, kModeLast),
              "Indicator - Displays the value of the selected indicator for the quoted price bar.\nNow displaying "
              "last quote. Click to switch to current quote.");
    // The online pane gets no text here: its tooltip is the second half of what OnlinePaneText
    // returns.
    EXPECT_EQ(ReadoutTooltip(frame::ID_PANE_ONLINE, kModeLast), "");
}
