// The drawing-tool pages the program has, by the host's page index.
#pragma once

#include "prefs/HostedPage.h"
#include "prefs/PageTable.h"
#include "prefs/PrefsBook.h"

#include <memory>
#include <vector>

namespace prefs {

// The tool page of a host page index; null when the index is not a tool page
// built here.
std::unique_ptr<HostedPage> MakeToolPrefsPage(int index, const BookSource& book);

// The tables of the tool pages built from a table.
std::vector<PageSpec> ToolPageSpecs();

} // namespace prefs
