/*
 * Turns an account's orders, trades and cash records into the rows, totals and column layout of
 * the account window's four tabs. FillList takes the mode from the host, picks the fill for the
 * current tab, and that fill rebuilds the tab's row vector and the totals. Cells are then
 * formatted from those stored rows without going back to the account, so a change in the account
 * shows only after another fill. Column numbers are the common thread: headings, cell switches,
 * group ranges and totals ranges must agree for each tab and mode.
 */
#include "account_ui/AccountViewModel.h"

#include "account/Account.h"
#include "account/AccountHost.h"
#include "account/AccountOrder.h"
#include "account/AccountTransaction.h"
#include "account/Money.h"
#include "account/PriceDollars.h"
#include "foundation/Log.h"
#include "foundation/NumberText.h"
#include "platform/core/ClassicNumbers.h"
#include "platform/core/Cp1252.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

// Items of the totals band of each tab.
constexpr std::size_t kWorkingTotals = 1;
// One item over columns 0 to 6 and one for each of columns 7 to 13. The count must match what
// TotalsBand builds, and FillPositions writes up to index 7.
constexpr std::size_t kPositionTotals = 8;
// One wide item and four single columns, in stock and forex mode alike, although the columns they
// stand over differ.
constexpr std::size_t kClosedTotals = 5;
// One item over columns 0 to 4, then one for each of columns 5 to 9.
constexpr std::size_t kActivityTotals = 6;

// The closing price of an order cancelled before it filled, as the chart
// labels it.
constexpr const char* kCancelledText = "Cancelled";

// A heading's place in this list is the column number WorkingCell switches on, so inserting a
// column means renumbering the cells and both bands. The figure is a percentage of the list's
// client width.
const std::vector<AccountColumn> kWorkingColumns = {
    {"Symbol", 7.1f}, {"Date/Time", 14.5f}, {"Type", 7.1f}, {"Qty", 7.1f},
    {"Rate", 7.1f}, {"Current", 7.1f}, {"P/L Potential", 7.1f}, {"Status", 14.0f},
};

// Mode 1 is forex. Only two headings change with it and both versions have 14 columns, so the cell
// numbers and band ranges hold for either mode.
std::vector<AccountColumn> PositionColumns(int mode)
{
    const bool forex = mode == 1;
    return {
        {"Symbol", 7.1f}, {"Date/Time", 7.1f}, {"Type", 7.1f}, {"Qty", 7.1f}, {"Paid", 7.1f},
        {"Current", 7.1f}, {"Each $", 7.1f}, {"Total $", 7.1f}, {"Gain %", 7.1f},
        {forex ? "Fees / Interest" : "Fees", 7.1f}, {forex ? "Used Margin" : "Price Paid", 7.1f},
        {"Gain $", 7.1f}, {"Gain %", 7.1f}, {"Market Val", 7.1f},
    };
}

const std::vector<AccountColumn> kClosedStockColumns = {
    {"Symbol", 7.6f}, {"Qty", 7.6f}, {"Date/Time", 7.6f}, {"Price", 7.6f}, {"Net Amount", 7.6f},
    {"Type", 7.6f}, {"Date/Time", 7.6f}, {"Price", 7.6f}, {"Net Amount", 7.6f}, {"%", 7.6f},
    {"Amount", 7.6f}, {"Fees", 7.6f}, {"Total", 7.6f},
};

// Forex has no Net Amount columns, so it has 11 columns against 13 and the later ones shift: "%"
// is column 7 here and column 9 for stocks. ClosedCell, GroupBand and TotalsBand each branch on
// the mode for that reason.
const std::vector<AccountColumn> kClosedForexColumns = {
    {"Symbol", 9.0f}, {"Qty", 9.0f}, {"Date/Time", 9.0f}, {"Rate", 9.0f}, {"Type", 9.0f}, {"Date/Time", 9.0f},
    {"Rate", 9.0f}, {"%", 9.0f}, {"Amount", 9.0f}, {"Fees", 9.0f}, {"Total", 9.0f},
};

// Four columns share the heading Credit/Debit. The group band above tells them apart: account
// activity, holdings or open profit, margin, and loan activity.
const std::vector<AccountColumn> kActivityColumns = {
    {"Symbol", 10.0f}, {"Date/Time", 10.0f}, {"Type", 10.0f}, {"Qty", 10.0f}, {"Amount", 10.0f},
    {"Fees", 10.0f}, {"Credit/Debit", 10.0f}, {"Credit/Debit", 10.0f}, {"Credit/Debit", 10.0f},
    {"Credit/Debit", 10.0f},
};

std::string SideText(bool buy)
{
    return buy ? "BUY" : "SELL";
}

std::string IntText(int value)
{
    return std::to_string(value);
}

std::string DateText(const COleDateTime& date)
{
    // The cast selects the overload that takes flags; a bare 0 could also be read as a null format
    // pointer.
    return date.Format(static_cast<DWORD>(0));
}

// Totals band items after item 0, with their texts.
std::vector<std::string> TotalsTexts(std::size_t count)
{
    return std::vector<std::string>(count);
}

// The piece of an order as the account keeps it (positions first), without copying it.
const AccountOrder* FindPiece(const OrderLists* lists, int id, int part)
{
    if (!lists)
        return nullptr;
    // An order can be held in several pieces with the same id, so id and part must both match. The
    // pointer leads into the account's own vector and goes stale as soon as that list changes.
    for (const std::vector<AccountOrder>* list : {&lists->Positions(), &lists->Orders()}) {
        for (const AccountOrder& order : *list) {
            if (order.GetId() == id && order.GetPart() == part)
                return &order;
        }
    }
    return nullptr;
}

// Holds the account's lock while a tab reads it.
class AccountReadLock {
public:
    // Tying the lock to a scope releases it on each way out of a fill, early returns included.
    // Copying is deleted because a copy would unlock a second time.
    explicit AccountReadLock(Account& account) : m_account(account) { m_account.Lock(); }
    ~AccountReadLock() { m_account.Unlock(); }
    AccountReadLock(const AccountReadLock&) = delete;
    AccountReadLock& operator=(const AccountReadLock&) = delete;

private:
    Account& m_account;
};

// The two percentages are added up like the other figures, but that sum survives only when the
// total cost is zero; otherwise FillPositions works them out afresh.
struct PositionSums {
    double changeTotal = 0, changePercent = 0, gain = 0, commission = 0, cost = 0, marketValue = 0, gainPercent = 0;
};

// The close a holding is valued at: nothing without a chart, or for a chart
// without a bar at the time.
std::optional<double> HoldingClose(const AccountChart* chart, const BookTime& time)
{
    return chart ? chart->DisplayedCloseAt(time) : std::nullopt;
}

} // namespace

std::string MoneyText(double value, int digits)
{
    // The mark is put in front of the finished number, so a negative amount carries its minus sign
    // after the dollar mark.
    return "$ " + FormatFixed(value, digits);
}

std::string PriceCell(double value, int digits, const PriceCurrency& currency)
{
    // Prices are shown in the currency the stock is quoted in. Cells holding money, such as gains
    // and fees, call MoneyText directly and are in dollars.
    return currency.IsDollar() ? MoneyText(value, digits) : currency.PriceText(value, digits);
}

std::string PercentText(double value)
{
    return FormatFixed(value, 2) + "%";
}

// ---- Columns and bands ----------------------------------------------------------------------

std::vector<AccountColumn> AccountViewModel::Columns(int tab, int mode)
{
    switch (tab) {
    case TAB_WORKING_ORDERS:
        return kWorkingColumns;
    case TAB_OPEN_ORDERS:
        return PositionColumns(mode);
    case TAB_CLOSED_ORDERS:
        return mode == 1 ? kClosedForexColumns : kClosedStockColumns;
    case TAB_ACCOUNT_ACTIVITY:
        return kActivityColumns;
    default:
        return {};
    }
}

std::string AccountViewModel::FilterText(int filterMode)
{
    // A mode that is neither of the two leaves the word out, and the caption reads "Filter: "
    // alone.
    const char* word = filterMode == FILTER_SELECTED_CHART ? "Selected Chart Only"
                       : filterMode == FILTER_SHOWING_ALL  ? "Showing All"
                                                           : "";
    return std::string("Filter: ") + word;
}

std::vector<AccountBandItem> AccountViewModel::GroupBand(int tab, int mode, int filterMode)
{
    const bool forex = mode == 1;
    switch (tab) {
    case TAB_WORKING_ORDERS:
        // Each item is a caption with its first and last column, both included. The numbers refer
        // to the order of the headings in Columns.
        return {{FilterText(filterMode), 0, 7}};
    case TAB_OPEN_ORDERS:
        return {{FilterText(filterMode), 0, 3}, {"Price Quote", 4, 5}, {"Period Change", 6, 8}, {"Totals", 9, 12}};
    case TAB_CLOSED_ORDERS:
        // ResolveCell and IsOutsideTransactionGroups pick the opening and closing groups by
        // position, items 1 and 2, so the order of this list must stay the same in both modes.
        if (forex)
            return {{"", 0, 1}, {"Opening Transaction", 2, 4}, {"Closing Transaction", 5, 6}, {"Gain / Loss", 7, 10}};
        return {{"", 0, 1}, {"Opening Transaction", 2, 5}, {"Closing Transaction", 6, 8}, {"Gain / Loss", 9, 12}};
    case TAB_ACCOUNT_ACTIVITY:
        return {{"", 0, 4},
                {"Account Activity", 5, 6},
                {forex ? "Open Profit" : "Holdings", 7, 7},
                {"Margin", 8, 8},
                {"Loan Activity", 9, 9}};
    default:
        return {};
    }
}

std::vector<AccountBandItem> AccountViewModel::TotalsBand(int tab, int mode)
{
    std::vector<AccountBandItem> items;
    // Adds one item a column, both ends included: singles(7, 13) makes seven items.
    auto singles = [&](int first, int last) {
        for (int c = first; c <= last; ++c)
            items.push_back({"", c, c});
    };
    switch (tab) {
    case TAB_WORKING_ORDERS:
        items.push_back({"", 0, 7});
        break;
    case TAB_OPEN_ORDERS:
        // Item 0 stands under the descriptive columns and carries no figure. From there item i
        // lies under column i + 6, so m_totals[1] belongs to column 7, "Total $".
        items.push_back({"", 0, 6});
        singles(7, 13);
        break;
    case TAB_CLOSED_ORDERS:
        // The forex items begin two columns earlier because the Net Amount columns are missing,
        // yet both branches yield five items. That lets FillClosedTrades write the same indexes in
        // either mode.
        if (mode == 1) {
            items.push_back({"", 0, 6});
            singles(7, 10);
        } else {
            items.push_back({"", 0, 8});
            singles(9, 12);
        }
        break;
    case TAB_ACCOUNT_ACTIVITY:
        items.push_back({"", 0, 4});
        singles(5, 9);
        break;
    default:
        break;
    }
    return items;
}

// ---- Listed symbols ---------------------------------------------------------------------------

std::vector<std::string> AccountViewModel::ListedSymbols(const AccountViewContext& context) const
{
    // An empty filter means no restriction, and the account's own symbol list takes its place.
    // Without an account either, the result is empty.
    std::string text = m_filterSymbols;
    if (text.empty() && context.account)
        text = context.account->GetSymbolList();
    std::vector<std::string> symbols;
    std::size_t comma;
    // Each comma ends a symbol, and whatever follows the last comma is dropped: "ABC,XYZ," gives
    // both symbols, "ABC,XYZ" only ABC. Lists handed to SetFilterSymbols therefore need a closing
    // comma.
    while ((comma = text.find(',')) != std::string::npos) {
        symbols.push_back(text.substr(0, comma));
        text.erase(0, comma + 1);
    }
    return symbols;
}

// ---- Fills ----------------------------------------------------------------------------------

void AccountViewModel::ClearTotals(std::size_t count)
{
    // Starts a fill with blank texts at the full count, so the indexes written later exist, and a
    // tab without rows shows an empty band instead of zeros.
    m_totals = TotalsTexts(count);
}

void AccountViewModel::FillList(const AccountViewContext& context, const COleDateTime& asOf)
{
    // The mode is refreshed before the rows are built, since columns, bands and cells all depend
    // on it. Without a host the mode of the last fill remains.
    if (context.host)
        m_mode = context.host->GetAppMode();
    switch (m_tab) {
    case TAB_WORKING_ORDERS:
        FillWorkingOrders(context, asOf);
        break;
    case TAB_OPEN_ORDERS:
        FillPositions(context, asOf);
        break;
    case TAB_CLOSED_ORDERS:
        FillClosedTrades(context, asOf);
        break;
    case TAB_ACCOUNT_ACTIVITY:
        FillActivity(context, asOf);
        break;
    default:
        break;
    }
}

void AccountViewModel::FillWorkingOrders(const AccountViewContext& context, const COleDateTime& asOf)
{
    // asOf is only recorded here. The figures below are taken at the context's own times.
    m_ordersAsOf = asOf;
    m_groupFirstText = FilterText(m_filterMode);
    m_workingRows.clear();
    ClearTotals(kWorkingTotals);
    // Both the account and the host are dereferenced further down, so this check has to come
    // before them. The old rows and totals are already gone by then.
    if (!context.HasBook())
        return;
    Account& account = *context.account;
    const AccountReadLock locked(account);
    for (const std::string& symbol : ListedSymbols(context)) {
        // The account hands out pairs of id and part rather than orders; FindPiece turns each into
        // the stored piece.
        std::vector<AcctSequencePairs> pairs;
        account.GetWorkingOrders(symbol, pairs);
        std::shared_ptr<AccountChart> chart = context.host->FindChart(symbol);
        // A stock's potential is the fills against the working price times
        // the quantities: no market figure. A forex one is money by the day's
        // factor, which a chart without a daily bar may not know yet. A
        // stock priced in another currency closes for the dollars the
        // working price brings at the day's rate against the dollars its
        // fill took at its own day's.
        double multiplier = 1.0;
        // Goes false when a factor or rate for the day is missing. The sum then still runs with
        // zero in its place, but the cell stays blank instead of showing a wrong amount.
        bool potentialKnown = true;
        PriceCurrency currency;
        PriceDollars dollars;
        std::optional<double> rate;
        if (chart) {
            currency = chart->GetPriceCurrency();
            if (context.IsForexMode()) {
                const std::optional<double> factor = figures::KnownDailyFactor(chart.get(), symbol, context.playToDate);
                // One unit of quantity stands for a whole account size of currency, and the factor
                // turns its price difference into money.
                multiplier = factor.value_or(0.0) * account.GetAccountSize();
                potentialKnown = factor.has_value();
            } else if (!currency.IsDollar()) {
                dollars = PriceDollars(context.host, chart.get());
                rate = dollars.ValueAt(context.playToDate);
                potentialKnown = rate.has_value();
            }
            // A chart that exists but has no data leaves its symbol's orders out of the list. A
            // symbol with no chart at all does get rows.
            if (!figures::HasData(*chart))
                continue;
        }
        const bool inDollars = context.IsForexMode() || currency.IsDollar();
        const OrderLists* lists = account.FindLists(symbol);
        std::vector<AcctSequencePairs> positionPairs;
        account.GetOpenPositions(symbol, positionPairs);
        // The filled pieces a working order could close are gathered once a symbol and used for
        // each of its orders. Without a chart no potential is worked out, so they are not needed.
        std::vector<const AccountOrder*> positions;
        if (chart) {
            positions.reserve(positionPairs.size());
            for (const AcctSequencePairs& p : positionPairs) {
                if (const AccountOrder* position = FindPiece(lists, p.id, p.part))
                    positions.push_back(position);
            }
        }
        for (const AcctSequencePairs& pair : pairs) {
            const AccountOrder* found = FindPiece(lists, pair.id, pair.part);
            if (!found)
                continue;
            const AccountOrder& order = *found;
            // An order its day ended (or the user cancelled) works no more:
            // the chart shows it cancelled, and the list leaves it out.
            if (order.IsCancelled())
                continue;
            OrderRow row;
            row.currency = currency;
            double potential = 0.0;
            // With no chart there is neither a price nor a number of digits, so the row is filled
            // with a close of 0 and two digits, and its potential stays 0.
            if (!chart) {
                row.Fill(context, order, 2, 0.0);
            } else {
                const std::optional<double> close = chart->DisplayedCloseAt(context.playToDate);
                row.Fill(context, order, chart->GetPriceDigits(), close.value_or(0.0));
                row.hasCurrent = close.has_value();
                row.hasPotential = potentialKnown;
                // The order's price and quantity are those in force at the play-to date, since an
                // order can change during the playback.
                const OrderEvent working = order.GetEventAt(context.playToDate.NewYork());
                int remaining = working.GetQuantity();
                // Positions are matched from the last one back. Take a working sell of 100 at 12
                // against buys of 60 at 10 and then 80 at 11: the 80 go first, (12 - 11) * 80 =
                // 80, the other 20 meet the older buy, (12 - 10) * 20 = 40, and the potential is
                // 120.
                for (auto it = positions.rbegin(); it != positions.rend(); ++it) {
                    const AccountOrder& position = **it;
                    if (!position.IsFilledAt(context.playToDate.NewYork()) || position.Symbol() != order.Symbol())
                        continue;
                    const OrderEvent fill = position.GetFillEvent();
                    const int used = std::min(remaining, fill.GetQuantity());
                    if (!inDollars) {
                        const std::optional<double> paid =
                            dollars.ToDollars(fill.GetPrice(), BookTime(position.GetFillEvent(true).GetDate()));
                        // Each side is converted at its own day's rate, so a currency move counts
                        // as gain or loss too. Shares that cost 11.00 dollars, with a working sell
                        // at 12 and a rate of 1.20, close for 14.40; 50 of them bring 170.
                        const double closing = working.GetPrice() * rate.value_or(0.0);
                        // A single fill without a known rate makes the whole potential unknown,
                        // because the sum would lack that part.
                        row.hasPotential = row.hasPotential && paid.has_value();
                        if (order.IsBuy() != position.IsBuy())
                            potential += (order.IsBuy() ? paid.value_or(0.0) - closing : closing - paid.value_or(0.0)) * used;
                    } else if (order.IsBuy() && !position.IsBuy()) {
                        // A working buy against a short position gains when it buys back below the
                        // short's fill price. The branch after it is the mirror case, a working
                        // sell against a long position.
                        potential += (fill.GetPrice() - working.GetPrice()) * multiplier * used;
                    } else if (!order.IsBuy() && position.IsBuy()) {
                        potential += (working.GetPrice() - fill.GetPrice()) * multiplier * used;
                    }
                    // Stops once this position covers what is left of the order, so the remaining
                    // quantity never drops to zero or below before the next round.
                    if (fill.GetQuantity() >= remaining)
                        break;
                    remaining -= fill.GetQuantity();
                }
            }
            row.plPotential = potential;
            m_workingRows.push_back(std::move(row));
        }
    }
}

void AccountViewModel::FillPositions(const AccountViewContext& context, const COleDateTime& asOf)
{
    m_ordersAsOf = asOf;
    m_groupFirstText = FilterText(m_filterMode);
    m_positionRows.clear();
    ClearTotals(kPositionTotals);
    if (!context.HasBook())
        return;
    Account& account = *context.account;
    const AccountReadLock locked(account);
    PositionSums sums;
    for (const std::string& symbol : ListedSymbols(context)) {
        std::vector<AcctSequencePairs> pairs;
        account.GetOpenPositions(symbol, pairs);
        std::shared_ptr<AccountChart> chart = context.host->FindChart(symbol);
        double current = 0.0;
        double previous = 0.0;
        // A symbol without a chart still lists its positions, filled with -1.0 for both prices. A
        // chart with no data skips the symbol.
        if (chart) {
            if (!figures::HasData(*chart))
                continue;
            const std::size_t count = chart->GetDisplayedCount();
            if (count > 0) {
                // The bar is the one found for the simulation time, so the current price follows
                // the playback instead of the end of the data. The first bar has none before it
                // and serves as its own previous bar.
                const std::size_t bar = chart->FindDisplayedBar(context.simulationTime);
                current = chart->GetDisplayedBar(bar).GetCloseValue();
                previous = bar > 0 ? chart->GetDisplayedBar(bar - 1).GetCloseValue() : current;
            }
        }
        const OrderLists* lists = account.FindLists(symbol);
        for (const AcctSequencePairs& pair : pairs) {
            const AccountOrder* found = FindPiece(lists, pair.id, pair.part);
            if (!found)
                continue;
            const AccountOrder& position = *found;
            PositionRow row;
            if (!chart)
                row.Fill(context, nullptr, position, 2, 0, -1.0, -1.0, false);
            else
                row.Fill(context, chart.get(), position, chart->GetPriceDigits(), chart->GetForexPriceBasis(),
                         previous, current, true);
            // Added up from the filled rows, so the totals cover exactly the positions listed
            // under the current filter.
            sums.changeTotal += row.changeTotal;
            sums.changePercent += row.changePercent;
            sums.gain += row.gain;
            sums.commission += row.commission;
            sums.cost += row.cost;
            sums.marketValue += row.marketValue;
            sums.gainPercent += row.gainPercent;
            m_positionRows.push_back(std::move(row));
        }
    }
    // The total percentages come from the total dollars, not from the rows' percentages: 100
    // gained on a cost of 1000 and nothing on 3000 is 100 / 4000, or 2.5%, where adding the rows
    // would say 10%. The test keeps a zero cost out of the division.
    if (sums.cost != 0.0) {
        sums.gainPercent = money::Ratio(sums.gain, sums.cost) * 100.0;
        sums.changePercent = money::Ratio(sums.changeTotal, sums.cost) * 100.0;
    }
    if (m_positionRows.empty())
        return;
    // The indexes follow the items of TotalsBand, not the order of the sums: 1 is column 7 and 7
    // is column 13.
    m_totals[1] = MoneyText(sums.changeTotal, 2);
    m_totals[2] = PercentText(sums.changePercent);
    m_totals[3] = MoneyText(sums.commission, 2);
    m_totals[4] = MoneyText(sums.cost, 2);
    m_totals[5] = MoneyText(sums.gain, 2);
    m_totals[6] = PercentText(sums.gainPercent);
    m_totals[7] = MoneyText(sums.marketValue, 2);
}

void AccountViewModel::FillClosedTrades(const AccountViewContext& context, const COleDateTime& asOf)
{
    // Without a book the rows and totals are emptied, while the recorded date and the first
    // group's text keep their last values.
    if (!context.HasBook()) {
        m_closedRows.clear();
        ClearTotals(kClosedTotals);
        return;
    }
    m_closedAsOf = asOf;
    m_groupFirstText.clear();
    m_closedRows.clear();
    ClearTotals(kClosedTotals);
    Account& account = *context.account;
    const AccountReadLock locked(account);
    double gainSum = 0.0, feeSum = 0.0, investedSum = 0.0, percentSum = 0.0;
    int count = 0;
    for (const std::string& symbol : ListedSymbols(context)) {
        std::vector<AcctSequencePairs> pairs;
        account.GetClosedPositions(symbol, pairs);
        std::shared_ptr<AccountChart> chart = context.host->FindChart(symbol);
        const OrderLists* lists = account.FindLists(symbol);
        for (const AcctSequencePairs& pair : pairs) {
            const AccountOrder* found = FindPiece(lists, pair.id, pair.part);
            // A position counts as a trade only when its closing order is linked to it. The next
            // lines dereference that link.
            if (!found || !found->GetLinkedOrder())
                continue;
            const AccountOrder& opening = *found;
            const AccountOrder& closing = *opening.GetLinkedOrder();
            ClosedTradeRow row;
            row.Fill(context, chart.get(), opening, closing, chart ? chart->GetPriceDigits() : 2);
            gainSum += row.gain;
            feeSum += row.fees;
            // For forex the amount invested is the size of the account unit times the side that
            // was bought: the opening amount for a buy, the closing amount for a sell.
            if (opening.HasForexTerms())
                investedSum += opening.GetAccountSize() * (row.isBuy ? row.openAmount : row.closeAmount);
            else
                investedSum += row.invested;
            percentSum += row.gainPercent;
            ++count;
            m_closedRows.push_back(std::move(row));
        }
        // The cancelled orders follow their own symbol's trades. They enter neither the count nor
        // the sums.
        AddCancelledOrders(chart.get(), lists);
    }
    // Counts finished trades, not rows. A list holding only cancelled orders keeps blank totals
    // and is not logged, and the division below never meets a zero.
    if (count == 0)
        return;
    // A plain average in which each trade weighs the same whatever its size: +10% and -4% give 3%.
    m_totals[1] = PercentText(percentSum / count);
    m_totals[2] = MoneyText(gainSum, 2);
    m_totals[3] = MoneyText(feeSum, 2);
    m_totals[4] = MoneyText(investedSum, 2);
    LogShownList("Closed Orders");
}

// The symbol's orders cancelled before they filled, which the Working
// Orders list leaves out: closed with their cancellation, no gain or loss.
void AccountViewModel::AddCancelledOrders(const AccountChart* chart, const OrderLists* lists)
{
    if (!lists)
        return;
    std::vector<AcctSequencePairs> pairs;
    // Runs under the lock FillClosedTrades holds; it takes none itself. The pieces come from the
    // working orders, of which only the cancelled ones are kept.
    lists->GetWorkingOrders(pairs);
    for (const AcctSequencePairs& pair : pairs) {
        const AccountOrder* order = FindPiece(lists, pair.id, pair.part);
        if (!order || !order->IsCancelled())
            continue;
        ClosedTradeRow row;
        row.FillCancelled(chart, *order, chart ? chart->GetPriceDigits() : 2);
        m_closedRows.push_back(std::move(row));
    }
}

void AccountViewModel::AddOrderActivity(const AccountViewContext& context, const AccountChart* chart,
                                        const AccountOrder& order, std::map<int, ActivityRow>& rows,
                                        int digits) const
{
    if (!context.HasBook())
        return;
    const OrderEvent fill = order.GetFillEvent();
    // Rows are keyed by order id, so the pieces of one order end up in one line. Two pieces of 60
    // and 40 show a quantity of 100, and the commission is entered once, when the row is first
    // made.
    auto found = rows.find(order.GetId());
    if (found == rows.end()) {
        ActivityRow fresh;
        fresh.fees = order.GetCommission();
        fresh.debit = order.GetCommission();
        found = rows.emplace(order.GetId(), fresh).first;
    }
    ActivityRow& row = found->second;
    const bool forexTerms = order.HasForexTerms();
    if (forexTerms)
        row.kind = order.IsBuy() ? ACTIVITY_FOREX_BUY : ACTIVITY_FOREX_SELL;
    else
        row.kind = order.IsBuy() ? ACTIVITY_STOCK_BUY : ACTIVITY_STOCK_SELL;
    row.orderId = order.GetId();
    // Price and date are overwritten by each piece, so the row shows those of the last one
    // handled. The quantity alone is added up in this block.
    row.price = fill.GetPrice();
    row.symbol = RowSymbol(order.Symbol());
    row.date = fill.GetDate();
    row.quantity += fill.GetQuantity();
    row.digits = digits;
    // A stock priced in another currency pays and is worth dollars: at the
    // rate of the fill's day, and of the time.
    const PriceDollars dollars = order.HasForexTerms() ? PriceDollars() : PriceDollars(context.host, chart);
    row.currency = dollars.Currency();
    const double amount = dollars.ToDollars(fill.GetQuantity() * fill.GetPrice(),
                                            BookTime(order.GetFillEvent(true).GetDate()))
                              .value_or(0.0);
    // Buying takes cash out and selling brings it in, at the value of the fill.
    auto bookStock = [&] {
        if (order.IsBuy())
            row.debit += amount;
        else
            row.credit += amount;
    };

    // Three cases follow: an opening order that has been closed, a closing order with a parent,
    // and a position still open. A closed forex opening books nothing beyond its commission here,
    // because its result belongs to the closing order.
    if (order.HasLinkedOrder()) {
        if (!forexTerms)
            bookStock();
    } else if (order.GetParentId() >= 0) {
        if (!forexTerms) {
            bookStock();
        } else {
            const AccountOrder* opening = nullptr;
            // The closing order holds only its parent's id, so the opening is looked up to get its
            // price. If it is not found, the result stays at zero.
            if (const OrderLists* lists = context.account->FindLists(order.Symbol())) {
                for (const AccountOrder& candidate : lists->Orders()) {
                    if (candidate.GetId() == order.GetParentId()) {
                        opening = &candidate;
                        break;
                    }
                }
            }
            double d = 0.0;
            if (opening) {
                const double openPrice = opening->GetFillEvent().GetPrice();
                d = opening->IsBuy() ? fill.GetPrice() - openPrice : openPrice - fill.GetPrice();
            }
            // With an account size of 10000, a quantity of 2 and a factor of 1, a buy opened at
            // 1.1000 and closed at 1.1050 comes to 0.0050 * 10000 * 2 = 100.
            d *= order.GetAccountSize() * fill.GetQuantity() *
                 figures::DailyFactor(chart, order.Symbol(), BookTime(fill.GetDate()));
            // A loss is booked as a positive debit, so net can be credit less debit in each of the
            // cases.
            if (d > 0.0)
                row.credit += d;
            else
                row.debit += std::fabs(d);
        }
    } else if (!forexTerms) {
        // A chart without a bar at the time values the holding as no chart does.
        const std::optional<double> close = HoldingClose(chart, context.simulationTime);
        if (!close) {
            row.holding = row.margin = row.debit = row.credit = 0.0;
        } else {
            const std::optional<double> rate = dollars.ValueAt(context.simulationTime);
            // Without a rate for the time the holding is valued at zero instead of in the wrong
            // currency.
            double v = rate ? *close * fill.GetQuantity() * *rate : 0.0;
            // A short position ties up margin and is a liability, so it counts as a negative
            // holding. Short 100 at a close of 20 dollars with a requirement of 0.5 adds 1000 to
            // the margin and -2000 to the holding.
            if (!order.IsBuy()) {
                row.margin += context.account->GetMarginRequirement() * v;
                v = -v;
            }
            row.holding += v;
            bookStock();
        }
    } else {
        // Leverage divides the position's value: 50 leaves 0.02 of it as margin. A leverage of
        // zero or less gives no margin and avoids the division.
        const double share = order.GetLeverage() > 0 ? 1.0 / order.GetLeverage() : 0.0;
        const double m = order.GetAccountSize() * fill.GetPrice() * share * fill.GetQuantity();
        const std::optional<double> close = HoldingClose(chart, context.simulationTime);
        if (!close) {
            row.margin = row.holding = 0.0;
        } else {
            double c = *close;
            // The chart can be used without a test from here on, since HoldingClose gives no close
            // when there is none. The adjustment for price basis and spread depends on the order's
            // side and is made before the price is cut to the chart's digits.
            if (context.IsForexMode())
                c = figures::AdjustForBasis(c, chart->GetForexPriceBasis(), order.IsBuy(),
                                            figures::SpreadOf(*context.host, order.Symbol()));
            c = money::CutToDigits(c, chart->GetPriceDigits());
            const double factor = figures::DailyFactor(chart, order.Symbol(), context.simulationTime);
            const double g = (order.IsBuy() ? c - fill.GetPrice() : fill.GetPrice() - c) * order.GetAccountSize() *
                             factor * fill.GetQuantity();
            row.margin += m * factor;
            row.holding += g;
            row.holding -= row.debit;
        }
    }
    // Worked out anew from the running credit and debit on each call, so it holds for the pieces
    // merged so far.
    row.net = row.credit - row.debit;
}

void SortActivityRowsByDate(std::vector<ActivityRow>& rows)
{
    // The sort is stable, so rows of the same date keep the order they were added in: cash
    // records, then loans, then orders symbol by symbol, by ascending id within each.
    std::stable_sort(rows.begin(), rows.end(), [](const ActivityRow& a, const ActivityRow& b) { return a.date < b.date; });
}

void AccountViewModel::SortActivityByDate()
{
    SortActivityRowsByDate(m_activityRows);
}

void AccountViewModel::FillActivity(const AccountViewContext& context, const COleDateTime& asOf)
{
    if (!context.HasBook()) {
        m_activityRows.clear();
        ClearTotals(kActivityTotals);
        return;
    }
    m_activityAsOf = asOf;
    m_activityRows.clear();
    ClearTotals(kActivityTotals);
    Account& account = *context.account;
    const AccountReadLock locked(account);
    double netSum = 0.0, feeSum = 0.0, loanSum = 0.0, marginSum = 0.0, holdingSum = 0.0, openProfitSum = 0.0;

    AccountTransaction record;
    // Cash and loan records go into separate sums, since they are shown in different columns, but
    // the fees of both go into the same one.
    for (int i = 0; i < account.GetCashRecordCount(); ++i) {
        if (!account.GetCashRecord(i, record))
            continue;
        ActivityRow row;
        row.FillFromTransaction(record, false);
        netSum += row.net;
        feeSum += row.fees;
        m_activityRows.push_back(row);
    }
    for (int i = 0; i < account.GetLoanRecordCount(); ++i) {
        if (!account.GetLoanRecord(i, record))
            continue;
        ActivityRow row;
        row.FillFromTransaction(record, true);
        loanSum += row.net;
        feeSum += row.fees;
        m_activityRows.push_back(row);
    }
    std::vector<std::string> symbols;
    account.GetSymbols(symbols);
    for (const std::string& symbol : symbols) {
        const OrderLists* lists = account.FindLists(symbol);
        if (!lists)
            continue;
        std::shared_ptr<AccountChart> chart = context.host->FindChart(symbol);
        const int digits = chart ? chart->GetPriceDigits() : 2;
        // A new map for each symbol, because the key is the order id alone and the same id under
        // another symbol would be merged into one row.
        std::map<int, ActivityRow> rows;
        for (const AccountOrder& position : lists->Positions()) {
            if (position.IsCancelled())
                continue;
            AddOrderActivity(context, chart.get(), position, rows, digits);
            // A closing order is reached through the position it closed and gets a row of its own
            // under its own id.
            if (const AccountOrder* linked = position.GetLinkedOrder())
                AddOrderActivity(context, chart.get(), *linked, rows, digits);
        }
        // The sums are taken once the symbol's orders are complete. Adding them up piece by piece
        // would count the running amounts of a merged row several times.
        for (auto& [id, row] : rows) {
            netSum += row.net;
            feeSum += row.fees;
            marginSum += row.margin;
            if (row.kind == ACTIVITY_FOREX_BUY || row.kind == ACTIVITY_FOREX_SELL)
                openProfitSum += row.holding;
            else
                holdingSum += row.holding;
            m_activityRows.push_back(row);
        }
    }
    // Sorted before the log is written, so that the log shows the rows in the order of the list.
    SortActivityByDate();
    if (m_activityRows.empty())
        return;
    m_totals[1] = MoneyText(feeSum, 2);
    m_totals[2] = MoneyText(netSum, 2);
    // One column serves both modes, so the total follows the group band's caption: Open Profit for
    // forex, Holdings for stocks.
    m_totals[3] = MoneyText(context.IsForexMode() ? openProfitSum : holdingSum, 2);
    m_totals[4] = MoneyText(marginSum, 2);
    m_totals[5] = MoneyText(loanSum, 2);
    LogShownList("Account Activity");
}

// The trade log ("/logtrade") records the Closed Orders and the Account
// Activity lists each time one shows other figures: a line a row, its cells
// as shown, then a line of the totals.
void AccountViewModel::LogShownList(const char* title)
{
    // Tested first because the whole list would otherwise be formatted on each fill just to be
    // thrown away.
    if (!LogStreams::Instance().IsEnabled(LogLevel::Trade))
        return;
    std::string text;
    // Rows and columns are those of the current tab, so the title passed in has to belong to the
    // tab just filled.
    const int columns = static_cast<int>(Columns(m_tab, m_mode).size());
    for (int row = 0; row < RowCount(); ++row) {
        text += title;
        text += ':';
        for (int column = 0; column < columns; ++column)
            text += (column ? " | " : " ") + CellText(row, column);
        text += '\n';
    }
    text += title;
    text += " totals:";
    // Starts at 1 because item 0 of the band has no figure.
    for (std::size_t i = 1; i < m_totals.size(); ++i)
        text += (i > 1 ? " | " : " ") + m_totals[i];
    text += '\n';
    // The last text is kept for each title. The first look-up creates an empty one, which differs
    // from the new text, so the first list is logged; a later fill with the same figures writes
    // nothing.
    std::string& logged = m_loggedLists[title];
    if (text == logged)
        return;
    logged = text;
    const std::string utf8 = qrn::ToUtf8Text(text);
    // Each line, the last included, ends in a line break, so the loop leaves nothing behind.
    // Splitting after the conversion cannot cut a character, as a line break byte never occurs
    // inside a longer UTF-8 sequence.
    for (std::size_t at = 0, end; (end = utf8.find('\n', at)) != std::string::npos; at = end + 1)
        QRN_LOG_TRADE("%s\n", utf8.substr(at, end - at).c_str());
}

// ---- Cells ----------------------------------------------------------------------------------

int AccountViewModel::RowCount() const
{
    switch (m_tab) {
    case TAB_WORKING_ORDERS:
        return static_cast<int>(m_workingRows.size());
    case TAB_OPEN_ORDERS:
        return static_cast<int>(m_positionRows.size());
    case TAB_CLOSED_ORDERS:
        return static_cast<int>(m_closedRows.size());
    case TAB_ACCOUNT_ACTIVITY:
        return static_cast<int>(m_activityRows.size());
    default:
        return 0;
    }
}

std::string AccountViewModel::CellText(int row, int column) const
{
    // The row bounds are checked here for the four cell methods, which take a row that exists. A
    // column outside the tab's range ends in their default and gives an empty text.
    if (row < 0 || row >= RowCount())
        return {};
    const auto at = static_cast<std::size_t>(row);
    switch (m_tab) {
    case TAB_WORKING_ORDERS:
        return WorkingCell(m_workingRows[at], column);
    case TAB_OPEN_ORDERS:
        return PositionCell(m_positionRows[at], column);
    case TAB_CLOSED_ORDERS:
        return ClosedCell(m_closedRows[at], column);
    case TAB_ACCOUNT_ACTIVITY:
        return ActivityCell(m_activityRows[at], column);
    default:
        return {};
    }
}

std::string AccountViewModel::WorkingCell(const OrderRow& row, int column) const
{
    switch (column) {
    case 0: return row.symbol;
    case 1: return DateText(row.date);
    case 2: return SideText(row.isBuy);
    case 3: return IntText(row.quantity);
    case 4: return PriceCell(row.price, row.digits, row.currency);
    case 5: return row.hasCurrent ? PriceCell(row.current, row.digits, row.currency) : std::string();
    // A chart without a bar quotes no current price; the potential needs
    // none, only (forex) the day's factor.
    case 6: return row.hasPotential ? MoneyText(row.plPotential, 2) : std::string();
    case 7: return GetOrderSourceText(row.source);
    default: return {};
    }
}

std::string AccountViewModel::PositionCell(const PositionRow& row, int column) const
{
    switch (column) {
    case 0: return row.symbol;
    case 1: return DateText(row.date);
    case 2: return SideText(row.isBuy);
    case 3: return IntText(row.quantity);
    case 4: return PriceCell(row.entry, row.digits, row.currency);
    case 5: return PriceCell(row.current, row.digits, row.currency);
    case 6: return PriceCell(row.change, 2, row.currency);
    case 7: return MoneyText(row.changeTotal, 2);
    case 8: return PercentText(row.changePercent);
    case 9: return MoneyText(row.commission, 2);
    // The column holds the used margin in forex mode, shown with two digits, and otherwise the
    // price paid, shown with the digits of the stock's price.
    case 10: return MoneyText(row.cost, m_mode == 1 ? 2 : row.digits);
    case 11: return MoneyText(row.gain, 2);
    case 12: {
        char text[64];
        qrn::ClassicSnprintf(text, sizeof text, "%.*f%%", 2, row.gainPercent);
        return text;
    }
    case 13: return MoneyText(row.marketValue, 2);
    default: return {};
    }
}

std::string AccountViewModel::ClosedCell(const ClosedTradeRow& row, int column) const
{
    // A cancelled order's closing price reads "Cancelled"; it has no closing
    // amount and no gain or loss.
    const int cancelledColumn = m_mode == 1 ? 6 : 7;
    // The columns before the closing price are shown as for any trade. From there on this return
    // cuts in before the switch below can format closing figures.
    if (row.cancelled && column >= cancelledColumn)
        return column == cancelledColumn ? std::string(kCancelledText) : std::string();
    if (m_mode == 1) {
        switch (column) {
        case 0: return row.symbol;
        case 1: return IntText(row.quantity);
        case 2: return DateText(row.openDate);
        case 3: return PriceCell(row.openPrice, row.digits, row.currency);
        case 4: return SideText(row.isBuy);
        case 5: return DateText(row.closeDate);
        case 6: return PriceCell(row.closePrice, row.digits, row.currency);
        case 7: return PercentText(row.gainPercent);
        case 8: return MoneyText(row.gain, 2);
        case 9: return MoneyText(row.fees, 2);
        // The Total column is not stored; it is the gain less the fees, worked out when the cell
        // is drawn.
        case 10: return MoneyText(row.gain - row.fees, 2);
        default: return {};
        }
    }
    switch (column) {
    case 0: return row.symbol;
    case 1: return IntText(row.quantity);
    case 2: return DateText(row.openDate);
    case 3: return PriceCell(row.openPrice, row.digits, row.currency);
    // The net amount keeps the price's own digits only for dollar stocks. For other currencies it
    // is a converted sum and gets two.
    case 4: return row.onForexChart ? std::string() : MoneyText(row.openAmount, row.currency.IsDollar() ? row.digits : 2);
    case 5: return SideText(row.isBuy);
    case 6: return DateText(row.closeDate);
    case 7: return PriceCell(row.closePrice, row.digits, row.currency);
    case 8: return MoneyText(row.closeAmount, 2);
    case 9: return PercentText(row.gainPercent);
    case 10: return MoneyText(row.gain, 2);
    case 11: return MoneyText(row.fees, 2);
    case 12: return MoneyText(row.gain - row.fees, 2);
    default: return {};
    }
}

std::string AccountViewModel::ActivityCell(const ActivityRow& row, int column) const
{
    const bool loan = row.kind == ACTIVITY_LOAN_CREDIT || row.kind == ACTIVITY_LOAN_DEBIT;
    const bool fill = row.kind == ACTIVITY_STOCK_BUY || row.kind == ACTIVITY_STOCK_SELL ||
                      row.kind == ACTIVITY_FOREX_BUY || row.kind == ACTIVITY_FOREX_SELL;
    switch (column) {
    case 0: return row.symbol;
    // The opening deposit date is a marker and not a day to show, so its cell is left blank.
    case 1: return row.date == OpeningDepositDate() ? std::string() : DateText(row.date);
    case 2: return ActivityKindText(row.kind);
    case 3: return IntText(row.quantity);
    case 4: return PriceCell(row.price, row.digits, row.currency);
    case 5: return MoneyText(row.fees, 2);
    // The net amount appears once in a row: in column 9 for a loan and in column 6 for the other
    // kinds. This matches the split between loanSum and netSum in the totals.
    case 6: return loan ? std::string() : MoneyText(row.net, 2);
    // Only fills have a holding, and a zero, as for a closed order, is left blank.
    case 7: return fill && row.holding != 0.0 ? MoneyText(row.holding, 2) : std::string();
    case 8: return row.margin > 0.0 ? MoneyText(row.margin, 2) : std::string();
    case 9: return loan ? MoneyText(row.net, 2) : std::string();
    default: return {};
    }
}

// ---- The order of a cell ----------------------------------------------------------------------

bool AccountViewModel::IsOutsideTransactionGroups(int column) const
{
    // Indexing without a size test works because the closed tab has four groups in both modes. For
    // stocks the columns outside are 0 to 1 and 9 to 12, for forex 0 to 1 and 7 to 10.
    const std::vector<AccountBandItem> groups = GroupBand(TAB_CLOSED_ORDERS, m_mode, m_filterMode);
    return !(column >= groups[1].first && column <= groups[2].last);
}

int AccountViewModel::ActivityKindAt(int row) const
{
    // Returns -1 both for a row that does not exist and while another tab is shown, so callers
    // need not check the tab first.
    if (m_tab != TAB_ACCOUNT_ACTIVITY || row < 0 || row >= static_cast<int>(m_activityRows.size()))
        return -1;
    return m_activityRows[static_cast<std::size_t>(row)].kind;
}

AccountOrderRef AccountViewModel::ResolveCell(int row, int column, CellPurpose purpose) const
{
    AccountOrderRef ref;
    if (row < 0 || row >= RowCount())
        return ref;
    const auto at = static_cast<std::size_t>(row);
    switch (m_tab) {
    case TAB_WORKING_ORDERS:
        ref.symbol = m_workingRows[at].symbol;
        ref.id = m_workingRows[at].orderId;
        break;
    case TAB_OPEN_ORDERS:
        ref.symbol = m_positionRows[at].symbol;
        ref.id = m_positionRows[at].orderId;
        break;
    case TAB_CLOSED_ORDERS: {
        const ClosedTradeRow& trade = m_closedRows[at];
        const std::vector<AccountBandItem> groups = GroupBand(TAB_CLOSED_ORDERS, m_mode, m_filterMode);
        const AccountBandItem& opening = groups[1];
        const AccountBandItem& closing = groups[2];
        ref.symbol = trade.symbol;
        // For a stock trade, column 7 gives the closing order and column 3 the opening one. Column
        // 10 lies in neither group: it gives the opening order when a chart is to be opened and
        // leaves the id unset for a selection.
        if (column >= closing.first && column <= closing.last)
            ref.id = trade.closeId;
        else if ((column >= opening.first && column <= opening.last) || purpose == CellPurpose::OpenChart)
            ref.id = trade.openId;
        break;
    }
    case TAB_ACCOUNT_ACTIVITY: {
        const ActivityRow& activity = m_activityRows[at];
        ref.symbol = activity.symbol;
        // A deposit or loan row hands back its symbol but no order id.
        if (IsOrderActivity(activity.kind))
            ref.id = activity.orderId;
        break;
    }
    default:
        break;
    }
    return ref;
}

std::vector<int> AccountViewModel::RowsOfOrder(const AccountOrderRef& order) const
{
    std::vector<int> rows;
    // Without this test a negative id, which stands for no order, could match rows that hold no
    // order themselves.
    if (order.id < 0)
        return rows;
    for (int row = 0; row < RowCount(); ++row) {
        const auto at = static_cast<std::size_t>(row);
        bool addressed = false;
        switch (m_tab) {
        case TAB_WORKING_ORDERS:
            addressed = m_workingRows[at].symbol == order.symbol && m_workingRows[at].orderId == order.id;
            break;
        case TAB_OPEN_ORDERS:
            addressed = m_positionRows[at].symbol == order.symbol && m_positionRows[at].orderId == order.id;
            break;
        case TAB_CLOSED_ORDERS: {
            const ClosedTradeRow& trade = m_closedRows[at];
            // A trade is found by either of its ends, so selecting the opening or the closing
            // order highlights the same row.
            addressed = trade.symbol == order.symbol && (trade.openId == order.id || trade.closeId == order.id);
            break;
        }
        case TAB_ACCOUNT_ACTIVITY: {
            const ActivityRow& activity = m_activityRows[at];
            addressed = IsOrderActivity(activity.kind) && activity.symbol == order.symbol &&
                        activity.orderId == order.id;
            break;
        }
        default:
            break;
        }
        if (addressed)
            rows.push_back(row);
    }
    return rows;
}

// ---- Widths ---------------------------------------------------------------------------------

std::vector<int> AccountViewModel::DefaultWidths(int clientWidth) const
{
    std::vector<int> widths;
    // The fraction is cut off, not rounded: 10 percent of 1005 pixels is 100. The columns together
    // therefore do not come out wider than their percentages allow.
    for (const AccountColumn& column : Columns(m_tab, m_mode))
        widths.push_back(static_cast<int>(column.percent / 100.0 * clientWidth));
    return widths;
}

namespace {

std::vector<int> BandWidths(const std::vector<AccountBandItem>& items, const std::vector<int>& columnWidths)
{
    std::vector<int> widths;
    for (const AccountBandItem& item : items) {
        int sum = 0;
        // A band item is as wide as the columns it spans, which keeps its edges in line with the
        // list. Columns beyond the given widths are left out of the sum.
        for (int c = item.first; c <= item.last; ++c) {
            if (c >= 0 && c < static_cast<int>(columnWidths.size()))
                sum += columnWidths[static_cast<std::size_t>(c)];
        }
        widths.push_back(sum);
    }
    return widths;
}

} // namespace

std::vector<int> AccountViewModel::GroupBandWidths(const std::vector<int>& columnWidths) const
{
    return BandWidths(GroupBand(m_tab, m_mode, m_filterMode), columnWidths);
}

std::vector<int> AccountViewModel::TotalsBandWidths(const std::vector<int>& columnWidths) const
{
    return BandWidths(TotalsBand(m_tab, m_mode), columnWidths);
}

int AccountViewModel::ClampColumnWidth(const std::vector<int>& widths, int column, int newWidth, int listWidth)
{
    // Clamps to the space the other columns leave. With the others at 700 in a list of 1000, a
    // drag to 400 gives 300; if the others already exceed the list, the negative remainder becomes
    // 0.
    int others = 0;
    for (int c = 0; c < static_cast<int>(widths.size()); ++c) {
        if (c != column)
            others += widths[static_cast<std::size_t>(c)];
    }
    if (others + newWidth >= listWidth)
        newWidth = listWidth - others;
    return std::max(0, newWidth);
}

bool AccountViewModel::DragGroup(std::vector<int>& widths, int item, int newWidth, int listWidth,
                                 int& itemWidth) const
{
    // False means there is no such group and leaves widths and itemWidth untouched. Otherwise
    // itemWidth receives the clamped width the band item is to take.
    const std::vector<AccountBandItem> groups = GroupBand(m_tab, m_mode, m_filterMode);
    if (item < 0 || item >= static_cast<int>(groups.size()))
        return false;
    const AccountBandItem& group = groups[static_cast<std::size_t>(item)];
    const int columns = static_cast<int>(widths.size());
    int others = 0;
    for (int c = 0; c < columns; ++c) {
        if (c < group.first || c > group.last)
            others += widths[static_cast<std::size_t>(c)];
    }
    int w = newWidth;
    // The same limit as for a single column, except that the space is shared with the columns
    // outside the group.
    if (others + w >= listWidth)
        w = listWidth - others;
    w = std::max(0, w);
    itemWidth = w;
    // The group's last column is held to the widths passed in. If none of the group's columns
    // exists, n is not positive and the method returns before dividing by it.
    const int last = std::min(group.last, columns - 1);
    const int n = last - group.first + 1;
    if (n <= 0)
        return true;
    const int share = w / n;
    for (int c = group.first; c < last; ++c)
        widths[static_cast<std::size_t>(c)] = share;
    // The last column takes what the whole-number division leaves over, so the columns add up
    // exactly to the group's width: 100 over three columns gives 33, 33 and 34.
    widths[static_cast<std::size_t>(last)] = w - (n - 1) * share;
    return true;
}
