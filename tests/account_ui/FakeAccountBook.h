// A book for the account's windows: a fake host with charts, an account, a
// settable active chart and grid, and records of what the windows asked of
// the document.
#pragma once

#include "account/Account.h"
#include "account_ui/AccountBook.h"
#include "chart/ChartHost.h"
#include "foundation/PreferenceStore.h"
#include "shell/QRNDocView.h"
#include "tests/account/AccountFakes.h"

#include <string>
#include <utility>
#include <vector>

namespace fakes {

class FakeAccountBook : public AccountBook {
public:
    FakeHost host;
    Account account;
    std::string activeSymbol;
    std::string gridSymbols;
    std::vector<std::string> redrawn;
    std::vector<std::string> repainted;
    std::vector<std::string> opened;
    std::vector<std::pair<long, int>> hints;
    int redrawAll = 0;
    int modified = 0;
    QRNDocView* view = nullptr;

    // The account tells the book of its changes, as the document's does.
    FakeAccountBook()
    {
        SetAccountBookOverride(this);
        account.SetChangedListener([this] { ++modified; });
    }
    ~FakeAccountBook() override { SetAccountBookOverride(nullptr); }

    // A chart whose displayed bars all close at the price.
    FakeChart& Chart(const std::string& symbol, double close, int digits = 2)
    {
        FakeChart& chart = host.AddChart(symbol);
        chart.priceDigits = digits;
        chart.SetDaily({{At(2024, 3, 18, 9, 30), close, close, close, close},
                        {At(2024, 3, 19, 9, 30), close, close, close, close}});
        return chart;
    }
    void Add(const AccountOrder& order)
    {
        account.AddOrder(order);
        account.RebuildPositions(order.Symbol());
    }

    Account* GetAccount() const override { return const_cast<Account*>(&account); }
    AccountHost* GetHost() const override { return const_cast<FakeHost*>(&host); }
    BookTime GetSimulationTime() const override { return BookTime(host.now); }
    BookTime GetPlayToDate() const override { return BookTime(host.now); }
    std::string GetActiveChartSymbol() const override { return activeSymbol; }
    std::string GetGridSymbolList() const override { return gridSymbols; }
    bool HasChart(const std::string& symbol) const override { return host.charts.count(symbol) > 0; }
    void RedrawChart(const std::string& symbol) override
    {
        if (HasChart(symbol))
            redrawn.push_back(symbol);
    }
    void RedrawChartViews(const std::string& symbol) override
    {
        if (HasChart(symbol))
            repainted.push_back(symbol);
    }
    void RedrawActiveChartOrAll() override { ++redrawAll; }
    bool OpenChart(const std::string& symbol) override
    {
        opened.push_back(symbol);
        return true;
    }
    void UpdateAllViews(long hint, int argument) override
    {
        hints.emplace_back(hint, argument);
        if (view)
            view->OnUpdate(nullptr, hint, argument >= 0 ? &argument : nullptr);
    }
};

} // namespace fakes
