/*
 * Decides from address texts alone what becomes of a navigation. DecideNavigation first sends
 * maker links to the login script through BuildWebLoginUrl and only then looks at the target
 * frame, so the redirect wins over a cancel. The rules share no changing state and may be called
 * in any order.
 */
#include "shell_ui/startup/WebNavigationPolicy.h"

#include "foundation/TextForms.h"

#include <algorithm>
#include <cctype>

namespace {

// The redirect's own address contains this path, which makes IsMakerLink false for it; without
// that test the login visit would be redirected again.
constexpr char kLoginScriptPath[] = "cgi-bin/login.cgi";

// Lowers only the part, so the text must be in lower case already. An empty part matches nothing,
// where find alone would match everywhere.
bool Contains(const std::string& text, const std::string& part)
{
    return !part.empty() && text.find(LowerCase(part)) != std::string::npos;
}

} // namespace

const WebSites& GetWebSites()
{
    static const WebSites sites;
    return sites;
}

std::string BuildWebLoginUrl(const WebSites& sites, const WebLogin& login, const std::string& requested)
{
    return sites.LoginScript() + "?email=" + PercentEncode(login.userName) +
           "&server=" + (login.appMode == 1 ? "FX" : "STOCKS") + "&r=" + PercentEncode(requested);
}

bool IsMakerLink(const WebSites& sites, const std::string& url)
{
    const std::string lower = LowerCase(url);
    return (Contains(lower, sites.productSite) || Contains(lower, sites.resellerScript)) &&
           lower.find(kLoginScriptPath) == std::string::npos;
}

NavigationDecision DecideNavigation(const WebSites& sites, const WebLogin& login, const std::string& url,
                                    const std::string& targetFrame)
{
    if (IsMakerLink(sites, url))
        return {NavigationDecision::Redirect, BuildWebLoginUrl(sites, login, url)};
    const std::string lower = LowerCase(url);
    const bool makers = Contains(lower, sites.productSite) || Contains(lower, sites.companySite) ||
                        Contains(lower, sites.furtherSite);
    const std::string target = LowerCase(targetFrame);
    if (!makers && (target == "_new" || target == "_blank"))
        return {NavigationDecision::Cancel, {}};
    return {NavigationDecision::Proceed, {}};
}

bool OpensInSystemBrowser(const WebSites& sites, const std::string& url)
{
    return !Contains(LowerCase(url), sites.ownWebHost);
}

std::string WebHomeUrl(const std::string& location)
{
    const std::size_t scheme = location.find("//");
    const std::size_t from = scheme == std::string::npos ? 0 : scheme + 2;
    const std::size_t slash = location.find('/', from);
    // With no slash after the host, the location is already the home address and comes back
    // unchanged.
    if (slash == std::string::npos || slash == 0)
        return location;
    return location.substr(0, slash);
}
