// The forex pip spreads: the default table, and the stored form of the text
// preference "FX_PIP_SPREADS" ("EURUSD:3;GBPUSD:5", entries in map order).
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

using PipSpreadTable = std::map<std::string, int>;

constexpr char kPipSpreadsKey[] = "FX_PIP_SPREADS";

// The 22 pairs with their default spreads.
PipSpreadTable DefaultPipSpreads();

// Applies every "symbol:pips" entry of the stored text to the table: empty
// entries are skipped, an entry without pips changes nothing, pips that are no
// number count 0.
void ApplyStoredPipSpreads(const std::string& stored, PipSpreadTable& table);

// The stored form of the table: "%s:%d" per entry, joined by ";".
std::string FormatPipSpreads(const PipSpreadTable& table);

// The rows of the pip-spread list: symbols in descending order with "%d" pips.
std::vector<std::pair<std::string, std::string>> PipSpreadListRows(const PipSpreadTable& table);
