/*
 * Turns a kind of chart notice and the charts it concerns into the text and caption of one box.
 * ChartNoticeWords answers the unreachable notice itself, gives nothing for an empty list, and
 * sends one chart to OneChart and more to SeveralCharts. Those two switch over the same kinds and
 * fill printf formats through NoticeText. A kind added to the enumeration therefore needs words in
 * both, and a log name in ChartNoticeName. No state is kept between calls.
 */
#include "shell_ui/frame/ChartNotices.h"

#include <cstdio>

namespace {

// Shared by the one-chart and the several-chart words for NoData, so that both give the same
// address.
const char* const kNoticeSupportMail = "support@vamor.example";

// Fills a format that holds one or two %s, a first and b second. With one %s the second argument
// is simply not used, which printf allows. The format comes in as a variable, so the compiler may
// not check it against the arguments: no other conversion may appear in it, and a literal percent
// sign has to be doubled.
std::string NoticeText(const char* format, const std::string& a, const std::string& b = {})
{
    // At most 4095 characters and the closing zero fit. snprintf cuts a longer result, so a very
    // long list of symbols costs the box the end of its text.
    char text[4096];
    std::snprintf(text, sizeof text, format, a.c_str(), b.c_str());
    return text;
}

// "IBM, MSFT, GOOG": the symbols as a caption lists them.
std::string SymbolsListed(const std::vector<NamedChart>& charts)
{
    std::string listed;
    // The separator goes in front of a symbol, and only once something is listed, so the caption
    // neither starts nor ends with a comma.
    for (const NamedChart& chart : charts)
        listed += (listed.empty() ? "" : ", ") + chart.symbol;
    return listed;
}

// "IBM, MSFT and GOOG": the symbols as a sentence names them.
std::string SymbolsNamed(const std::vector<NamedChart>& charts)
{
    std::string named;
    // The position picks the joiner. With three charts, i = 1 adds a comma and i = 2, where i + 1
    // equals the size, adds " and ". Two charts give "IBM and MSFT", one gives the bare symbol,
    // and none gives an empty string.
    for (std::size_t i = 0; i < charts.size(); ++i) {
        if (i > 0)
            named += i + 1 == charts.size() ? " and " : ", ";
        named += charts[i].symbol;
    }
    return named;
}

// Words for exactly one chart. The symbol goes in as an argument and not as part of a format, so a
// percent sign in it prints as it stands. The line breaks in the texts are set by hand, so a
// changed sentence needs its breaks set again.
BoxWords OneChart(ChartNotice kind, const NamedChart& chart)
{
    const std::string& symbol = chart.symbol;
    switch (kind) {
    // ChartNoticeWords answers this kind before it gets here. Naming it keeps the switch complete
    // without a default, so a compiler that checks enum switches can point out a kind that has
    // been added but not handled.
    case ChartNotice::Unreachable: break;
    case ChartNotice::DailyUnreadable:
        return {NoticeText("The Daily History the service sent for %s could not be\nread. The chart keeps the data it "
                       "has, and its history\nwill be requested again until it can be read.",
                       symbol),
                NoticeText("Symbol [ %s ] daily unreadable", symbol)};
    case ChartNotice::DetailsUnreadable:
        return {NoticeText("The details the service sent for %s could not be read.\nThe chart goes on with what it "
                       "has, and its details\nwill be requested again until they can be read.",
                       symbol),
                NoticeText("Symbol [ %s ] details unreadable", symbol)};
    case ChartNotice::NoLongerListed:
        return {NoticeText("No data for %s: the service may no longer list it.\n\nThe chart keeps the data it has, "
                       "and its quotes will be\nrequested again when its market next opens.",
                       symbol),
                NoticeText("Symbol [ %s ] no data", symbol)};
    case ChartNotice::DetailsNotFound:
        return {NoticeText("The service did not find %s: it may no longer list it,\nor its look-up failed for a "
                           "moment.\n\nThe chart stays in your book with its data, studies\nand orders, and its "
                           "history and quotes are asked for\nas before.",
                           symbol),
                NoticeText("Symbol [ %s ] not found", symbol)};
    // The chart works from its cache after each of these three failures, so they share one text.
    // Only the caption tells them apart.
    case ChartNotice::DailyNotFound:
    case ChartNotice::DailyTryLater:
    case ChartNotice::DailyServerError:
        return {"Daily History for the requested symbol is not currently\navailable. This symbol has been opened "
                "from your local cache.\nSwitching to offline mode and back to online mode (Clicking\nthe online "
                "indicator in the status bar) will cause the symbol\nto be requested from the servers again.",
                NoticeText(kind == ChartNotice::DailyNotFound   ? "Symbol [ %s ] daily not found"
                       : kind == ChartNotice::DailyTryLater ? "Symbol [ %s ] daily try later"
                                                            : "Symbol [ %s ] daily server error",
                       symbol)};
    case ChartNotice::NoData:
        // The leading std::string makes each + a string join, as two character pointers cannot be
        // added. This is the one kind whose caption also shows the security's name: with an empty
        // name it ends after the colon and a space.
        return {std::string("This symbol is currently not a supported symbol. To request\nfuture support please "
                            "email the symbol and name of the company\nto ") +
                    kNoticeSupportMail + "\n\n",
                NoticeText("No data for %s: %s", symbol, chart.name)};
    case ChartNotice::TryLater:
        // The text names no symbol, here and in the cases below, so the caption alone tells the
        // user which chart is meant.
        return {"The requested symbol is not currently available, and no\nlocal cache was found. This error most "
                "often happens when\nthe server can not process your request at this time.\nPlease try your "
                "request again later.\n\n",
                NoticeText("Symbol [ %s ] Try Later", symbol)};
    case ChartNotice::ServerError:
        return {"The requested symbol is not currently available, and no\nlocal cache was found. This error most "
                "often happens when\nthe server encountered a problem. Please try your request\nagain later.\n\n",
                NoticeText("Symbol [ %s ] Server Error", symbol)};
    case ChartNotice::IntradayFromCache:
        return {"Intraday History for the requested symbol is not currently\navailable. This symbol has been "
                "opened from your local cache.\nSwitching to the daily chart type and back to an intraday\nchart "
                "type will issue the request to the servers again.",
                NoticeText("Symbol [ %s ] intraday working from cache", symbol)};
    case ChartNotice::IntradayToDaily:
        // These are words only: nothing here changes the chart type, so the caller has to see that
        // the chart really turns daily when it shows this.
        return {"Intraday History for the requested symbol is not currently\navailable, and no cache data exists "
                "for this symbol. Switching\nto Daily Chart Type.\n\nSelecting an intraday chart type will issue "
                "the request to\nthe servers again.\n",
                NoticeText("Symbol [ %s ] intraday unavailable.", symbol)};
    case ChartNotice::IntradayNotAvailable:
        return {"The requested symbol is not currently available, and\nno cache data exists for this symbol. This "
                "error most\noften happens when you request data for a symbol for\nwhich there is no data. Please "
                "check the symbol and try\nyour request again.\n\n",
                NoticeText("Symbol [ %s ] Not Available", symbol)};
    }
    // Reached for Unreachable or a value outside the enumeration. Both strings are then empty.
    return {};
}

// The plural counterpart of OneChart, with the same kinds in the same order. A kind handled there
// but not here would show its words for one chart and an empty box for two. Every text here names
// the symbols, also for the kinds where OneChart leaves them to the caption.
BoxWords SeveralCharts(ChartNotice kind, const std::vector<NamedChart>& charts)
{
    // Each handled case needs both forms. For IBM, MSFT and GOOG the caption gets "IBM, MSFT,
    // GOOG" and the text "IBM, MSFT and GOOG". Both keep the order of the vector.
    const std::string listed = SymbolsListed(charts);
    const std::string named = SymbolsNamed(charts);
    switch (kind) {
    case ChartNotice::Unreachable: break;
    case ChartNotice::DailyUnreadable:
        return {NoticeText("The Daily Histories the service sent for %s could\nnot be read. The charts keep the data "
                       "they have, and their\nhistories will be requested again until they can be read.",
                       named),
                NoticeText("Symbols [ %s ] daily unreadable", listed)};
    case ChartNotice::DetailsUnreadable:
        return {NoticeText("The details the service sent for %s could not\nbe read. The charts go on with what they "
                       "have, and their\ndetails will be requested again until they can be read.",
                       named),
                NoticeText("Symbols [ %s ] details unreadable", listed)};
    case ChartNotice::NoLongerListed:
        return {NoticeText("No data for %s: the service may no longer list them.\n\nThe charts keep the data they "
                       "have, and their quotes will\nbe requested again when their markets next open.",
                       named),
                NoticeText("Symbols [ %s ] no data", listed)};
    case ChartNotice::DetailsNotFound:
        return {NoticeText("The service did not find %s: it may no longer list\nthem, or their look-ups failed for a "
                           "moment.\n\nThe charts stay in your book with their data, studies\nand orders, and their "
                           "histories and quotes are asked\nfor as before.",
                           named),
                NoticeText("Symbols [ %s ] not found", listed)};
    case ChartNotice::DailyNotFound:
    case ChartNotice::DailyTryLater:
    case ChartNotice::DailyServerError:
        // The caption's format is picked by kind before it is filled, so each of the three choices
        // must hold exactly one %s for the listed symbols.
        return {NoticeText("Daily History for the requested symbols %s is not\ncurrently available. These symbols have "
                       "been opened from your\nlocal cache. Switching to offline mode and back to online mode\n"
                       "(Clicking the online indicator in the status bar) will cause the\nsymbols to be requested "
                       "from the servers again.",
                       named),
                NoticeText(kind == ChartNotice::DailyNotFound   ? "Symbols [ %s ] daily not found"
                       : kind == ChartNotice::DailyTryLater ? "Symbols [ %s ] daily try later"
                                                            : "Symbols [ %s ] daily server error",
                       listed)};
    case ChartNotice::NoData:
        // The one text in this function with two %s: the first takes the symbols, the second the
        // support address. Both arguments are strings, so swapping them would still compile and
        // only show in the box.
        return {NoticeText("These symbols are currently not supported symbols: %s.\nTo request future support please "
                       "email the symbols and names of the\ncompanies to %s\n\n",
                       named, kNoticeSupportMail),
                NoticeText("No data for %s", listed)};
    case ChartNotice::TryLater:
        return {NoticeText("The requested symbols %s are not currently\navailable, and no local cache was found. This "
                       "error most often\nhappens when the server can not process your request at this time.\n"
                       "Please try your request again later.\n\n",
                       named),
                NoticeText("Symbols [ %s ] Try Later", listed)};
    case ChartNotice::ServerError:
        return {NoticeText("The requested symbols %s are not currently\navailable, and no local cache was found. This "
                       "error most often\nhappens when the server encountered a problem. Please try your\nrequest "
                       "again later.\n\n",
                       named),
                NoticeText("Symbols [ %s ] Server Error", listed)};
    case ChartNotice::IntradayFromCache:
        return {NoticeText("Intraday History for the requested symbols %s is not\ncurrently available. These symbols "
                       "have been opened from your\nlocal cache. Switching to the daily chart type and back to an\n"
                       "intraday chart type will issue the request to the servers again.",
                       named),
                NoticeText("Symbols [ %s ] intraday working from cache", listed)};
    case ChartNotice::IntradayToDaily:
        return {NoticeText("Intraday History for the requested symbols %s is not\ncurrently available, and no cache "
                       "data exists for these symbols.\nSwitching them to Daily Chart Type.\n\nSelecting an intraday "
                       "chart type will issue the request to\nthe servers again.\n",
                       named),
                NoticeText("Symbols [ %s ] intraday unavailable.", listed)};
    case ChartNotice::IntradayNotAvailable:
        return {NoticeText("The requested symbols %s are not currently\navailable, and no cache data exists for these "
                       "symbols. This\nerror most often happens when you request data for symbols\nfor which there "
                       "is no data. Please check the symbols and try\nyour request again.\n\n",
                       named),
                NoticeText("Symbols [ %s ] Not Available", listed)};
    }
    // Empty words, for the same leftover kinds as at the end of OneChart.
    return {};
}

} // namespace

// Makes one box for the whole list, however long it is. For TryLater, IBM alone gives the caption
// "Symbol [ IBM ] Try Later", and IBM with MSFT gives "Symbols [ IBM, MSFT ] Try Later".
BoxWords ChartNoticeWords(ChartNotice kind, const std::vector<NamedChart>& charts)
{
    // Comes before the check for an empty list because this box names no chart: it has its words
    // even when no chart is passed.
    if (kind == ChartNotice::Unreachable)
        return {"The market data service cannot be reached at this time.\n\nYour charts keep the data they have, "
                "and their data will be\nrequested again until the service answers.",
                "Service Unreachable"};
    // An empty list has a size other than 1, so without this check it would go to SeveralCharts
    // and come back as sentences with a gap where the symbols belong.
    if (charts.empty())
        return {};
    // The count of entries decides, not the count of different symbols: two entries for IBM get
    // the plural words with "IBM and IBM".
    return charts.size() == 1 ? OneChart(kind, charts.front()) : SeveralCharts(kind, charts);
}

// The results are string literals, which last as long as the program, so a caller may keep the
// pointer and must not free it. Many of the names also say what became of the chart, such as kept,
// given up or turned daily, and so have to change along with that behaviour.
const char* ChartNoticeName(ChartNotice kind)
{
    switch (kind) {
    case ChartNotice::Unreachable: return "service unreachable";
    case ChartNotice::DailyUnreadable: return "daily history unreadable";
    case ChartNotice::DetailsUnreadable: return "symbol details unreadable";
    case ChartNotice::NoLongerListed: return "no data, the service may no longer list it; chart kept";
    case ChartNotice::DetailsNotFound: return "symbol not found by the look-up; chart kept";
    case ChartNotice::DailyNotFound: return "daily history not found, working from the cache";
    case ChartNotice::DailyTryLater: return "daily history to be tried later, working from the cache";
    case ChartNotice::DailyServerError: return "daily history server error, working from the cache";
    case ChartNotice::NoData: return "no data, chart given up";
    case ChartNotice::TryLater: return "no data yet (try later), chart given up";
    case ChartNotice::ServerError: return "no data (server error), chart given up";
    case ChartNotice::IntradayFromCache: return "intraday history not available, working from the cache";
    case ChartNotice::IntradayToDaily: return "intraday history not available, chart turned daily";
    case ChartNotice::IntradayNotAvailable: return "intraday history not available and no cache, chart given up";
    }
    // An unknown value gives an empty string and not null, so the result can go straight to a %s.
    return "";
}
