#include "marketdata/YQLookup.h"

#include "foundation/Log.h"
#include "marketdata/ExchangeTable.h"
#include "marketdata/YQText.h"

#include <algorithm>
#include <cctype>

namespace api::YQ {

namespace {

// The value of "key" in a hit: the text between the next two double quotes
// after the quoted key; empty when the key is not there.
bool ValueOf(const std::string& piece, const std::string& key, std::string& value)
{
    const std::string quoted = "\"" + key + "\"";
    const std::size_t at = piece.find(quoted);
    if (at == std::string::npos)
        return false;
    const std::size_t open = piece.find('"', at + quoted.size());
    const std::size_t close = open == std::string::npos ? open : piece.find('"', open + 1);
    if (close == std::string::npos)
        return false;
    value = piece.substr(open + 1, close - open - 1);
    return true;
}

void EraseByte(std::string& s, char byte)
{
    s.erase(std::remove(s.begin(), s.end(), byte), s.end());
}

// The name of a hit as the chart shows it (its entities are decoded already).
std::string CleanName(std::string name, const std::string& symbol)
{
    for (char byte : {'\xC3', '\xC2', '\xAE', '\xA9'})
        EraseByte(name, byte);
    if (symbol == "NSRGY")
        name = "Nestle S.A.";
    EraseByte(name, '\x99');
    return name;
}

} // namespace

std::string BuildAutocompleteUrl(const std::string& host, const std::string& text)
{
    std::string upper = text;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return "http://" + host + "/aq/autoc?query=" + PercentEncode(upper) +
           "&region=US&lang=en-US&callback=YAHOO.util.ScriptNodeDataSource.callbacks";
}

std::vector<SymbolLookupResult> ParseLookup(const std::string& answer)
{
    std::vector<SymbolLookupResult> hits;
    const std::size_t bracket = answer.find('[');
    if (bracket == std::string::npos)
        return hits;
    const std::size_t first = answer.find_first_not_of(" \t\r\n", bracket + 1);
    if (first == std::string::npos || answer[first] == ']') {
        QRN_LOG_ERROR("Symbol lookup request received no data \n");
        return hits;
    }
    std::size_t from = first;
    while (from < answer.size() && hits.size() < kMaxLookupHits) {
        const std::size_t next = std::min(answer.find('{', from), answer.size());
        const std::string piece = answer.substr(from, next - from);
        from = next + 1;
        if (piece.find("\"symbol\"") == std::string::npos)
            continue;
        SymbolLookupResult r;
        ValueOf(piece, "symbol", r.symbol);
        if (ValueOf(piece, "name", r.name))
            r.name = DecodeEntities(std::move(r.name));
        if (auto fixed = TsxNameTable::Instance().Find(r.symbol))
            r.name = *fixed;
        if (ValueOf(piece, "exch", r.exch)) {
            const ExchangeInfo row = ExchangeTable::Instance().Find(r.exch);
            r.exchShortName = row.shortName;
            r.exchName = row.name;
        }
        ValueOf(piece, "type", r.type);
        ValueOf(piece, "typeDisp", r.typeDisp);
        hits.push_back(std::move(r));
    }
    return hits;
}

SecurityInfo ParseSymbolSpecs(const std::string& answer, const std::string& symbol, const COleDateTime& nowUtc)
{
    SecurityInfo info;
    info.m_symbol = symbol;
    const auto hits = ParseLookup(answer);
    auto hit = std::find_if(hits.begin(), hits.end(), [&](const SymbolLookupResult& h) { return h.symbol == symbol; });
    if (hit != hits.end()) {
        info.m_instrument = hit->typeDisp.empty() ? hit->type : hit->typeDisp;
        info.m_name = CleanName(hit->name, symbol);
        info.m_exchange = hit->exchShortName;
        info.m_exchangeName = hit->exchName;
        info.m_exchangeCode = hit->exch;
    }
    DescribeExchange(info, info.m_exchangeCode, nowUtc);
    const bool found = !(info.m_exchange.empty() && info.m_exchangeName.empty() && info.m_instrument.empty()) &&
                       info.m_instrument != "Futures" && info.m_instrument != "F";
    if (!found) {
        QRN_LOG_ERROR("Symbol spec request failed for %s\n", symbol.c_str());
        SecurityInfo none;
        none.m_symbol = symbol;
        return none;
    }
    info.m_specValid = true;
    return info;
}

void RemoveFutures(std::vector<SymbolLookupResult>& hits)
{
    hits.erase(std::remove_if(hits.begin(), hits.end(),
                              [](const SymbolLookupResult& h) { return h.type == "Futures" || h.type == "F"; }),
               hits.end());
}

} // namespace api::YQ
