// Reads a book file the program wrote, as the program reads books, to look
// at its charts.
#pragma once

#include "account/Account.h"
#include "chart/Chart.h"
#include "foundation/DataFolder.h"
#include "platform/core/Archive.h"
#include "shell/BookFile.h"
#include "shell/QRN.h"
#include "shell/QRNDoc.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qrn::test {

// The account section as the program writes it, read into an account of its own.
class AccountReader : public BookAccount {
public:
    void StoreToBook(CArchive&, int) const override {}
    bool LoadFromBook(CArchive& ar, int version) override
    {
        std::string error;
        return m_account.Load(ar, version, error);
    }
    std::vector<std::string> GetSymbols() const override { return {}; }
    const Account& Read() const { return m_account; }

private:
    Account m_account;
};

// `take` of each chart of the book at `path`, in the book's order; nothing
// when the file is no whole book. The program's data folder is `scratch`
// while the book is read.
template <class T>
std::optional<std::vector<T>> EachChartInBook(const std::string& path, const std::string& scratch,
                                              const std::function<T(const CChart&)>& take)
{
    SetDataFolderOverride(scratch);
    std::optional<std::vector<T>> taken;
    {
        QRNApp app;
        BookReadResult read = ReadBookFile(path, 0, [] { return std::make_unique<AccountReader>(); });
        if (read.ok()) {
            taken.emplace();
            for (const StagedBook::Chart& chart : read.book->charts)
                taken->push_back(take(*chart.chart));
        }
    }
    SetDataFolderOverride("");
    return taken;
}

// The orders of `symbol` in the account of the book at `path`; nothing when
// the file is no whole book. The program's data folder is `scratch` while the
// book is read.
inline std::optional<std::vector<AccountOrder>> OrdersInBook(const std::string& path, const std::string& scratch,
                                                             const std::string& symbol)
{
    SetDataFolderOverride(scratch);
    std::optional<std::vector<AccountOrder>> orders;
    {
        QRNApp app;
        BookReadResult read = ReadBookFile(path, 0, [] { return std::make_unique<AccountReader>(); });
        if (read.ok() && read.book->account) {
            orders.emplace();
            const auto& reader = static_cast<const AccountReader&>(*read.book->account);
            if (const OrderLists* lists = reader.Read().FindLists(symbol))
                *orders = lists->Orders();
        }
    }
    SetDataFolderOverride("");
    return orders;
}

// A book of the mode (0 stocks, 1 forex) of charts of these symbols, in the
// time frame `timeFrame`, written as the program writes books; false when it
// cannot be written. Its account holds the opening deposit a new book starts
// with where `openingDeposit` (else nothing). The first chart shows alone,
// unless `inGrid`: then all side by side in the grid. The program's data
// folder is `scratch` meanwhile.
inline bool WriteBookOfCharts(const std::string& path, const std::vector<std::string>& symbols,
                              const std::string& scratch, int mode, bool openingDeposit = false,
                              int timeFrame = TIMEFRAME_DAILY, bool inGrid = false)
{
    SetDataFolderOverride(scratch);
    bool written = false;
    {
        QRNApp app;
        app.SetAppMode(mode);
        QRNDoc book;
        QRNDoc::SetActiveDocument(&book);
        if (openingDeposit && book.GetAccount())
            book.GetAccount()->Reset(false);
        for (const std::string& symbol : symbols) {
            auto chart = std::make_shared<CChart>();
            chart->SetSymbol(symbol);
            chart->MutablePrefs().VAL_CHART_TYPE = timeFrame;
            book.AddChart(chart);
            book.AddChartToGrid(chart->GetChartId());
        }
        if (inGrid)
            book.SetSoloChartId(-1);
        written = book.GetCharts().size() == symbols.size() && book.SaveBook(path);
        QRNDoc::SetActiveDocument(nullptr);
    }
    SetDataFolderOverride("");
    return written;
}

inline bool WriteStocksBook(const std::string& path, const std::vector<std::string>& symbols,
                            const std::string& scratch)
{
    return WriteBookOfCharts(path, symbols, scratch, 0);
}

// The daily bars the stocks price cache in the data folder `dataFolder`
// holds for `symbol`, read as a chart reads it; 0 when there is no cache.
inline std::size_t CachedDailyBars(const std::string& dataFolder, const std::string& symbol)
{
    SetDataFolderOverride(dataFolder);
    std::size_t bars = 0;
    {
        QRNApp app;
        CChart chart;
        chart.SetSymbol(symbol);
        if (std::filesystem::exists(chart.GetCacheFilePath()) && chart.ReadCache())
            bars = chart.Daily()->size();
    }
    SetDataFolderOverride("");
    return bars;
}

} // namespace qrn::test
