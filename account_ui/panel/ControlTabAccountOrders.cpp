// The order placement panel of the Account tab: the enabling rules, the
// trailing-stop preview, the order shown, and Confirm/Place.
#include "account_ui/panel/ControlTabAccount.h"

#include "account/Account.h"
#include "account/AccountOrder.h"
#include "account_ui/panel/ControlTabAccountBook.h"
#include "account_ui/OrderTicketRules.h"
#include "account_ui/panel/PanelOrderRules.h"
#include "chart/Chart.h"
#include "chart/ChartHost.h"
#include "foundation/PreferenceStore.h"
#include "platform/framework/MessageBoxService.h"
#include "platform/core/ClassicNumbers.h"
#include "platform/framework/TextCodec.h"
#include "platform/framework/UserNumbers.h"
#include "shell/QRN.h"
#include "shell/QRNDoc.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cstdio>
#include <optional>

namespace {

constexpr char kTrailWarningCaption[] = "Invalid Trail Price";
constexpr char kTrailWarningText[] =
    "WARNING:  You have placed your order on the opposite\nside of the selected auto-trailing stop system. This "
    "order\nwill not begin automatically trailing until the trailing\nsystem changes sides of the market.\n\nWould "
    "you like to continue?";
constexpr char kDefaultTrailAmount[] = "5";

bool AmountFieldUsed(int kind)
{
    return kind != TRAIL_PSAR && kind != TRAIL_ZIGZAG && kind != TRAIL_BLUE_LIGHT;
}

std::string FieldText(const QLineEdit* field)
{
    return ToStdString(field->text());
}

int ComboValue(const QComboBox* list)
{
    const int index = list->currentIndex();
    return index < 0 ? -1 : list->itemData(index).toInt();
}

bool SelectComboValue(QComboBox* list, int value)
{
    const int index = list->findData(value);
    list->setCurrentIndex(index);
    return index >= 0;
}

// The trail amount as the order panel writes it for the kind.
std::string TrailAmountText(int kind, double amount)
{
    char text[64];
    switch (kind) {
    case TRAIL_PERCENT_BALANCE:
    case TRAIL_DOLLARS:
        qrn::ClassicSnprintf(text, sizeof text, "%.2f", amount);
        return qrn::ToUserDecimal(text);
    case TRAIL_BARS_BACK:
    case TRAIL_PIPS:
        qrn::ClassicSnprintf(text, sizeof text, "%f", amount);
        return qrn::ToUserDecimal(text);
    default:
        return {};
    }
}

// The close of the displayed series at the time; nothing when the series is
// empty (no price to offer, check or trade at).
std::optional<double> DisplayedClose(const CChart& chart, const BookTime& at)
{
    return chart.FindBarValue(BAR_FIELD_CLOSE, at, false);
}

} // namespace

int ControlTabAccount::SelectedOrderType() const
{
    return ComboValue(m_orderType);
}

int ControlTabAccount::SelectedTrailKind() const
{
    return ComboValue(m_trailKind);
}

bool ControlTabAccount::SelectTrailKind(int kind)
{
    return SelectComboValue(m_trailKind, kind);
}

void ControlTabAccount::OnBuy()
{
    if (m_trailing->isChecked())
        UpdateTrailPreview();
    else
        FollowOfferedRate();
}

void ControlTabAccount::OnSell()
{
    if (m_trailing->isChecked())
        UpdateTrailPreview();
    else
        FollowOfferedRate();
}

void ControlTabAccount::OnOrderTypeChange()
{
    const int type = SelectedOrderType();
    if (type == ORDER_MKT) {
        m_local->setChecked(true);
        m_local->setEnabled(false);
    } else if (type == ORDER_MIT || type == ORDER_LMT || type == ORDER_STP) {
        m_local->setEnabled(false);
    }
    if (m_local->isChecked() && type != ORDER_MKT) {
        m_trailing->setEnabled(true);
        const bool trailing = m_trailing->isChecked();
        m_trailKind->setEnabled(trailing);
        m_trailAmount->setEnabled(trailing);
        m_rate->setEnabled(true);
    } else {
        m_trailing->setEnabled(false);
        m_trailKind->setEnabled(false);
        m_trailAmount->setEnabled(false);
        m_rate->setEnabled(false);
    }
}

void ControlTabAccount::OnTrailingStop()
{
    if (!m_trailing->isChecked()) {
        m_trailKind->setEnabled(false);
        m_trailAmount->setEnabled(false);
        m_rate->setEnabled(true);
        ResetRateToMarket();
        return;
    }
    m_trailKind->setEnabled(true);
    m_rate->setEnabled(false);
    if (m_trailKind->currentIndex() < 0) {
        SelectTrailKind(TRAIL_DOLLARS);
        m_trailAmount->setText(kDefaultTrailAmount);
    }
    Book book;
    if (ActiveBook(book, false)) {
        m_trailAmount->setEnabled(AmountFieldUsed(SelectedTrailKind()));
        UpdateTrailPreview();
    }
}

void ControlTabAccount::OnTrailKindChange()
{
    std::int32_t kind = SelectedTrailKind();
    SetPref("VAL_ACCT_TRAIL_WHAT", &kind, sizeof kind, PREF_INT, -1);
    if (kind >= 0)
        m_trailAmount->setEnabled(AmountFieldUsed(kind));
    UpdateTrailPreview();
}

void ControlTabAccount::OnTrailAmountChange()
{
    if (m_trailing->isChecked())
        UpdateTrailPreview();
}

std::optional<MarketPricePair> ControlTabAccount::MarketPricesAtPlayTo(const Book& book)
{
    const std::optional<double> close = DisplayedClose(*book.chart, BookTime(book.playTo));
    if (!close)
        return std::nullopt;
    return MarketPrices(*book.chart, *close);
}

// The market price of the side checked, or an empty field while the chart has
// no price: the offer stands either way, so that it follows once bars come.
void ControlTabAccount::OfferMarketRate(const Book& book)
{
    const std::optional<MarketPricePair> market = MarketPricesAtPlayTo(book);
    if (market) {
        const double price = MarketPriceForSide(*market, m_buy->isChecked());
        m_rate->setText(ToQString(qrn::ToUserDecimal(FormatPrice(price, book.digits))));
    } else {
        m_rate->clear();
    }
    m_offeredRate = m_rate->text();
}

void ControlTabAccount::ResetRateToMarket()
{
    Book book;
    if (!ActiveBook(book, false))
        return;
    OfferMarketRate(book);
}

void ControlTabAccount::FollowOfferedRate()
{
    if (!m_offeredRate || m_rate->text() != *m_offeredRate || m_trailing->isChecked())
        return;
    // The user is in the field (about to type over it): the text stays.
    if (m_rate->hasFocus())
        return;
    Book book;
    if (!ActiveBook(book, false))
        return;
    if (book.account) {
        AccountOrder selected;
        selected.SetSymbol(book.symbol);
        if (book.account->getSelectedOrd(selected))
            return;  // the panel shows that order's own price
    }
    OfferMarketRate(book);
}

void ControlTabAccount::SetRatePreview(double price, int digits)
{
    m_rate->setText(ToQString(qrn::ToUserDecimal(FormatPrice(price, digits))));
    m_rate->setEnabled(false);
}

// Asks whether to keep a trailing stop that starts on the wrong side of the
// market; No puts the trailing choice back. False when the preview ends.
bool ControlTabAccount::ConfirmTrailSide(bool opposite)
{
    if (!opposite)
        return true;
    if (MessageBox(kTrailWarningText, kTrailWarningCaption, MB_YESNO | MB_ICONEXCLAMATION, this) != IDNO)
        return true;
    SelectTrailKind(TRAIL_DOLLARS);
    m_trailing->setChecked(false);
    m_trailing->setEnabled(false);
    m_trailAmount->setEnabled(false);
    m_trailKind->setEnabled(false);
    ResetRateToMarket();
    return false;
}

void ControlTabAccount::UpdateTrailPreview()
{
    Book book;
    if (!ActiveBook(book, false))
        return;
    const int kind = SelectedTrailKind();
    const double amount = ReadPanelDecimal(FieldText(m_trailAmount));
    const bool buy = m_buy->isChecked();
    // Without a price there is no side of the market to trail from.
    const std::optional<double> close = DisplayedClose(*book.chart, BookTime(book.playTo));
    if (!close) {
        m_rate->clear();
        return;
    }
    const double level = book.chart->GetTrailingStopPrice(
        book.symbol, book.chart->ExchangeTimeOf(BookTime(book.playTo)).Local(), kind, amount, buy);
    const double market = *close;
    double working = -1.0;
    if (book.account) {
        AccountOrder selected;
        selected.SetSymbol(book.symbol);
        if (book.account->getSelectedOrd(selected))
            working = selected.GetEventAt(book.simulationTime).GetPrice();
    }

    const double l = level;
    const double m = market;
    const double p = working;
    if (buy) {
        if (!ConfirmTrailSide(m > l))
            return;
        if (p > m && (l <= 0.0 || m > l || l > p))
            SetRatePreview(p, book.digits);
        else if (l > 0.0 && l > m)
            SetRatePreview(l, book.digits);
        else {
            m_rate->clear();
            m_rate->setEnabled(true);
        }
    } else {
        if (!ConfirmTrailSide(l > m))
            return;
        if (m > p && p > 0.0 && (l > m || p > l))
            SetRatePreview(p, book.digits);
        else if (l > 0.0 && m > l)
            SetRatePreview(l, book.digits);
        else {
            m_rate->clear();
            m_rate->setEnabled(true);
        }
    }
}

void ControlTabAccount::ShowOrderType(int type)
{
    const bool forex = m_mode == 1;
    switch (type) {
    case ORDER_MKT:
        SelectComboValue(m_orderType, type);
        m_trailing->setEnabled(false);
        m_rate->setEnabled(false);
        break;
    case ORDER_LMT:
    case ORDER_STP:
        SelectComboValue(m_orderType, type);
        m_trailing->setEnabled(true);
        break;
    case ORDER_MIT:
    case ORDER_MOO:
    case ORDER_MOC:
        if (!forex) {
            SelectComboValue(m_orderType, type);
            m_trailing->setEnabled(false);
            break;
        }
        [[fallthrough]];
    default:
        m_orderType->setCurrentIndex(-1);
        break;
    }
}

void ControlTabAccount::ShowTrailing(bool trailing, int kind, double amount)
{
    SelectTrailKind(kind);
    if (trailing) {
        m_trailKind->setEnabled(true);
        const bool used = AmountFieldUsed(kind);
        m_trailAmount->setEnabled(used);
        m_trailAmount->setText(ToQString(TrailAmountText(kind, amount)));
    } else {
        m_trailKind->setEnabled(false);
        m_trailAmount->clear();
        m_trailAmount->setEnabled(false);
    }
}

void ControlTabAccount::RefreshOrderPanel()
{
    Book book;
    if (!ActiveBook(book, true))
        return;
    AccountOrder order;
    order.SetSymbol(book.symbol);
    bool fresh = false;
    if (book.account->getSelectedOrd(order)) {
        m_confirm->setText("Confirm");
        m_shown = {true, book.symbol, order.GetId()};
    } else {
        m_shown = {true, book.symbol, -1};
        m_quantity->setEnabled(true);
        m_confirm->setText("Place");
        // A buy at the market; the rate field offers its price (below).
        order.SetBuy(true);
        order.SetOrderType(ORDER_MKT);
        order.AddEvent(OrderEvent(book.playTo, 0.0, 1, ORDER_EVENT_PLACEMENT));
        fresh = true;
    }

    m_buy->setChecked(order.IsBuy());
    m_sell->setChecked(!order.IsBuy());

    OrderEvent shown;
    if (order.IsFilledAt(book.playTo)) {
        shown = order.GetFillEvent();
        m_quantity->setEnabled(true);
        m_rate->setEnabled(true);
        m_orderType->setEnabled(false);
        m_local->setEnabled(false);
        m_trailing->setEnabled(false);
        m_trailAmount->setEnabled(false);
    } else {
        shown = order.GetLastPlacement();
        m_quantity->setEnabled(true);
        m_orderType->setEnabled(true);
        m_trailing->setEnabled(true);
        m_trailAmount->setEnabled(true);
        m_rate->setEnabled(true);
        m_local->setEnabled(false);
    }
    m_quantity->setText(QString::number(shown.GetQuantity()));
    if (fresh) {
        OfferMarketRate(book);
    } else {
        m_rate->setText(ToQString(qrn::ToUserDecimal(FormatPrice(shown.GetPrice(), book.digits))));
        m_offeredRate.reset();
    }

    m_local->setChecked(order.IsLocal());
    m_local->setEnabled(false);
    m_trailing->setChecked(order.IsTrailingStop());
    ShowOrderType(order.GetOrderType());
    ShowTrailing(order.IsTrailingStop(), order.GetTrailKind(), order.GetTrailAmount());
    m_confirm->setEnabled(true);
}

int ControlTabAccount::SelectedOrderId(const Book& book)
{
    if (!book.account)
        return -1;
    AccountOrder selected;
    selected.SetSymbol(book.symbol);
    return book.account->getSelectedOrd(selected) ? selected.GetId() : -1;
}

bool ControlTabAccount::ShowsSelectionOf(const Book& book) const
{
    return m_shown.valid && m_shown.symbol == book.symbol && m_shown.id == SelectedOrderId(book);
}

void ControlTabAccount::OnConfirm()
{
    Book book;
    if (!ActiveBook(book, false))
        return;
    // The button acts on the order the panel shows. When the panel shows
    // another symbol's order, or a selected order the account no longer
    // holds selected (it filled, was deleted, or the selection moved without
    // the panel being told), the panel shows what the account holds now and
    // nothing is placed: the user presses again on what is shown. A new
    // order shown ("Place") goes in as a new order whatever is selected.
    if (m_shown.valid && book.account &&
        (m_shown.symbol != book.symbol || (m_shown.id >= 0 && m_shown.id != SelectedOrderId(book)))) {
        RefreshOrderPanel();
        return;
    }
    const int target = m_shown.valid ? m_shown.id : SelectedOrderId(book);
    // A chart whose bars have not come has no market: no order is checked
    // against a price of 0, nor placed at one (CheckPanelOrder refuses what
    // needs a price).
    const std::optional<MarketPricePair> market = MarketPricesAtPlayTo(book);

    PanelOrderCheck check;
    check.type = SelectedOrderType();
    check.buy = m_buy->isChecked();
    check.rate = ReadPanelDecimal(FieldText(m_rate));
    check.market = market.value_or(MarketPricePair{});
    check.hasMarket = market.has_value();
    check.symbol = book.symbol;
    check.priceDigits = book.digits;
    check.quantity = ReadPanelInteger(FieldText(m_quantity));
    check.trailing = m_trailing->isChecked();
    check.trailKind = SelectedTrailKind();
    check.trailAmountText = FieldText(m_trailAmount);
    AccountOrder selected;
    selected.SetSymbol(book.symbol);
    selected.SetId(target);
    if (target >= 0 && book.account && book.account->GetOrder(selected)) {
        check.unconfirmed = selected.IsUnconfirmed();
        check.filledAtPlayTo = selected.IsFilledAt(book.playTo);
    }

    const PanelOrderVerdict verdict = CheckPanelOrder(check);
    OrderChangeAnswer answer;
    if (verdict.accepted && book.account)
        answer = PlaceOrder(book, check.type, verdict.rate, target);
    // A change that went in ends the selection: the panel shows a new order.
    if (answer.Applied())
        m_shown = {true, book.symbol, -1};

    book.doc->UpdateAllViews(HINT_ACCOUNT_CHANGED);
    if (!verdict.accepted) {
        MessageBox(verdict.message, ticket::kIncorrectOrderCaption, MB_OK | MB_ICONEXCLAMATION, this);
        return;
    }
    if (!answer.Applied()) {
        if (!answer.text.empty())
            MessageBox(answer.text, answer.caption, answer.boxType, this);
        return;
    }
    m_confirm->setText("Place");
    book.chart->RedrawViews();
}

// The panel's order handed to the account: the selected order (`target`)
// confirmed or edited with the panel's values, or, without one (-1), a new
// order placed with them.
OrderChangeAnswer ControlTabAccount::PlaceOrder(const Book& book, int type, double rate, int target)
{
    std::int32_t quantity = ReadPanelInteger(FieldText(m_quantity));
    SetPref("VAL_ACCT_QTY", &quantity, sizeof quantity, PREF_INT, -1);

    Account& account = *book.account;
    OrderChange change;
    change.kind = OrderChangeKind::Place;
    change.symbol = book.symbol;
    change.clock = {book.playTo, book.simulationTime};
    if (target >= 0) {
        change.kind = OrderChangeKind::Edit;
        change.id = target;
    }
    OrderEntries& entries = change.entries;
    entries.type = type;
    entries.buy = m_buy->isChecked();
    entries.quantity = quantity;
    entries.price = rate;
    entries.date = book.playTo;
    entries.trailing = m_trailing->isChecked();
    if (entries.trailing) {
        entries.trailAmount = ReadPanelDecimal(FieldText(m_trailAmount));
        entries.trailKind = SelectedTrailKind();
    }
    const OrderChangeAnswer answer = account.ChangeOrder(change);
    if (answer.Applied())
        account.ClearSelection();
    return answer;
}
