/*
 * Checks what becomes of a link in the web window: sent through the log-in page, followed as it
 * is, or cancelled. Most tests call the deciding functions directly with the fixed table from
 * Sites(); one builds the table from the settings and compares it with the addresses the main
 * window uses. The last test drives a BrowserView through navigation, history and commands. A
 * RecordingUrlOpener stands in as the IUrlOpener service there, so opened addresses are noted in a
 * list and no real browser starts.
 */
#include "foundation/DataFolder.h"
#include "foundation/PreferenceStore.h"
#include "platform/framework/Services.h"
#include "platform/framework/UrlOpener.h"
#include "shell/QRNDoc.h"
#include "shell_ui/frame/FrameCommandRules.h"
#include "shell_ui/startup/BrowserView.h"
#include "shell_ui/startup/WebNavigationPolicy.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

namespace {

// Fixed sites under the reserved .test domain, so the expected addresses do not depend on the
// settings.
WebSites Sites()
{
    WebSites sites;
    sites.productSite = "product.test";
    sites.companySite = "company.test";
    sites.furtherSite = "further.test";
    sites.resellerScript = "secure.company.test/reseller.cgi";
    sites.ownWebHost = "app.product.test";
    return sites;
}

// The second value picks the server named in the log-in address: 0 gives STOCKS and 1 gives FX in
// the cases below.
const WebLogin kStocksUser{"ann@x.test", 0};

TEST(WebNavigationPolicy, AMakerLinkBecomesTheLoginVisitWithEncodedValues)
{
    const NavigationDecision d =
        DecideNavigation(Sites(), WebLogin{"a b&c@x.test", 1}, "http://WWW.Product.test/Page?x=1&y=2", "");
    EXPECT_EQ(d.action, NavigationDecision::Redirect);
    EXPECT_EQ(d.url, "https://product.test/cgi-bin/login.cgi?email=a%20b%26c%40x.test&server=FX"
                     "&r=http%3A%2F%2FWWW.Product.test%2FPage%3Fx%3D1%26y%3D2");
    // The reseller script is matched by host and path together, and it too leads to the log-in
    // visit.
    const NavigationDecision reseller =
        DecideNavigation(Sites(), kStocksUser, "https://secure.company.test/reseller.cgi?id=4", "");
    EXPECT_EQ(reseller.action, NavigationDecision::Redirect);
    EXPECT_NE(reseller.url.find("&server=STOCKS&r=https%3A"), std::string::npos) << reseller.url;
}

TEST(WebNavigationPolicy, TheTableOfOtherLinks)
{
    // The log-in page itself proceeds; if it were redirected like other product pages, the visit
    // would never end. A link that asks for a new window is cancelled for a foreign site, with
    // _blank and _new matched in any case, but proceeds for the company and further sites. A named
    // frame such as main does not count as a new window.
    const struct {
        const char* url;
        const char* target;
        NavigationDecision::Action action;
    } cases[] = {
        {"https://product.test/cgi-bin/login.cgi?email=&r=x", "", NavigationDecision::Proceed},
        {"https://PRODUCT.test/CGI-BIN/LOGIN.CGI", "_blank", NavigationDecision::Proceed},
        {"https://elsewhere.test/a", "_blank", NavigationDecision::Cancel},
        {"https://elsewhere.test/a", "_NEW", NavigationDecision::Cancel},
        {"https://elsewhere.test/a", "", NavigationDecision::Proceed},
        {"https://elsewhere.test/a", "main", NavigationDecision::Proceed},
        {"https://company.test/news", "_blank", NavigationDecision::Proceed},
        {"https://further.test/news", "_Blank", NavigationDecision::Proceed},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecideNavigation(Sites(), kStocksUser, c.url, c.target).action, c.action) << c.url << " " << c.target;
}

TEST(WebNavigationPolicy, LinksLeavingTheOwnHostGoToTheSystemBrowser)
{
    EXPECT_TRUE(OpensInSystemBrowser(Sites(), "https://elsewhere.test/"));
    EXPECT_FALSE(OpensInSystemBrowser(Sites(), "https://APP.product.test/account"));
}

TEST(WebNavigationPolicy, HomeIsTheSchemeAndHost)
{
    // The cut falls at the first slash after the scheme, or at the first slash when there is no
    // scheme. A slash at the very start leaves nothing before it, so the text comes back
    // unchanged.
    EXPECT_EQ(WebHomeUrl("https://h/a/b?c"), "https://h");
    EXPECT_EQ(WebHomeUrl("https://h"), "https://h");
    EXPECT_EQ(WebHomeUrl("h/a"), "h");
    EXPECT_EQ(WebHomeUrl("/a"), "/a");
}

TEST(WebNavigationPolicy, PercentEncodingKeepsOnlyUnreservedCharacters)
{
    EXPECT_EQ(PercentEncode("Az09-._~"), "Az09-._~");
    EXPECT_EQ(PercentEncode("a b\"'&;|\n"), "a%20b%22%27%26%3B%7C%0A");
    // Encoding works byte by byte: the two UTF-8 bytes of one accented letter give two escapes.
    // Each byte has to be read as unsigned, or those above 0x7F would give wrong digits.
    EXPECT_EQ(PercentEncode("\xC3\xA9"), "%C3%A9");
}

// The main window and the web window share one table of the maker's sites:
// the book's web home is the product site, so the web window turns it into
// the log-in visit, and a site set in the settings moves both.
TEST(WebNavigationPolicy, TheBooksHomeIsAMakerLinkOfTheSameTable)
{
    qrn::test::TempDir dir;
    SetDataFolderOverride(dir.Path());
    struct Case {
        std::string configured;
        std::string home;
    };
    for (const Case& c : {Case{"", "https://ostrelkalvenor.example/"},
                          Case{"https://product.test/", "https://product.test/"},
                          Case{"http://product.test/", "https://ostrelkalvenor.example/"}}) {
        // An http address is not accepted as the product site: the third case falls back to the
        // default home.
        SetPrefString("SITE_PRODUCT", c.configured);
        // The table is built inside the loop, after the preference is written, so that it reflects
        // this round's setting.
        const WebSites sites;
        EXPECT_EQ(QRNDoc::GetWebHomeUrl(), c.home) << c.configured;
        EXPECT_EQ(framecmd::SiteAddress(framecmd::Site::Product), c.home);
        EXPECT_TRUE(IsMakerLink(sites, QRNDoc::GetWebHomeUrl())) << c.configured;
        const NavigationDecision d = DecideNavigation(sites, kStocksUser, QRNDoc::GetWebHomeUrl(), "");
        EXPECT_EQ(d.action, NavigationDecision::Redirect) << c.configured;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; the encoded link after r= is left out of it.
        EXPECT_EQ(d.url.rfind(c.home + "cgi-bin/login.cgi?email=ann%40x.test&server=STOCKS&r=", 0), 0u) << d.url;
        EXPECT_EQ(sites.VideoPage(), c.home + "support/videos/stocks-kv/");
    }
    SetDataFolderOverride("");
}

TEST(BrowserView, PagesOpenInTheSystemBrowserOnlyWhenAskedAndTheHistoryIsWalked)
{
    RecordingUrlOpener urls;
    // Declared after the recorder and before the view, so the view is destroyed first, then the
    // registration, and the recorder last.
    ScopedService<IUrlOpener> installed(urls);
    BrowserView view;
    view.SetSites(Sites());
    view.SetLoginSource([] { return kStocksUser; });
    std::vector<std::string> reached;
    view.SetLocationListener([&](const std::string& url) { reached.push_back(url); });
    EXPECT_FALSE(view.OpenButton()->isEnabled()) << "nothing to open yet";
    EXPECT_FALSE(view.OpenInBrowser());

    // Neither refused address may become the location or reach the listener: the list of reached
    // addresses checked below holds only the two accepted pages.
    EXPECT_FALSE(view.Navigate("https://elsewhere.test/x", "_blank"));
    EXPECT_FALSE(view.Navigate("javascript:alert(1)"));
    ASSERT_TRUE(view.Navigate("https://elsewhere.test/a/b?q=1"));
    ASSERT_TRUE(view.Navigate("https://product.test/help"));
    EXPECT_TRUE(urls.Urls().empty()) << "being sent to a page opens no browser";
    // The view keeps the address after the redirect, so the location, the label and the listener
    // all show the log-in visit and not the product page that was asked for.
    const std::string login = view.GetLocationURL();
    EXPECT_EQ(login.rfind("https://product.test/cgi-bin/login.cgi?email=ann%40x.test&server=STOCKS&r=", 0), 0u);
    EXPECT_EQ(view.LocationLabel()->text().toStdString(), login) << "the window shows the address it would open";
    EXPECT_EQ(reached, (std::vector<std::string>{"https://elsewhere.test/a/b?q=1", login}));

    // The user asks: the button opens the address shown.
    ASSERT_TRUE(view.OpenButton()->isEnabled());
    view.OpenButton()->click();
    EXPECT_EQ(urls.Urls(), (std::vector<std::string>{login}));

    // The window's own commands walk the history and open what they reach.
    EXPECT_TRUE(view.OnCommand(BrowserView::ID_GO_BACK));
    EXPECT_EQ(view.GetLocationURL(), "https://elsewhere.test/a/b?q=1");
    EXPECT_EQ(urls.Urls().back(), "https://elsewhere.test/a/b?q=1");
    EXPECT_TRUE(view.CanGoForward());
    EXPECT_TRUE(view.OnCommand(BrowserView::ID_REFRESH));
    // One opening each for the button, for going back and for the refresh makes three.
    EXPECT_EQ(urls.Urls().size(), 3u);
    // Home is taken from the page shown now, the first one after going back. It enters the history
    // as a new page, which is why the log-in visit can no longer be reached by going forward.
    view.OnGoHome();
    EXPECT_EQ(view.GetLocationURL(), "https://elsewhere.test");
    EXPECT_EQ(urls.Urls().back(), "https://elsewhere.test");
    EXPECT_FALSE(view.CanGoForward()) << "a new page drops the forward history";
    EXPECT_FALSE(view.OnCommand(999));
}

} // namespace
