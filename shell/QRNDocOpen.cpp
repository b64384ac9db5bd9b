// The road of a chart into and out of the book: opening a symbol (mode check,
// an existing chart brought forward, a new chart set up, filled from the cache,
// placed in the grid and its data asked for) and deleting a chart.
#include "shell/QRNDoc.h"

#include "account/Account.h"
#include "chart/Chart.h"
#include "chart/ForexPairs.h"
#include "foundation/Log.h"
#include "platform/core/CriticalSection.h"
#include "foundation/PreferenceStore.h"
#include "marketdata/MarketDataRequests.h"
#include "platform/framework/MessageBoxService.h"
#include "platform/framework/WinMessages.h"
#include "shell/BookQuestions.h"
#include "shell/NewChartSetup.h"
#include "shell/QRN.h"
#include "shell/TypedSymbol.h"

#include <algorithm>

namespace {

constexpr char kDeleteChartKey[] = "DELETE_CHART";
constexpr char kWorkOfflineKey[] = "WORK_OFFLINE";
constexpr UINT kQuestionType = MB_YESNO | MB_ICONQUESTION | kAskWithRememberedAnswer;

// Mode 1 is forex; each other mode counts as stocks.
std::string StockOrForex(int mode) { return mode == 1 ? "FOREX" : "STOCK"; }

} // namespace

// The document's own question service, if set, goes before the installed one.
BookQuestions& QRNDoc::Questions()
{
    return m_questions ? *m_questions : InstalledBookQuestions();
}

// Takes the text by value because it is edited: the exact symbol is tried first, then the text
// without slashes, so "EUR/USD" also finds a chart of "EURUSD".
std::shared_ptr<CChart> QRNDoc::FindChartBySymbol(std::string text) const
{
    if (text.empty())
        return nullptr;
    if (std::shared_ptr<CChart> exact = FindChartOfSymbol(text))
        return exact;
    text.erase(std::remove(text.begin(), text.end(), '/'), text.end());
    return FindChartOfSymbol(text);
}

std::shared_ptr<CChart> QRNDoc::FindChartOfSymbol(const std::string& symbol) const
{
    if (symbol.empty())
        return nullptr;
    for (const std::shared_ptr<CChart>& chart : GetCharts()) {
        if (chart->GetSymbolCopy() == symbol)
            return chart;
    }
    return nullptr;
}

std::shared_ptr<CChart> QRNDoc::OpenTypedSymbol(const std::string& typed)
{
    const std::string symbol = TypedSymbolText(typed);
    const TypedSymbolFault fault = FaultOfTypedSymbol(symbol);
    // Empty input is dropped quietly; other faults are explained in a message box.
    if (fault == TypedSymbolFault::Empty)
        return nullptr;
    if (fault != TypedSymbolFault::None) {
        MessageBox(TypedSymbolRefusal(symbol, fault), "Invalid Symbol", MB_OK | MB_ICONEXCLAMATION);
        return nullptr;
    }
    SetStatusText("");
    return OpenChart(symbol, false, true);
}

std::shared_ptr<CChart> QRNDoc::OpenChart(std::string symbol, bool fromBook, bool inGrid)
{
    symbol.erase(std::remove(symbol.begin(), symbol.end(), '`'), symbol.end());
    if (!QRNApp::Get())
        return nullptr;
    const int mode = QRNApp::GetAppMode();
    // Refuses a symbol that does not fit the mode. In mode 1 a symbol that is no pair compares
    // true with false and is refused, and so is a pair in another mode.
    if ((mode == 1) != IsForexPair(symbol)) {
        if (fromBook) {
            // While a book is read the misfits are only counted, so that one message can cover
            // them all.
            ++m_wrongPlatformCount;
        } else {
            MessageBox(symbol + " is not a supported " + StockOrForex(mode) + " symbol. Please try again.",
                       "Invalid Symbol", MB_OK);
        }
        return nullptr;
    }
    return openSymbol(symbol, fromBook, inGrid);
}

// Gives the chart of the symbol, existing or new, or null when the symbol is empty or the user
// turned down connecting and nothing was cached.
std::shared_ptr<CChart> QRNDoc::openSymbol(const std::string& symbol, bool fromBook, bool inGrid)
{
    if (symbol.empty())
        return nullptr;
    // An existing chart is brought forward, so this path does not make a second one for the same
    // symbol.
    if (std::shared_ptr<CChart> existing = FindChartOfSymbol(symbol)) {
        BringChartForward(*existing);
        return existing;
    }
    auto chart = std::make_shared<CChart>(fromBook);
    chart->SetSymbol(symbol);
    SetUpNewChart(*chart);
    FillFromCache(*chart);
    // The chart enters the book before its data is asked for, as OfferToConnect may have to delete
    // it again by its id.
    EnterChart(chart, fromBook, inGrid);
    if (!RequestSymbolData(symbol, chart.get())) {
        if (fromBook) {
            // Not asked chart by chart while a book is read: once afterwards.
            m_offlineWhileReading = true;
            TakeCachedDataAsLoaded(*chart);
            return chart;
        }
        // False means that the chart is already out of the book, so null is returned and not the
        // pointer still held here.
        if (!OfferToConnect(*chart))
            return nullptr;
    }
    return chart;
}

void QRNDoc::BringChartForward(CChart& chart)
{
    const int id = chart.GetChartId();
    SetActiveChart(id, false);
    // In solo view the solo place passes to this chart; in the grid the charts stay where they are
    // and a redraw is enough.
    if (GetSoloChartId() >= 0) {
        SetSoloChartId(id);
        RedrawChart(id);
    } else {
        RedrawChart(-1);
    }
    PostToMainWnd(WM_COMMAND, kChartWindowCommand, 0);
}

void QRNDoc::FillFromCache(CChart& chart)
{
    const std::string symbol = chart.GetSymbolCopy();
    chart.ReadCache();
    NeedRateOf(chart);
    // Bars from the cache do not count as loaded. The flags stay false until data arrives or
    // TakeCachedDataAsLoaded accepts what the cache held.
    chart.SetDataLoaded(false);
    chart.SetIntradayLoaded(false);
    QRN_LOG_DEBUG("Set %s has daily data to false\n", symbol.c_str());
    QRN_LOG_DEBUG("Set %s has intra data to false\n", symbol.c_str());
}

void QRNDoc::EnterChart(const std::shared_ptr<CChart>& chart, bool fromBook, bool inGrid)
{
    const int id = chart->GetChartId();
    {
        // The lock covers the map alone and is released before AddChartToGrid, which takes it
        // again through GetChart and GetCharts.
        std::lock_guard lock(m_chartsLock);
        m_charts[id] = chart;
    }
    if (fromBook)
        KeepChart(id);
    if (inGrid) {
        // Read before AddChartToGrid, which can make a chart solo itself. If a chart was solo
        // before, the new one takes its place.
        const bool wasSolo = GetSoloChartId() >= 0;
        SetActiveChart(id, false);
        AddChartToGrid(id);
        if (wasSolo)
            SetSoloChartId(id);
    }
    int arg = id;
    UpdateAllViews(nullptr, HINT_TIMEFRAME, &arg);
    int none = -1;
    UpdateAllViews(nullptr, HINT_SHOW_SETTINGS_PAGE, &none);
    RedrawShownCharts();
    // Charts that come from the book file are no change to it, so only others mark the document
    // modified.
    if (!fromBook)
        SetModifiedFlag();
    PostToMainWnd(WM_COMMAND, kChartWindowCommand, 0);
    UpdateAllViews(nullptr, HINT_SELECT_CHART, &arg);
}

void QRNDoc::TakeCachedDataAsLoaded(CChart& chart)
{
    // Each series is judged by itself: a cache with daily bars but no intraday bars sets the first
    // flag and clears the second. The blocks let go of each series before the flags are set.
    bool daily = false;
    bool intraday = false;
    {
        const auto heldDaily = chart.Daily();
        daily = !heldDaily->empty();
    }
    {
        const auto heldIntraday = chart.Intraday();
        intraday = !heldIntraday->empty();
    }
    chart.SetDataLoaded(daily);
    chart.SetIntradayLoaded(intraday);
}

// No request could leave: offers to connect; false when the chart was dropped.
// While the data server connects again by itself the chart waits for it.
bool QRNDoc::OfferToConnect(CChart& chart)
{
    if (DataServerReconnecting()) {
        TakeCachedDataAsLoaded(chart);
        return true;
    }
    const std::string symbol = chart.GetSymbolCopy();
    const int answer = Questions().Ask("You are working off-line.\n\nWould like to try to connect now?",
                                       "Want to Connect?", kQuestionType | MB_HELP, kHelpContextQuestions,
                                       kWorkOfflineKey);
    // Done before the answer is looked at, because the test for an empty cache further down reads
    // these flags.
    TakeCachedDataAsLoaded(chart);
    if ((answer & 0xFFFF) == IDYES) {
        // After a Yes the chart stays even if connecting fails; it waits for history only when
        // connecting succeeded.
        if (ReconnectDataServer())
            chart.AwaitHistoryAgain();
        return true;
    }
    // Reached when the user did not say Yes. The chart is dropped only if neither daily nor
    // intraday bars were cached.
    if (!chart.IsDataLoaded() && !chart.IsIntradayLoaded()) {
        MessageBox("Cannot open " + symbol +
                       " because it is not in your local cache\nand there is not an established connection with "
                       "Vamor\nservers to issue the request.\n",
                       "Cannot Open Symbol", MB_OK | MB_ICONINFORMATION);
        QRN_LOG_DEBUG("openSymbol failed, cache was empty. Chart [ %s ] is removed.\n", symbol.c_str());
        // Deletes without a second question. The reference stays valid because openSymbol still
        // holds the chart's shared pointer.
        DeleteChart(chart.GetChartId(), 1);
        return false;
    }
    QRN_LOG_ERROR("openSymbol failed, cache has data. Setting appropriate hasData.\n");
    chart.SetTimeFrame(chart.GetTimeFrame());
    return true;
}

// False means that no request could be sent, which callers treat as being off-line. In mode 1 the
// chart asks for itself, history from the daily time frame up and intraday data below it, and a
// null chart counts as success. In other modes the symbol's details are requested, and a missing
// application gives false.
bool QRNDoc::RequestSymbolData(const std::string& symbol, CChart* chart)
{
    QRNApp* app = QRNApp::Get();
    if (QRNApp::GetAppMode() == 1) {
        if (!chart)
            return true;
        return chart->GetTimeFrame() >= TIMEFRAME_DAILY ? chart->RequestHistoryData() : chart->RequestIntraData();
    }
    return app && app->MarketData().RequestSymbolDetails(symbol);
}

// Deleting asks first (outside the charts lock, so the data threads never wait
// on a question), then changes the map under the lock. The last chart leaves
// an empty grid; the account and the book's path stay.
bool QRNDoc::DeleteChart(int chartId, int withoutAsking)
{
    // This shared pointer keeps the chart alive after it is erased from the map, so its cell can
    // still be reset below.
    const std::shared_ptr<CChart> chart = GetChart(chartId);
    if (!chart) {
        std::lock_guard lock(m_chartsLock);
        // An id that is in the map with a null chart goes on and is erased without a question.
        if (!m_charts.count(chartId))
            return false;
    }
    int answer = IDYES;
    if (!withoutAsking && chart) {
        answer = Questions().Ask("You are about to delete a chart. Are you sure?", "Delete Chart", kQuestionType,
                                 kHelpContextQuestions, kDeleteChartKey) &
                 0xFFFF;
    }
    if (answer != IDYES) {
        SetPrefString(kDeleteChartKey, "0");
        return false;
    }
    if (chart)
        chart->StopWatching();
    bool wasActive = false;
    bool wasSolo = false;
    int highest = -1;
    std::size_t left = 0;
    {
        std::lock_guard lock(m_chartsLock);
        m_charts.erase(chartId);
        left = m_charts.size();
        // The map is sorted by id, so its last entry is the highest. With charts 3, 5 and 8,
        // deleting 8 makes 5 the successor.
        if (!m_charts.empty())
            highest = m_charts.rbegin()->first;
        // Noted under the same lock as the erase, before the ids are changed below.
        wasActive = m_activeChartId == chartId;
        wasSolo = m_soloChartId == chartId;
    }
    if (chart)
        chart->SetGridCell(-1, -1);
    if (left == 0) {
        m_grid.Clear();
        m_soloChartId = -1;
        m_activeChartId = -1;
    } else if (left == 1) {
        // A single remaining chart becomes solo and active, whichever chart was so before.
        m_soloChartId = highest;
        SetActiveChart(highest, false);
    } else {
        // With several charts left, the highest id takes over only the roles that the deleted
        // chart had.
        if (wasActive)
            SetActiveChart(highest, false);
        if (wasSolo)
            m_soloChartId = highest;
    }
    CompactGrid();
    int none = -1;
    UpdateAllViews(nullptr, HINT_SELECTION, &none);
    // The views get the id alone; GetChart no longer finds a chart for it.
    int deleted = chartId;
    UpdateAllViews(nullptr, HINT_CHART_DELETED, &deleted);
    UpdateAllViews(nullptr, HINT_BARS_CHANGED);
    RedrawShownCharts();
    SetModifiedFlag();
    return true;
}

// Chooses the text by the running mode, the message naming the other one. It is shown once for a
// book, without the number of symbols.
void QRNDoc::ShowWrongPlatformMessage()
{
    if (QRNApp::GetAppMode() == 1) {
        MessageBox("There were some symbols in your book that are not FX symbols.\nYou will need to close the program "
                   "and open the program in\nStocks.\n",
                   "Wrong Platform.", MB_OK);
    } else {
        MessageBox("There were some symbols in your book that are not Stock symbols.\nYou will need to close the "
                   "program and open the program in\nFX.\n",
                   "Wrong Platform.", MB_OK);
    }
}

void QRNDoc::RedrawShownCharts()
{
    // Passes the solo chart's id, or -1 when no chart is solo.
    RedrawChart(GetSoloChartId() >= 0 ? GetSoloChartId() : -1);
}
