/*
 * Gives the page a private copy of the selected order and carries style changes back to the
 * account. Acquire finds the order through FindOrder and wraps the copy in an OrderTarget, whose
 * slots change that copy; nothing reaches the account until Redraw writes it back. Reset and
 * ApplyToAll work on copies of their own and write them back themselves. A style change must be
 * followed by a rebuild of the symbol's positions, which hold copies of their orders.
 */
#include "prefs/pages/orders/OrderPolicy.h"

#include "account/Account.h"
#include "chart/Chart.h"

#include <set>

namespace prefs {

namespace {

// The update comes first: a rebuild before it would copy the old style into the positions.
void WriteBack(Account& account, const AccountOrder& order)
{
    account.UpdateOrder(order);
    account.RebuildPositions(order.GetSymbol());
}

class OrderTarget : public Target {
public:
    OrderTarget(PrefsBook& book, Account& account, AccountOrder order)
        : m_book(book), m_account(account), m_order(std::move(order))
    {
    }

    // The accessors hold pointers into m_order, so a slot may not be used after its target is
    // gone. A key outside the page's domain, or one not named here, gives no slot.
    std::optional<FieldSlot> Slot(const FieldRef& ref) override
    {
        if (ref.domain != KeyDomain::Page)
            return std::nullopt;
        OrderDisplayStyle* style = &m_order.style;
        if (ref.key == "ORDER_FLAGS")
            return IntAccessor([style] { return static_cast<int>(style->flags); },
                               [style](int v) { style->flags = static_cast<std::uint32_t>(v); });
        if (ref.key == "ORDER_OUTLINE")
            // The page sets the width's x; its y stays as it was.
            return PenAccessor([style] { return style->outlinePen; },
                               [style](const LOGPEN& pen) {
                                   // Assigning the pen overwrites the whole width point, so y is
                                   // saved before and put back after.
                                   const LONG y = style->outlinePen.lopnWidth.y;
                                   style->outlinePen = pen;
                                   style->outlinePen.lopnWidth.y = y;
                               });
        if (ref.key == "ORDER_FONT")
            return FontAccessor([style] { return style->font; }, [style](const LOGFONT& f) { style->font = f; });
        COLORREF* color = ref.key == "ORDER_FONT_COLOR"   ? &style->fontColor
                          : ref.key == "ORDER_FILLED"     ? &style->filledColor
                          : ref.key == "ORDER_NOT_FILLED" ? &style->notFilledColor
                                                          : nullptr;
        if (!color)
            return std::nullopt;
        return ColorAccessor([color] { return *color; }, [color](COLORREF c) { *color = c; });
    }
    void Drop(int) override {}
    // A stored change goes back into the account before the repaint.
    void Redraw(prefs::Redraw how) override
    {
        // Runs for Redraw::None too, because this is where the edited copy is stored; only the
        // repaint is optional.
        WriteBack(m_account, m_order);
        if (how != Redraw::None)
            m_book.RedrawChart(m_book.ActiveChartId());
    }
    void MarkModified() override { m_book.SetModified(); }

private:
    PrefsBook& m_book;
    Account& m_account;
    AccountOrder m_order;
};

} // namespace

OrderPolicy::OrderPolicy(BookSource book) : m_book(std::move(book)) {}

// The account is filled in even when no order is selected and the result is false; ApplyToAll
// depends on that. With no book it is left untouched, so callers start it at null.
bool OrderPolicy::FindOrder(PrefsBook*& book, Account*& account, AccountOrder& order) const
{
    book = m_book ? m_book() : nullptr;
    if (!book)
        return false;
    const std::shared_ptr<CChart> chart = ActiveChartOf(*book);
    // The lookup receives the symbol inside the order, so it is set first; without an active chart
    // it is empty.
    order.SetSymbol(chart ? chart->GetSymbolCopy() : std::string());
    account = book->GetAccount();
    return account && account->getSelectedOrd(order);
}

std::unique_ptr<Target> OrderPolicy::Acquire(Op)
{
    PrefsBook* book = nullptr;
    Account* account = nullptr;
    AccountOrder order;
    if (!FindOrder(book, account, order))
        return nullptr;
    return std::make_unique<OrderTarget>(*book, *account, std::move(order));
}

void OrderPolicy::Reset(bool loadUser, const Reload& reload)
{
    PrefsBook* book = nullptr;
    Account* account = nullptr;
    AccountOrder order;
    if (!FindOrder(book, account, order))
        return;
    order.style.Reset(loadUser);
    WriteBack(*account, order);
    // The account already holds the new style here, so a reload that acquires the order again
    // reads it.
    if (reload)
        reload();
    book->RedrawChart(book->ActiveChartId());
}

void OrderPolicy::SaveAsMyDefaults()
{
    PrefsBook* book = nullptr;
    Account* account = nullptr;
    AccountOrder order;
    if (FindOrder(book, account, order))
        order.style.Save();
}

void OrderPolicy::ApplyToAll()
{
    PrefsBook* book = nullptr;
    Account* account = nullptr;
    AccountOrder selected;
    book = m_book ? m_book() : nullptr;
    if (!book || !ActiveChartOf(*book))
        return;
    // The selected order's style becomes the user's; without one, the style
    // the user saved before is the one given to every order.
    if (FindOrder(book, account, selected))
        selected.style.Save();
    if (!account)
        return;
    // A negative id repaints the views of every chart, otherwise just those of the chart with that
    // id; the orders of the other charts take the style all the same.
    const int solo = book->SoloChartId();
    // Two charts can show one symbol: insert reports true for the first of them, so the positions
    // are rebuilt once.
    std::set<std::string> rebuilt;
    ForEachChart(*book, [&](int id, CChart& chart) {
        const std::string symbol = chart.GetSymbolCopy();
        std::vector<int> ids;
        account->GetOrderIds(symbol, ids);
        for (int orderId : ids) {
            AccountOrder order;
            // GetOrder gets the id and symbol to go by; an order it cannot deliver is passed over.
            order.SetId(orderId);
            order.SetSymbol(symbol);
            if (!account->GetOrder(order))
                continue;
            // Loads the user's style, which the save above may just have replaced.
            order.style.Reset(true);
            account->UpdateOrder(order);
        }
        // Positions are copies of their orders: they take the new style too.
        if (!ids.empty() && rebuilt.insert(symbol).second)
            account->RebuildPositions(symbol);
        if (solo < 0 || id == solo)
            book->RedrawViews(chart);
    });
}

} // namespace prefs
