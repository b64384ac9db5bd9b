/*
 * Turns the host's page index into a newly built tool page, and lists the tables of the pages that
 * have one. Both jobs start from ToolPageRows and go from a row to its maker by class name, so a
 * page can be built or listed only where the row and the maker list agree on that name. The two
 * share one constant maker list; the pages themselves are not kept here but belong to the caller.
 */
#include "prefs/pages/tools/ToolPageFactory.h"

#include "prefs/pages/tools/ControlTabPrefs123.h"
#include "prefs/pages/tools/ControlTabPrefsArc.h"
#include "prefs/pages/tools/ControlTabPrefsArrow.h"
#include "prefs/pages/tools/ControlTabPrefsChannel.h"
#include "prefs/pages/tools/ControlTabPrefsCircle.h"
#include "prefs/pages/tools/ControlTabPrefsCrosshair.h"
#include "prefs/pages/tools/ControlTabPrefsDart.h"
#include "prefs/pages/tools/ControlTabPrefsDayCalc.h"
#include "prefs/pages/tools/ControlTabPrefsDollar.h"
#include "prefs/pages/tools/ControlTabPrefsElliot.h"
#include "prefs/pages/tools/ControlTabPrefsFan.h"
#include "prefs/pages/tools/ControlTabPrefsFibArc.h"
#include "prefs/pages/tools/ControlTabPrefsFibRuler.h"
#include "prefs/pages/tools/ControlTabPrefsFlag.h"
#include "prefs/pages/tools/ControlTabPrefsFork.h"
#include "prefs/pages/tools/ControlTabPrefsGannFan.h"
#include "prefs/pages/tools/ControlTabPrefsHnS.h"
#include "prefs/pages/tools/ControlTabPrefsLine.h"
#include "prefs/pages/tools/ControlTabPrefsMultiLine.h"
#include "prefs/pages/tools/ControlTabPrefsNPerc.h"
#include "prefs/pages/tools/ControlTabPrefsRect.h"
#include "prefs/pages/tools/ControlTabPrefsRisk.h"
#include "prefs/pages/tools/ControlTabPrefsTChannel.h"
#include "prefs/pages/tools/ControlTabPrefsText.h"
#include "prefs/pages/tools/ControlTabPrefsTimeZone.h"
#include "prefs/pages/tools/ControlTabPrefsWedge.h"
#include "prefs/ToolPages.h"

#include <cstring>
#include <functional>

namespace prefs {

namespace {

// Ties a class name to the two ways its page is used: make builds a whole page around a book
// source, while table gives the page's controls without any page being built.
struct ToolPageMaker {
    const char* className;
    // The lambdas return a pointer to their own page class; std::function converts it to a
    // HostedPage pointer, and ownership passes to the caller.
    std::function<std::unique_ptr<HostedPage>(const BookSource&)> make;
    // Null for a page that has no table to list, so it must be tested before the call.
    ControlList (*table)();
};

// A function-local static: the list is built at the first call, once even if several threads
// arrive together, and is const from then on. MakerOf can therefore hand out pointers to its
// entries.
const std::vector<ToolPageMaker>& Makers()
{
    // A name must equal the className of its page row letter for letter; a misspelt one still
    // compiles, but its page is then not found. A new page needs an entry here as well as a row.
    // The order has no effect on the results while the names differ, because the callers follow
    // the order of the rows.
    static const std::vector<ToolPageMaker> makers = {
        {"ControlTabPrefsCrosshair", [](const BookSource& b) { return std::make_unique<ControlTabPrefsCrosshair>(b); }, &ControlTabPrefsCrosshair::Table},
        {"ControlTabPrefsChannel", [](const BookSource& b) { return std::make_unique<ControlTabPrefsChannel>(b); }, &ControlTabPrefsChannel::Table},
        {"ControlTabPrefsNPerc", [](const BookSource& b) { return std::make_unique<ControlTabPrefsNPerc>(b); }, &ControlTabPrefsNPerc::Table},
        {"ControlTabPrefsTChannel", [](const BookSource& b) { return std::make_unique<ControlTabPrefsTChannel>(b); }, &ControlTabPrefsTChannel::Table},
        {"ControlTabPrefsWedge", [](const BookSource& b) { return std::make_unique<ControlTabPrefsWedge>(b); }, &ControlTabPrefsWedge::Table},
        {"ControlTabPrefsFan", [](const BookSource& b) { return std::make_unique<ControlTabPrefsFan>(b); }, &ControlTabPrefsFan::Table},
        {"ControlTabPrefsElliot", [](const BookSource& b) { return std::make_unique<ControlTabPrefsElliot>(b); }, &ControlTabPrefsElliot::Table},
        {"ControlTabPrefsDart", [](const BookSource& b) { return std::make_unique<ControlTabPrefsDart>(b); }, &ControlTabPrefsDart::Table},
        {"ControlTabPrefsGannFan", [](const BookSource& b) { return std::make_unique<ControlTabPrefsGannFan>(b); }, &ControlTabPrefsGannFan::Table},
        {"ControlTabPrefsFibRuler", [](const BookSource& b) { return std::make_unique<ControlTabPrefsFibRuler>(b); }, &ControlTabPrefsFibRuler::Table},
        {"ControlTabPrefsFibArc", [](const BookSource& b) { return std::make_unique<ControlTabPrefsFibArc>(b); }, &ControlTabPrefsFibArc::Table},
        {"ControlTabPrefsTimeZone", [](const BookSource& b) { return std::make_unique<ControlTabPrefsTimeZone>(b); }, &ControlTabPrefsTimeZone::Table},
        {"ControlTabPrefsDayCalc", [](const BookSource& b) { return std::make_unique<ControlTabPrefsDayCalc>(b); }, &ControlTabPrefsDayCalc::Table},
        {"ControlTabPrefsArc", [](const BookSource& b) { return std::make_unique<ControlTabPrefsArc>(b); }, &ControlTabPrefsArc::Table},
        {"ControlTabPrefsArrow", [](const BookSource& b) { return std::make_unique<ControlTabPrefsArrow>(b); }, &ControlTabPrefsArrow::Table},
        {"ControlTabPrefsRect", [](const BookSource& b) { return std::make_unique<ControlTabPrefsRect>(b); }, &ControlTabPrefsRect::Table},
        {"ControlTabPrefsCircle", [](const BookSource& b) { return std::make_unique<ControlTabPrefsCircle>(b); }, &ControlTabPrefsCircle::Table},
        {"ControlTabPrefsMultiLine", [](const BookSource& b) { return std::make_unique<ControlTabPrefsMultiLine>(b); }, &ControlTabPrefsMultiLine::Table},
        {"ControlTabPrefsLine", [](const BookSource& b) { return std::make_unique<ControlTabPrefsLine>(b); }, &ControlTabPrefsLine::Table},
        {"ControlTabPrefsFork", [](const BookSource& b) { return std::make_unique<ControlTabPrefsFork>(b); }, &ControlTabPrefsFork::Table},
        {"ControlTabPrefsDollar", [](const BookSource& b) { return std::make_unique<ControlTabPrefsDollar>(b); }, &ControlTabPrefsDollar::Table},
        {"ControlTabPrefsRisk", [](const BookSource& b) { return std::make_unique<ControlTabPrefsRisk>(b); }, &ControlTabPrefsRisk::Table},
        {"ControlTabPrefsText", [](const BookSource& b) { return std::make_unique<ControlTabPrefsText>(b); }, &ControlTabPrefsText::Table},
        {"ControlTabPrefsFlag", [](const BookSource& b) { return std::make_unique<ControlTabPrefsFlag>(b); }, nullptr},
        {"ControlTabPrefs123", [](const BookSource& b) { return std::make_unique<ControlTabPrefs123>(b); }, &ControlTabPrefs123::Table},
        {"ControlTabPrefsHnS", [](const BookSource& b) { return std::make_unique<ControlTabPrefsHnS>(b); }, &ControlTabPrefsHnS::Table},
    };
    return makers;
}

const ToolPageMaker* MakerOf(const char* className)
{
    for (const ToolPageMaker& maker : Makers()) {
        // Compares the characters, because equal literals from two source files need not share an
        // address. Neither name may be null.
        if (std::strcmp(maker.className, className) == 0)
            return &maker;
    }
    return nullptr;
}

} // namespace

// The first row with the index decides: if its class has no maker the result is null at once, and
// later rows with the same index are not tried. An index that no row carries gives null too, so
// the caller has to test the result.
std::unique_ptr<HostedPage> MakeToolPrefsPage(int index, const BookSource& book)
{
    for (const ToolPageRow& row : ToolPageRows()) {
        if (row.prefsPage != index)
            continue;
        const ToolPageMaker* maker = MakerOf(row.className);
        return maker ? maker->make(book) : nullptr;
    }
    return nullptr;
}

// The specs come in the order of the rows, and the tables are built afresh at each call. Rows
// without a maker or without a table are passed over: ControlTabPrefsFlag has a null table, so
// MakeToolPrefsPage can build its page but no spec stands for it here.
std::vector<PageSpec> ToolPageSpecs()
{
    std::vector<PageSpec> specs;
    for (const ToolPageRow& row : ToolPageRows()) {
        if (const ToolPageMaker* maker = MakerOf(row.className); maker && maker->table)
            specs.push_back(PageSpec{row.className, row.templateId, row.title, maker->table(), {}});
    }
    return specs;
}

} // namespace prefs
