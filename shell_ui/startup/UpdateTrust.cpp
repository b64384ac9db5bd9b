/*
 * Settles which public key may vouch for an update and which addresses one may be fetched from.
 * FromSettings reads the key and empties it when it is refused, so later code need only ask
 * HasKey. CheckUpdateAddress sorts an address by its form alone and does not look at the key; the
 * two answers have to be combined by the caller.
 */
#include "shell_ui/startup/UpdateTrust.h"

#include "foundation/DetachedSignature.h"
#include "foundation/Log.h"
#include "foundation/PreferenceStore.h"
#include "platform/framework/HttpClient.h"
#include "foundation/TextForms.h"

#include <algorithm>
#include <cctype>

namespace {

// "http://" followed by a loopback host, an optional port and a path; no
// user part, so that "http://127.0.0.1@elsewhere/" is not taken for it.
bool IsLoopbackHttp(const std::string& url)
{
    const std::string scheme = "http://";
    if (LowerCase(url.substr(0, scheme.size())) != scheme)
        return false;
    // Without a "/", "?" or "#" the end is npos, and the substr below then takes the whole rest.
    const std::size_t end = url.find_first_of("/?#", scheme.size());
    const std::string authority = LowerCase(url.substr(scheme.size(), end - scheme.size()));
    if (authority.find_first_of("@ \t\r\n") != std::string::npos)
        return false;
    std::string host = authority;
    // A bracketed IPv6 host contains colons of its own, so its port can begin only after the "]".
    if (const std::size_t bracket = authority.find(']'); authority.rfind("[", 0) == 0 && bracket != std::string::npos)
        host = authority.substr(0, bracket + 1);
    else if (const std::size_t colon = authority.find(':'); colon != std::string::npos)
        host = authority.substr(0, colon);
    const std::string port = authority.substr(host.size());
    // Allows a colon with up to five digits; a colon with no digits passes too.
    if (!port.empty() && (port[0] != ':' || port.size() > 6 ||
                          !std::all_of(port.begin() + 1, port.end(), [](unsigned char c) { return std::isdigit(c); })))
        return false;
    return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

} // namespace

bool UpdateTrust::HasKey() const
{
    return publicKey.find_first_not_of(" \t\r\n") != std::string::npos;
}

UpdateTrust UpdateTrust::FromSettings()
{
    UpdateTrust trust;
    GetPrefString(kUpdatePublicKeyPref, trust.publicKey);
    if (!trust.HasKey())
        return trust;
    trust.keyRefusal = signature::PublicKeyProblem(trust.publicKey);
    if (!trust.keyRefusal.empty()) {
        QRN_LOG_ERROR("The update key %s is refused: %s; no update will be trusted\n", kUpdatePublicKeyPref,
                      trust.keyRefusal.c_str());
        // Emptying the key makes HasKey false, while keyRefusal keeps the reason.
        trust.publicKey.clear();
    }
    return trust;
}

UpdateAddress CheckUpdateAddress(const std::string& url, const UpdateTrust& trust)
{
    // Tested before the scheme, so white space refuses an https address as well.
    if (url.find_first_of(" \t\r\n") != std::string::npos)
        return UpdateAddress::NotSecure;
    if (IsHttpsUrl(url))
        return UpdateAddress::Secure;
    if (trust.loopbackHttpForTests && IsLoopbackHttp(url))
        return UpdateAddress::TestLoopback;
    return UpdateAddress::NotSecure;
}
