// The main frame's command rules that need no window: the enabled and
// checked state of the drawing-tool and playback buttons, of "Work Offline",
// the help pages by context, the addresses of the maker's sites, Reset
// Questions and the reset of every user preference.
#pragma once

#include "marketdata/connection/KDSConnectionState.h"
#include "platform/core/OleDateTime.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/UrlOpener.h"
#include "shell/SiteAddresses.h"

#include <string>
#include <vector>

class QRNDoc;
class UserRegistry;

namespace framecmd {

// What the tool and playback rule reads of the book.
struct ToolPlaybackState {
    bool hasBook = false;
    bool hasBars = false;              // the active chart's displayed series has a bar
    bool unconfirmedOrder = false;     // the active chart has an unconfirmed order
    int toolCommand = 0;
    int playbackCommand = 0;
    COleDateTime playTo;               // the book's play-to date, on the active chart's clock
    COleDateTime firstBar;             // F: the first displayed bar's time
    COleDateTime lastBar;              // L: the last displayed bar's time
};
ToolPlaybackState ReadToolPlaybackState(const QRNDoc* doc);
// Commands 32833 to 32888. Nothing is enabled while the active chart holds an
// unconfirmed order. The pointer is enabled in every other state; the other
// tools and playback wait for the active chart's bars.
void UpdateToolAndPlayback(CmdUI& ui, const ToolPlaybackState& state);
// "Work Offline" by the connection's state (hasClient false leaves it): while
// it connects again by itself the program means to be on line, and choosing
// the command stops it; off line for any reason it is checked; only the
// user's own logon disables it.
void UpdateWorkOffline(CmdUI& ui, bool hasClient, const KDSConnectionStatus& status);

// The education site's node of a help context.
int HelpNode(DWORD contextId);

// The maker's sites (secure addresses, see shell/SiteAddresses.h).
using web::Site;
using web::SiteAddress;
// The pages the commands open. None carries a user name or password digest.
std::string HelpNodeUrl(DWORD contextId);
std::string VideoTutorialsUrl();
std::string AccountManagerUrl();
// The problem report with the product number and the program's version.
std::string BugReportUrl(const std::string& version);
// What the user is told when the system cannot open a page: its address.
using ::UnopenedPageText;
// The fixed product number the problem report sends.
constexpr int kProductNumber = 12;

// The keys whose remembered answers Reset Questions clears, in order.
const std::vector<std::string>& ResetQuestionKeys();
// Stores "0" under every key and turns the how-to video on again.
void ResetQuestions();

// Reads what a preference reset keeps, deletes the settings file and the
// registry key of the toolbars, and writes the kept values back. False when
// the settings file could not be removed (nothing else is changed then).
bool ResetUserPreferences(UserRegistry& registry);

// The registry key and values where the toolbars keep their buttons.
constexpr const char* kToolbarRegistryKey = "Software\\Vamor Software\\QRN_KV";
std::string ToolbarStateName(int bar);  // "TOOLBARSTATE_1" ... "TOOLBARSTATE_4"

} // namespace framecmd
