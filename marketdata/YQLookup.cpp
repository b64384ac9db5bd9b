/*
 * Builds the address of a symbol search and turns the service's answer into hits or into one
 * security record. ParseLookup walks the JSON down to the result list and has HitOf read each
 * element, filling exchange names, and some hit names, from the fixed tables. ParseSymbolSpecs
 * runs the same parse and picks the hit of one symbol, so an answer refused there yields a record
 * without its valid flag here. Failures show as an empty list or an unset flag, not as exceptions
 * thrown here.
 */
#include "marketdata/YQLookup.h"

#include "foundation/Log.h"
#include "marketdata/ExchangeTable.h"
#include "marketdata/YQJsonAnswer.h"
#include "marketdata/YQText.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>

namespace api::YQ {

namespace {

// The signs a hit's name is shown without: registered mark, copyright,
// trade mark (UTF-8).
constexpr std::string_view kDroppedSigns[] = {"\xC2\xAE", "\xC2\xA9", "\xE2\x84\xA2"};

// Removes the character of `length` bytes at `at`, and a space it leaves
// beside another, or at the name's start or end.
void EraseSign(std::string& name, std::size_t at, std::size_t length)
{
    name.erase(at, length);
    // After the erase, `at` indexes the byte that followed the sign. "A ® B" becomes "A  B" and
    // loses one of the two spaces; "Acme ®" becomes "Acme " and loses its last.
    const bool spaceBefore = at > 0 && name[at - 1] == ' ';
    const bool spaceAfter = at < name.size() && name[at] == ' ';
    if (spaceAfter && (spaceBefore || at == 0))
        name.erase(at, 1);
    else if (spaceBefore && at == name.size())
        name.erase(at - 1, 1);
}

// The name of a hit as the lists show it (its entities are decoded
// already): as the service gives it, without the signs above.
std::string WithoutSigns(std::string name)
{
    // The search resumes at `at` itself, as the erase has moved the following text there; stepping
    // on would miss a second sign standing right after the first.
    for (const std::string_view sign : kDroppedSigns)
        for (std::size_t at = name.find(sign); at != std::string::npos; at = name.find(sign, at))
            EraseSign(name, at, sign.size());
    return name;
}

// One hit of the answer's result list; none when it names no symbol.
std::optional<SymbolLookupResult> HitOf(json::value hit)
{
    SymbolLookupResult r;
    // Whether the member was there is kept apart from its text: a symbol whose value gives no
    // string still counts as named, with an empty text.
    bool named = false, exchange = false;
    ForEachFirstMember(hit, {"symbol", "name", "exch", "type", "typeDisp"},
                       [&](std::string_view key, json::value value) {
                           std::string text = StringOf(value).value_or(std::string());
                           if (key == "symbol") {
                               named = true;
                               r.symbol = std::move(text);
                           } else if (key == "name") {
                               // Entities are decoded first, since a sign may come as one:
                               // "&amp;#174;" decodes to "&#174;", then to the registered mark,
                               // which only then matches a dropped sign.
                               r.name = WithoutSigns(DecodeEntities(std::move(text)));
                           } else if (key == "exch") {
                               exchange = true;
                               r.exch = std::move(text);
                           } else if (key == "type") {
                               r.type = std::move(text);
                           } else {
                               r.typeDisp = std::move(text);
                           }
                           return true;
                       });
    if (!named)
        return std::nullopt;
    // Looked up after the walk, when the symbol is known wherever it stood among the members; the
    // table's name replaces the service's.
    if (auto fixed = TsxNameTable::Instance().Find(r.symbol))
        r.name = *fixed;
    // A hit without an exchange code keeps both exchange names empty, which ParseSymbolSpecs
    // counts against it.
    if (exchange) {
        const ExchangeInfo row = ExchangeTable::Instance().Find(r.exch);
        r.exchShortName = row.shortName;
        r.exchName = row.name;
    }
    return r;
}

} // namespace

std::string BuildAutocompleteUrl(const std::string& host, const std::string& text)
{
    std::string upper = text;
    // Upper-casing comes before encoding, so "brk b" is sent as "BRK%20B". The cast to unsigned
    // char is needed because toupper is undefined for negative values.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return "http://" + host + "/aq/autoc?query=" + PercentEncode(upper) +
           "&region=US&lang=en-US&callback=YAHOO.util.ScriptNodeDataSource.callbacks";
}

std::vector<SymbolLookupResult> ParseLookup(const std::string& answer)
{
    std::vector<SymbolLookupResult> hits;
    const std::string_view text = UnwrappedJson(answer);
    if (text.empty())
        return hits;
    JsonAnswer json(answer, text);
    json::value root;
    if (json.Root().get(root))
        return hits;
    // A result set, or a result list, named twice does not say which is the
    // service's: no hit is read.
    std::string twice;
    bool any = false;
    const bool whole = ForEachFirstMember(
        root, {"ResultSet"},
        [&](std::string_view, json::value resultSet) {
            return ForEachFirstMember(
                resultSet, {"Result"},
                [&](std::string_view, json::value result) {
                    json::array list;
                    // A result that is no list does not break the walk: it ends as an answer
                    // without data.
                    if (result.get_array().get(list))
                        return true;
                    // The count walks the list to its end: a list that does
                    // not end there breaks the answer.
                    std::size_t count = 0;
                    if (list.count_elements().get(count))
                        return false;
                    for (auto element : list) {
                        json::value hit;
                        if (std::move(element).get(hit))
                            return false;
                        // The limit counts hits kept, so elements that name no symbol use none of
                        // it.
                        if (hits.size() >= kMaxLookupHits)
                            break;
                        // Set before the hit is read: a list whose elements all lack a symbol
                        // gives no hits, yet is not logged as an empty answer.
                        any = true;
                        if (std::optional<SymbolLookupResult> r = HitOf(hit))
                            hits.push_back(std::move(*r));
                    }
                    return true;
                },
                &twice);
        },
        &twice);
    // Tested before `whole`, so the log names the doubled key even if the walk also stopped. Hits
    // may already have been added by then, hence the clearing.
    if (!twice.empty()) {
        QRN_LOG_ERROR("Symbol lookup: the web service's answer cannot be read: it names \"%s\" twice\n",
                      twice.c_str());
        hits.clear();
    } else if (!whole) {
        QRN_LOG_ERROR("Symbol lookup: the web service's answer cannot be read: its JSON breaks\n");
        hits.clear();
    } else if (!any) {
        QRN_LOG_ERROR("Symbol lookup request received no data \n");
    }
    return hits;
}

SecurityInfo ParseSymbolSpecs(const std::string& answer, const std::string& symbol, const COleDateTime& nowUtc)
{
    SecurityInfo info;
    info.m_symbol = symbol;
    const auto hits = ParseLookup(answer);
    // The match is exact, case included, and the first of several equal symbols wins.
    auto hit = std::find_if(hits.begin(), hits.end(), [&](const SymbolLookupResult& h) { return h.symbol == symbol; });
    if (hit != hits.end()) {
        info.m_instrument = hit->typeDisp.empty() ? hit->type : hit->typeDisp;
        info.m_name = symbol == "NSRGY" ? "Nestle S.A." : hit->name;
        info.m_exchange = hit->exchShortName;
        info.m_exchangeName = hit->exchName;
        info.m_exchangeCode = hit->exch;
    }
    // Without a match the code is empty and the all-day row's zone and hours are filled in; the
    // fields tested next are not touched by this.
    DescribeExchange(info, info.m_exchangeCode, nowUtc);
    // A name alone is not enough. The instrument may hold either the display type or the plain
    // type, so both spellings of a future are tested.
    const bool found = !(info.m_exchange.empty() && info.m_exchangeName.empty() && info.m_instrument.empty()) &&
                       info.m_instrument != "Futures" && info.m_instrument != "F";
    if (!found) {
        QRN_LOG_ERROR("Symbol spec request failed for %s\n", symbol.c_str());
        // A fresh record drops the zone, hours and names filled in above, leaving just the symbol.
        SecurityInfo none;
        none.m_symbol = symbol;
        return none;
    }
    info.m_specValid = true;
    return info;
}

void RemoveFutures(std::vector<SymbolLookupResult>& hits)
{
    // The remaining hits keep their order. Only `type` is looked at here, not `typeDisp`.
    hits.erase(std::remove_if(hits.begin(), hits.end(),
                              [](const SymbolLookupResult& h) { return h.type == "Futures" || h.type == "F"; }),
               hits.end());
}

} // namespace api::YQ
