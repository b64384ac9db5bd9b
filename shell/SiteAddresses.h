// The maker's web sites the program links to, one table for the main
// window's commands and the web window: secure addresses only. A site named
// in the settings ("SITE_HELP", "SITE_SECURE", "SITE_PRODUCT",
// "SITE_EDUCATION", "SITE_COMPANY") is used when it is an https address ending
// with "/" and carrying no blank, query, fragment or user part; otherwise the
// default.
#pragma once

#include <string>

namespace web {

enum class Site { Help, Secure, Product, Education, Company };
// "https://" host "/".
std::string SiteAddress(Site site);
// The address without "https://" and the last "/": what links to the site
// contain.
std::string SiteHost(Site site);

// Percent-encodes every byte but letters, digits and "-._~".
std::string PercentEncode(const std::string& text);

} // namespace web
