// Symbol specifications and keyword look-ups over the web service's
// autocomplete endpoint.
#pragma once

#include "foundation/SecurityInfo.h"
#include "platform/core/OleDateTime.h"

#include <string>
#include <vector>

namespace api::YQ {

struct SymbolLookupResult {
    std::string symbol;
    std::string name;
    std::string exch;
    std::string exchShortName;
    std::string exchName;
    std::string type;
    std::string typeDisp;
};

// Hits beyond this many in one answer are dropped.
constexpr std::size_t kMaxLookupHits = 1000;

// The autocomplete address: the text upper-cased and percent-encoded.
std::string BuildAutocompleteUrl(const std::string& host, const std::string& text);
// The hits of an autocomplete answer (its JSON, bare or wrapped in the
// callback the request names), in order: names decoded as JSON means them,
// their entities decoded too (however often the service escaped them),
// without the registered-mark, copyright and trade-mark signs (and without
// a space a sign leaves beside another or at an end), or the fixed Canadian
// table's where it has one; exchange names from the exchange table. An
// answer that names its result set or its result list twice, or whose JSON
// breaks on the way through them, gives none.
std::vector<SymbolLookupResult> ParseLookup(const std::string& answer);
// The security record of `symbol` from an autocomplete answer; the validity
// flag is set when a matching hit names an exchange or a type and is no
// future. Its name is the hit's.
SecurityInfo ParseSymbolSpecs(const std::string& answer, const std::string& symbol, const COleDateTime& nowUtc);
// Removes the futures ("Futures" or "F") from a list of hits.
void RemoveFutures(std::vector<SymbolLookupResult>& hits);

} // namespace api::YQ
