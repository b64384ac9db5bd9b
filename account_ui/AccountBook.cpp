/*
 * Answers the account windows' questions about the open book by forwarding them to the active
 * document, finding charts by symbol and turning a missing chart into an empty string, a false or
 * no action. GetActiveAccountBook hands out this adapter, or the override while one is set. The
 * base class adds two results computed from the virtual getters alone, the context for the figures
 * and the market's time, so a book put in the document's place gets both without writing them
 * again.
 */
#include "account_ui/AccountBook.h"

#include "account/AccountHost.h"
#include "account_ui/AccountDlgTransaction.h"
#include "chart/Chart.h"
#include "marketdata/MarketClock.h"
#include "shell/QRNDoc.h"

#include <memory>

namespace {

// The active document seen as the account's book.
class DocAccountBook : public AccountBook {
public:
    explicit DocAccountBook(QRNDoc& doc) : m_doc(doc) {}

    Account* GetAccount() const override { return m_doc.GetAccount(); }
    AccountHost* GetHost() const override { return GetAccountHost(); }
    BookTime GetSimulationTime() const override { return m_doc.GetSimulationTime(); }
    BookTime GetPlayToDate() const override { return m_doc.GetPlayToDate(); }
    std::string GetActiveChartSymbol() const override
    {
        std::shared_ptr<CChart> chart = m_doc.GetChart(m_doc.GetActiveChartIndex());
        return chart ? chart->GetSymbolCopy() : std::string();
    }
    std::string GetGridSymbolList() const override { return m_doc.GetGridSymbolList(); }
    bool HasChart(const std::string& symbol) const override { return m_doc.FindChartBySymbol(symbol) != nullptr; }
    void RedrawChart(const std::string& symbol) override
    {
        if (std::shared_ptr<CChart> chart = m_doc.FindChartBySymbol(symbol))
            m_doc.RedrawChart(chart->GetChartId());
    }
    void RedrawChartViews(const std::string& symbol) override
    {
        if (std::shared_ptr<CChart> chart = m_doc.FindChartBySymbol(symbol))
            chart->RedrawViews();
    }
    void RedrawActiveChartOrAll() override
    {
        // The index is looked up before it is used: one with no chart behind it becomes -1, the
        // same request as when no chart is active.
        const int active = m_doc.GetActiveChartIndex();
        m_doc.RedrawChart(m_doc.GetChart(active) ? active : -1);
    }
    bool OpenChart(const std::string& symbol) override { return m_doc.OpenChart(symbol, false, true) != nullptr; }
    void UpdateAllViews(long hint, int argument) override
    {
        if (argument < 0) {
            m_doc.UpdateAllViews(nullptr, hint, nullptr);
            return;
        }
        // The views receive the address of this local, so it is good only until UpdateAllViews
        // returns; a view that needs the number later must copy it.
        int value = argument;
        m_doc.UpdateAllViews(nullptr, hint, &value);
    }

private:
    QRNDoc& m_doc;
};

AccountBook* g_override = nullptr;

} // namespace

AccountViewContext AccountBook::Context() const
{
    AccountViewContext context;
    context.account = GetAccount();
    context.host = GetHost();
    context.simulationTime = GetSimulationTime();
    context.playToDate = GetPlayToDate();
    return context;
}

COleDateTime AccountBook::MarketNow() const
{
    const COleDateTime t = GetSimulationTime().NewYork();
    if (IsTransactionDate(t))
        return t;
    const AccountHost* host = GetHost();
    return host ? host->GetServerTime() : SystemClockInNewYork();
}

AccountBook* GetActiveAccountBook()
{
    if (g_override)
        return g_override;
    QRNDoc* doc = GetSafeActiveDocument();
    if (!doc)
        return nullptr;
    // One adapter per document, rebuilt when another document becomes active.
    static QRNDoc* s_doc = nullptr;
    static std::unique_ptr<DocAccountBook> s_book;
    // s_book owns what is returned. A call that finds another active document destroys the earlier
    // adapter, so callers ask again instead of keeping the pointer.
    if (s_doc != doc) {
        s_book = std::make_unique<DocAccountBook>(*doc);
        s_doc = doc;
    }
    return s_book.get();
}

void SetAccountBookOverride(AccountBook* book)
{
    g_override = book;
}
