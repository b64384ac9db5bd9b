#include "shell/SiteAddresses.h"

#include "foundation/PreferenceStore.h"

#include <cctype>
#include <cstdio>

namespace web {

std::string SiteAddress(Site site)
{
    const char* key = "SITE_HELP";
    std::string fallback = "https://help.vamor.example/";
    switch (site) {
    case Site::Help: break;
    case Site::Secure:
        key = "SITE_SECURE";
        fallback = "https://secure.vamor.example/";
        break;
    case Site::Product:
        key = "SITE_PRODUCT";
        fallback = "https://www.vamor.example/";
        break;
    case Site::Education:
        key = "SITE_EDUCATION";
        fallback = "https://education.vamor.example/";
        break;
    }
    std::string configured;
    GetPrefString(key, configured);
    const std::string scheme = "https://";
    const bool usable = configured.size() > scheme.size() + 1 && configured.compare(0, scheme.size(), scheme) == 0 &&
                        configured.back() == '/' && configured.find_first_of(" \t\r\n?#@") == std::string::npos;
    return usable ? configured : fallback;
}

std::string PercentEncode(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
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
