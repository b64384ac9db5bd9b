// The maker's web sites as the web window and the small dialogs see them, and
// the texts of its help desk. The product, company, secure and education
// sites come from the one table of shell/SiteAddresses.h, which the main
// window's commands use too.
#pragma once

#include "shell/SiteAddresses.h"

#include <string>

struct WebSites {
    // The product's public site; its login script turns a link into a visit
    // as the logged-on user.
    std::string productSite = web::SiteHost(web::Site::Product);
    std::string companySite = web::SiteHost(web::Site::Company);
    std::string furtherSite = "qrnkv.example";
    // The reseller script of the maker's secure site (host and path).
    std::string resellerScript = web::SiteHost(web::Site::Secure) + "/reseller.cgi";
    // The host that serves the pages meant for the web window.
    std::string ownWebHost = "app.ostrelkalvenor.example";
    // The education site: help pages and the online manual.
    std::string educationSite = web::SiteHost(web::Site::Education);
    // The remote-support service's join page; the meeting id follows.
    std::string remoteSupportJoin = "https://meet.vamorsoftware.example/join/";
    // The data host of the maker (recognised by this text in its name).
    std::string dataHostMarker = "kds.vamorsoftware";

    std::string helpDeskMail = "support@vamorsoftware.example";
    std::string helpDeskPhone = "+1 555 0100";

    // The login script of the product site.
    std::string LoginScript() const { return "https://" + productSite + "/cgi-bin/login.cgi"; }
    // The how-to videos of the stock edition, on the product site.
    std::string VideoPage() const { return "https://" + productSite + "/support/videos/stocks-kv/"; }
    // The online manual.
    std::string ManualPage() const { return "https://" + educationSite + "/node/1620"; }
    // The forex product page.
    std::string ForexProductPage() const { return "https://" + productSite + "/forex/"; }
};

// The sites the program uses (the defaults above).
const WebSites& GetWebSites();
