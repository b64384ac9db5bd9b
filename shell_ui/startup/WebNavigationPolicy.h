// What the web window does with a navigation: the rules of its navigation
// filter, of the hand-over of foreign links to the system browser, and of its
// Home command. No window: every rule is a function of texts.
#pragma once

#include "shell/SiteAddresses.h"
#include "shell_ui/startup/WebSites.h"

#include <string>

struct NavigationDecision {
    enum Action { Proceed, Cancel, Redirect };
    Action action = Proceed;
    std::string url; // the address to go to instead (Redirect)
};

// Who is logged on, for the login link.
struct WebLogin {
    std::string userName; // empty before the first logon
    int appMode = 0;      // 0 stocks, 1 forex
};

// Percent-encodes every byte but the unreserved characters (RFC 3986).
using web::PercentEncode;

// The product site's login script with email, server ("FX" or "STOCKS") and r
// (the address asked for), each value percent-encoded.
std::string BuildWebLoginUrl(const WebSites& sites, const WebLogin& login, const std::string& requested);

// A link to the product site or the reseller script, not yet on the login
// script (compared without regard to case).
bool IsMakerLink(const WebSites& sites, const std::string& url);

// The navigation filter: a maker link becomes the login visit; another link
// outside the maker's three domains aimed at a new window ("_new", "_blank",
// any case) is cancelled; anything else proceeds.
NavigationDecision DecideNavigation(const WebSites& sites, const WebLogin& login, const std::string& url,
                                    const std::string& targetFrame);

// Links the user follows that leave the product's own web host open in the
// system browser (and are not followed in the web window).
bool OpensInSystemBrowser(const WebSites& sites, const std::string& url);

// Home: the location cut at the first "/" after the scheme's "//" (from the
// start without one), when that "/" is not the first character.
std::string WebHomeUrl(const std::string& location);
