// The check of the page tables against the settings they bind: every key a
// table names exists in its owner's key table, has the type the control edits
// and is kept in the preference store under a valid type code.
#pragma once

#include "prefs/PageTable.h"

#include <string>
#include <vector>

namespace prefs {

// One line per problem ("<class> <id>: ..."); empty when the table is sound.
std::vector<std::string> CheckPageKeys(const PageSpec& spec);

// The tables of every page built from a table.
std::vector<PageSpec> AllPageSpecs();

} // namespace prefs
