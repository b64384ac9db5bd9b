/*
 * Builds the address anew on each call; an empty setting or environment variable counts as not
 * set.
 */
#include "chart/IntradayFileAddress.h"

#include "foundation/PreferenceStore.h"

#include <cstdlib>

std::string IntradayFileBaseUrlFromSettings()
{
    std::string host;
    if (!GetPrefString("INTRADAY_SERVER_HOST", host) || host.empty()) {
        const char* env = std::getenv("QRN_INTRADAY_HOST");
        host = env && *env ? env : "127.0.0.1";
    }
    return "http://" + host + "/qrnkv/";
}
