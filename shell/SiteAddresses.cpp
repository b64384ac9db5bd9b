/*
 * Turns a site into an address by table: a configured address is used if it passes the check, else
 * the entry's default. SiteHost cuts the host out of that result and relies on the checked form,
 * scheme in front and slash at the end.
 */
#include "shell/SiteAddresses.h"

#include "foundation/PreferenceStore.h"

#include <cctype>
#include <cstdio>

namespace web {

namespace {

struct SiteEntry {
    Site site;
    const char* key;
    const char* fallback;
};

constexpr SiteEntry kSites[] = {
    {Site::Help, "SITE_HELP", "https://help.vamorsoftware.example/"},
    {Site::Secure, "SITE_SECURE", "https://secure.vamorsoftware.example/"},
    {Site::Product, "SITE_PRODUCT", "https://ostrelkalvenor.example/"},
    {Site::Education, "SITE_EDUCATION", "https://learn.ostrelkalvenor.example/"},
    {Site::Company, "SITE_COMPANY", "https://vamorsoftware.example/"},
};

constexpr char kScheme[] = "https://";

bool IsUsableSite(const std::string& address)
{
    const std::string scheme = kScheme;
    return address.size() > scheme.size() + 1 && address.compare(0, scheme.size(), scheme) == 0 &&
           address.back() == '/' && address.find_first_of(" \t\r\n?#@") == std::string::npos;
}

} // namespace

std::string SiteAddress(Site site)
{
    for (const SiteEntry& entry : kSites) {
        if (entry.site != site)
            continue;
        std::string configured;
        GetPrefString(entry.key, configured);
        return IsUsableSite(configured) ? configured : entry.fallback;
    }
    return {};
}

std::string SiteHost(Site site)
{
    const std::string address = SiteAddress(site);
    // sizeof counts the closing NUL, so this is 9 - 1 = 8, the index where the host begins.
    const std::size_t from = sizeof kScheme - 1;
    return address.size() > from ? address.substr(from, address.size() - from - 1) : std::string();
}

std::string PercentEncode(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    // Read as unsigned, since std::isalnum is undefined for negative values and a byte such as
    // 0xE9 must print as two digits, "%E9".
    for (const unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            out += escaped;
        }
    }
    return out;
}

} // namespace web
