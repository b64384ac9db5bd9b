/*
 * Runs a modal order dialog from building its widgets to checking the answer. OnInitDialog copies
 * the order, read at the book's simulation time, into the public fields and the widgets. After
 * that, signal handlers write each user change back into the fields, so OnOK judges the fields and
 * does not read the widgets. Since filling widgets also fires some of those signals, m_filling
 * holds back the combo box handlers until the fill is over. Wording, lists and order checks come
 * from the ticket functions, while this code supplies the book, the charts and the closes they
 * need.
 */
#include "account_ui/OrderTicket.h"

#include "account/PriceDollars.h"

#include "account/Account.h"
#include "account/AccountHost.h"
#include "account_ui/AccountBook.h"
#include "account_ui/OrderTicketRules.h"
#include "controls/HeaderFit.h"
#include "platform/core/ClassicNumbers.h"
#include "platform/framework/MessageBoxService.h"
#include "platform/framework/TextCodec.h"
#include "platform/framework/UserNumbers.h"
#include "platform/widgets/ScrollingBody.h"
#include "platform/widgets/WindowsInsideScreen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cctype>
#include <charconv>
#include <climits>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

// Time frames numbered up to this one show a time of day in the history dates; higher ones show
// the date alone.
constexpr int kLastIntradayFrame = 4;

// The integer at the start of the text (blanks skipped); 0 when none.
int LeadingInteger(const std::string& text)
{
    // std::from_chars skips no blanks and accepts no plus sign, so both are stepped over by hand.
    // " +12abc" gives 12 and "abc" gives 0.
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    if (i < text.size() && text[i] == '+')
        ++i;
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data() + i, text.data() + text.size(), value);
    (void)end;
    // Only a number too long for long long gets here as out of range; it ends at an int limit,
    // while text without a number gives 0.
    if (error != std::errc())
        return error == std::errc::result_out_of_range ? (text.find('-') != std::string::npos ? INT_MIN : INT_MAX) : 0;
    // A value that fits long long but not int is held at the limit: 3000000000 becomes 2147483647.
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// The number at the start of the text (blanks skipped), typed with the
// user's decimal separator or a point; 0 when none.
double LeadingNumber(const std::string& typed)
{
    // The separator is turned into a point first, because from_chars reads only a point, whatever
    // the locale.
    const std::string text = qrn::FromUserDecimal(typed);
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    if (i < text.size() && text[i] == '+')
        ++i;
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data() + i, text.data() + text.size(), value);
    (void)end;
    // A number too large for a double also ends as 0.0. from_chars accepts "inf" and "nan" too, so
    // a result can be non-finite; CheckEntry refuses those for priced orders.
    return error == std::errc() ? value : 0.0;
}

std::string Text(const QLineEdit* edit)
{
    return ToStdString(edit->text());
}

// The format must take a precision and then a double, as "%.*f" does, because digits is passed
// ahead of value.
std::string Printf(const char* format, double value, int digits)
{
    char text[128];
    qrn::ClassicSnprintf(text, sizeof text, format, digits, value);
    return text;
}

QDateTime ToQDateTime(const COleDateTime& t)
{
    return QDateTime(QDate(t.GetYear(), t.GetMonth(), t.GetDay()), QTime(t.GetHour(), t.GetMinute(), t.GetSecond()));
}

// The close of the chart's displayed bar for the time; nothing without bars.
std::optional<double> DisplayedClose(const AccountChart* chart, const BookTime& time)
{
    // The count is tested before the bar lookup, so callers can tell "no price" from a price of 0.
    if (!chart || chart->GetDisplayedCount() == 0)
        return std::nullopt;
    return chart->GetDisplayedBar(chart->FindDisplayedBar(time)).GetCloseValue();
}

} // namespace

OrderTicket::OrderTicket(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Place an Order");
    // The widgets must exist before ConnectHandlers runs, since connect needs their pointers.
    BuildControls();
    ConnectHandlers();
}

OrderTicket::~OrderTicket() = default;

// A book given through SetBook wins; otherwise the active one is looked up afresh on each call.
// The result can be null, and the ticket does not own it.
AccountBook* OrderTicket::Book() const
{
    return m_book ? m_book : GetActiveAccountBook();
}

void OrderTicket::BuildControls()
{
    // On a screen smaller than the ticket its controls scroll.
    auto* outer = new QHBoxLayout(MakeScrollingBody(*this));
    // Keeps the laid-out content at its size hint, so it grows and shrinks as the help panel is
    // shown or hidden.
    outer->setSizeConstraint(QLayout::SetFixedSize);
    auto* left = new QVBoxLayout;
    outer->addLayout(left);
    left->addWidget(new QLabel("Select the details of your order in the form below."));

    auto* group = new QGroupBox("Placement Detail");
    auto* grid = new QGridLayout(group);
    m_buy = new QRadioButton("Buy");
    m_sell = new QRadioButton("Sell");
    m_quantity = new QLineEdit;
    m_symbol = new QLineEdit;
    // The user cannot type here, yet setText still fires textChanged, which keeps the symbol field
    // in step.
    m_symbol->setEnabled(false);
    m_type = new QComboBox;
    m_price = new QLineEdit;
    m_gtc = new QCheckBox;
    grid->addWidget(m_buy, 1, 0);
    grid->addWidget(m_sell, 2, 0);
    grid->addWidget(new QLabel("Qty."), 0, 1);
    grid->addWidget(m_quantity, 1, 1);
    grid->addWidget(new QLabel("Symbol"), 0, 2);
    grid->addWidget(m_symbol, 1, 2);
    grid->addWidget(new QLabel("Order Type"), 0, 3);
    grid->addWidget(m_type, 1, 3);
    // A default currency stands in until OnInitDialog knows the symbol and can ask its chart.
    m_priceLabel = new QLabel(ToQString(ticket::PriceLabelText(PriceCurrency())));
    grid->addWidget(m_priceLabel, 0, 4);
    grid->addWidget(m_price, 1, 4);
    grid->addWidget(new QLabel("GTC"), 0, 5);
    grid->addWidget(m_gtc, 1, 5);
    m_trailing = new QCheckBox("Trailing Stop");
    m_trailKind = new QComboBox;
    m_trailAmount = new QLineEdit;
    grid->addWidget(m_trailing, 3, 0, 1, 2);
    grid->addWidget(m_trailKind, 3, 2, 1, 2);
    grid->addWidget(m_trailAmount, 3, 4);
    m_date = new QDateTimeEdit;
    m_date->setDisplayFormat("dddd, MMM. d, yyyy h:mm AP");
    m_date->setEnabled(false);
    grid->addWidget(m_date, 4, 0, 1, 4);
    grid->addWidget(new QLabel("Per Side Brokerage Fee $"), 5, 0, 1, 2);
    m_commission = new QLineEdit;
    grid->addWidget(m_commission, 5, 2);
    // Placeholder wording, replaced by ShowAffordability when the book has an account.
    m_afford = new QLabel("You can afford x qty with $y balance");
    grid->addWidget(m_afford, 6, 0, 1, 6);
    left->addWidget(group);

    m_history = new QTableWidget(0, 6);
    m_history->setHorizontalHeaderLabels({"Act", "Date", "Buy/Sell", "Qty", "Type", "Price"});
    m_history->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_history->setShowGrid(true);
    m_history->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_history->verticalHeader()->hide();
    // Starting widths in pixels, 317 together, one for each of the six captions.
    const int widths[] = {67, 87, 50, 30, 36, 47};
    for (int c = 0; c < 6; ++c)
        m_history->setColumnWidth(c, widths[c]);
    WidenColumnsToCaptions(*m_history->horizontalHeader());
    // Read after the columns are widened, so the minimum width covers their final total; the 4
    // extra pixels are added on top.
    m_history->setMinimumWidth(m_history->horizontalHeader()->length() + 4);
    m_history->setMaximumHeight(120);
    left->addWidget(m_history);

    auto* buttons = new QHBoxLayout;
    m_help = new QPushButton("Help >>>>");
    m_ok = new QPushButton("OK");
    m_ok->setDefault(true);
    m_cancel = new QPushButton("Cancel");
    buttons->addWidget(m_help);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    left->addLayout(buttons);

    m_helpPanel = new QWidget;
    auto* help = new QVBoxLayout(m_helpPanel);
    help->setContentsMargins(0, 0, 0, 0);
    help->addWidget(new QLabel("Rules for placeing orders:"));
    m_rules = new QComboBox;
    help->addWidget(m_rules);
    m_ruleText = new QPlainTextEdit;
    m_ruleText->setReadOnly(true);
    m_ruleText->setFixedWidth(260);
    help->addWidget(m_ruleText);
    outer->addWidget(m_helpPanel);
    m_helpPanel->hide();
}

// The signal chosen for each control matters. clicked does not fire on setChecked, so OnInitDialog
// can set buttons and boxes freely. textChanged does fire on setText, so filling an edit also
// rewrites its field. currentIndexChanged fires on clear, addItem and setCurrentIndex, which is
// why those handlers are guarded by m_filling.
void OrderTicket::ConnectHandlers()
{
    connect(m_ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_help, &QPushButton::clicked, this, [this] { OnHelpToggle(); });
    connect(m_buy, &QRadioButton::clicked, this, [this] { isBuy = m_buy->isChecked(); });
    // Both buttons write the same field, so the sell button stores the opposite of its own state.
    connect(m_sell, &QRadioButton::clicked, this, [this] { isBuy = !m_sell->isChecked(); });
    connect(m_quantity, &QLineEdit::textChanged, this, [this] { quantity = LeadingInteger(Text(m_quantity)); });
    connect(m_price, &QLineEdit::textChanged, this, [this] { price = LeadingNumber(Text(m_price)); });
    connect(m_commission, &QLineEdit::textChanged, this, [this] { commission = LeadingNumber(Text(m_commission)); });
    connect(m_trailAmount, &QLineEdit::textChanged, this,
            [this] { trailAmount = LeadingNumber(Text(m_trailAmount)); });
    connect(m_symbol, &QLineEdit::textChanged, this, [this] { symbol = Text(m_symbol); });
    connect(m_gtc, &QCheckBox::clicked, this, [this] { isGTC = m_gtc->isChecked(); });
    connect(m_type, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            OnTypeChanged();
    });
    connect(m_trailing, &QCheckBox::clicked, this, [this] { OnTrailingClicked(); });
    connect(m_trailKind, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            OnTrailKindChanged();
    });
    // This one has no guard here because OnRuleChanged tests m_filling itself.
    connect(m_rules, &QComboBox::currentIndexChanged, this, [this] { OnRuleChanged(); });
}

// Gives the code stored with the chosen entry, not its row, so the lists may differ by mode. With
// nothing selected the result is -1.
int OrderTicket::SelectedCode(const QComboBox* list) const
{
    return list->currentIndex() >= 0 ? list->currentData().toInt() : -1;
}

// A code that the list does not hold leaves the current selection alone.
void OrderTicket::SelectCode(QComboBox* list, int code)
{
    const int at = list->findData(code);
    if (at >= 0)
        list->setCurrentIndex(at);
}

// The dialog is never shown when there is no book; that case reads as a cancel to the caller.
int OrderTicket::DoModal()
{
    if (!OnInitDialog())
        return IDCANCEL;
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

bool OrderTicket::OnInitDialog()
{
    AccountBook* book = Book();
    if (!book)
        return false;
    // Must be set before the first list is touched. Adding the first entry to an empty combo box
    // selects it, and without the flag OnTypeChanged would replace orderType with that entry's
    // code before SelectCode could use it.
    m_filling = true;
    AccountHost* host = book->GetHost();
    const int mode = host ? host->GetAppMode() : 0;
    const COleDateTime s = book->GetSimulationTime().NewYork();
    std::shared_ptr<AccountChart> reference = host ? host->GetActiveChart() : nullptr;
    const std::optional<double> shownClose = DisplayedClose(reference.get(), BookTime(s));
    // No close counts as 0 here, which makes the side guess below come out as buy for any price of
    // 0 or more.
    const double referenceClose = shownClose.value_or(0.0);

    // The reference event: the fill when the order is filled by now, else the working event.
    OrderEvent event = order.GetFillEvent();
    // A fill dated exactly at the clock counts as filled; one dated later does not, and the order
    // is then shown as still working.
    m_countsAsFilled = !event.IsEmpty() && !(event.GetDate() > s);
    if (m_countsAsFilled) {
        date = order.GetFillEvent(true).GetDate();
    } else {
        event = order.GetEventAt(s);
        date = event.GetDate();
    }

    // History appears only for a confirmed order whose reference event has already happened at the
    // simulation time.
    if (!order.IsUnconfirmed() && !(event.GetDate() > s)) {
        historyShown = true;
        isBuy = order.IsBuy();
    } else {
        historyShown = false;
        // Only an order being dropped on the chart has its side guessed; a
        // confirmed order placed after the clock keeps the side it has.
        isBuy = order.IsUnconfirmed() ? !(referenceClose > order.GetEventAt(s).GetPrice()) : order.IsBuy();
    }
    // The side was guessed from the active chart's close: with a close of 50, a drop at 48 is
    // taken as a sell and one at 52 or at exactly 50 as a buy.
    m_history->setVisible(historyShown);
    m_helpPanel->hide();

    price = event.GetPrice();
    quantity = event.GetQuantity();
    orderType = order.GetOrderType();
    symbol = order.Symbol();
    isGTC = order.IsGTC();

    // Price digits follow the active chart, or 2 without one.
    const int digits = reference ? reference->GetPriceDigits() : 2;
    m_commission->setText(ToQString(qrn::ToUserDecimal(Printf("%.*f", commission, 2))));
    m_quantity->setText(QString::number(quantity));
    // When this changes the box, textChanged reads the shown text back into price, so the field
    // takes the rounded value: 12.346 at 2 digits becomes 12.35.
    m_price->setText(ToQString(qrn::ToUserDecimal(Printf("%.*f", price, digits))));
    m_symbol->setText(ToQString(symbol));
    // The price in the stock's own currency, which the label names.
    const std::shared_ptr<AccountChart> own = host ? host->FindChart(symbol) : nullptr;
    m_priceLabel->setText(ToQString(ticket::PriceLabelText(own ? own->GetPriceCurrency() : PriceCurrency())));

    m_type->clear();
    for (const ticket::ListEntry& entry : ticket::OrderTypeEntries(mode))
        m_type->addItem(entry.text, entry.code);
    // orderType still holds the order's own type at this point, thanks to m_filling.
    SelectCode(m_type, orderType);
    // A filled order keeps its type and side; quantity, price and GTC stay open to editing.
    m_type->setEnabled(!m_countsAsFilled);
    m_buy->setEnabled(!m_countsAsFilled);
    m_sell->setEnabled(!m_countsAsFilled);
    m_buy->setChecked(isBuy);
    m_sell->setChecked(!isBuy);
    m_date->setDateTime(ToQDateTime(date));
    m_gtc->setChecked(isGTC);

    FillHistory();

    isTrailingStop = order.IsTrailingStop();
    trailKind = order.GetTrailKind();
    trailAmount = order.GetTrailAmount();
    m_trailKind->clear();
    for (const ticket::ListEntry& entry : ticket::TrailKindEntries(mode))
        m_trailKind->addItem(entry.text, entry.code);
    m_trailKind->setCurrentIndex(0);
    SelectCode(m_trailKind, trailKind);
    m_trailing->setChecked(isTrailingStop);
    // Saved because setText below makes the textChanged handler overwrite trailAmount with the
    // shown text. An amount of 3.7 bars shows as "3", and a kind without an amount shows nothing,
    // which reads as 0; the exact value is put back afterwards.
    const double amount = trailAmount;
    m_trailAmount->setText(ToQString(qrn::ToUserDecimal(ticket::TrailAmountText(trailKind, amount))));
    trailAmount = amount;
    // Comes after orderType, trailKind and the trailing box are set, since it reads all three.
    EnableTrailControls();

    // ShowAffordability uses the account without a test, so the test is made here.
    if (book->GetAccount())
        ShowAffordability(shownClose, reference ? reference->GetSymbol() : order.Symbol());

    m_rules->clear();
    for (const ticket::RuleEntry& rule : ticket::RuleEntries(mode))
        m_rules->addItem(rule.title, rule.titleId);
    // Cleared before the rule text is set, as OnRuleChanged does nothing while it is on. The
    // explicit call is needed too: the first rule was already selected by addItem, so
    // setCurrentIndex(0) fires no signal.
    m_filling = false;
    m_rules->setCurrentIndex(0);
    OnRuleChanged();
    return true;
}

// Trailing applies to stop orders alone. Only the enabled state changes, so going from Stop to
// Limit and back keeps the box, kind and amount the user had chosen.
void OrderTicket::EnableTrailControls()
{
    const bool stop = orderType == ORDER_STP;
    m_trailing->setEnabled(stop);
    m_trailKind->setEnabled(stop && m_trailing->isChecked());
    m_trailAmount->setEnabled(stop && m_trailing->isChecked() && !ticket::TrailKindHasNoAmount(trailKind));
}

// Without a close there is nothing to reckon a quantity from: the line says so.
void OrderTicket::ShowAffordability(std::optional<double> referenceClose, const std::string& referenceSymbol)
{
    AccountBook* book = Book();
    Account* account = book->GetAccount();
    AccountHost* host = book->GetHost();
    const COleDateTime s = book->GetSimulationTime().NewYork();
    // Brings the account to the simulation time before its statistics are read below.
    account->Update(s, 1);
    std::shared_ptr<AccountChart> chart = host ? host->FindChart(order.Symbol()) : nullptr;
    const OrderEvent fill = order.GetFillEvent();
    // A filled order is reckoned with the factor of its fill date, any other with that of the
    // current simulation time.
    const COleDateTime factorDate = fill.IsEmpty() ? s : fill.GetDate();
    const int mode = host ? host->GetAppMode() : 0;
    double close = referenceClose.value_or(0.0);
    if (mode != 1 && !order.HasForexTerms()) {
        // A share of a stock priced in another currency costs its dollars.
        const std::optional<double> rate = PriceDollars(host, chart.get()).ValueAt(BookTime(s));
        // A close of 100 at a rate of 1.25 counts as 125 dollars. Without a rate it becomes 0, for
        // which ComputeAffordability returns 0 shares.
        close = rate ? close * *rate : 0.0;
    }
    const ticket::Affordability affordability =
        ticket::ComputeAffordability(mode, account->GetStatistics(), close, order, host, chart.get(), factorDate);
    // The wording depends on whether a close was passed in, not on whether a currency rate was
    // found.
    m_afford->setText(ToQString(referenceClose ? ticket::AffordabilityText(affordability)
                                               : ticket::NoPriceAffordabilityText(referenceSymbol, affordability)));
}

// Rebuilds the table from scratch, so it can be called again. Without an active chart it stays
// empty, because digits and date format come from that chart.
void OrderTicket::FillHistory()
{
    m_history->setRowCount(0);
    AccountBook* book = Book();
    AccountHost* host = book ? book->GetHost() : nullptr;
    std::shared_ptr<AccountChart> reference = host ? host->GetActiveChart() : nullptr;
    if (!reference)
        return;
    const COleDateTime s = book->GetSimulationTime().NewYork();
    const int digits = reference->GetPriceDigits();
    const char* dateFormat = reference->GetTimeFrame() > kLastIntradayFrame ? "%m/%d/%y" : "%m/%d/%y %I:%M";
    auto addRow = [&](const std::vector<std::string>& cells) {
        const int row = m_history->rowCount();
        m_history->insertRow(row);
        // The table takes ownership of each item given to setItem.
        for (int c = 0; c < static_cast<int>(cells.size()); ++c)
            m_history->setItem(row, c, new QTableWidgetItem(ToQString(cells[static_cast<std::size_t>(c)])));
    };
    const std::vector<OrderEvent>& events = order.Events();
    for (std::size_t i = 0; i < events.size(); ++i) {
        const OrderEvent& e = events[i];
        // Events later than the simulation time are left out, so replaying the past does not
        // reveal them.
        if (e.GetDate() > s)
            continue;
        std::string title = "Moved on";
        // The first event is titled as the placing whatever its kind; the other tests apply from
        // the second one on.
        if (i == 0)
            title = "Placed on";
        else if (e.IsSplitAdjustment())
            title = "Split Adj.";
        else if (e.IsFill()) {
            // A fill event is listed only if the order itself counts as filled at this time.
            if (!order.IsFilledAt(s))
                continue;
            title = "Filled on";
        }
        // Quantity and price belong to the event, but side and type are the order's current ones
        // on every row.
        addRow({title, e.GetDate().Format(dateFormat), order.IsBuy() ? "Buy" : "Sell",
                std::to_string(e.GetQuantity()), GetOrderTypeShortName(order.GetOrderType()),
                Printf("%.*f", e.GetPrice(), digits)});
    }
    // A cancel dated exactly at the clock is already shown. It is not one of the events, so it is
    // added last, with blanks in the columns that do not apply.
    if (order.IsCancelled() && !(s < order.GetCancelDate()))
        addRow({"Cancelled on", order.GetCancelDate().Format(dateFormat), "", "", "", ""});
}

void OrderTicket::OnTypeChanged()
{
    orderType = SelectedCode(m_type);
    EnableTrailControls();
}

// Takes the kind from the list again, so ticking the box adopts the entry on show even if the
// order's own kind was not in the list.
void OrderTicket::OnTrailingClicked()
{
    isTrailingStop = m_trailing->isChecked();
    trailKind = SelectedCode(m_trailKind);
    EnableTrailControls();
}

void OrderTicket::OnTrailKindChanged()
{
    trailKind = SelectedCode(m_trailKind);
    // Only the kind needs testing: the user can change this list only while it is enabled, which
    // already requires a stop order with the box ticked.
    m_trailAmount->setEnabled(!ticket::TrailKindHasNoAmount(trailKind));
}

void OrderTicket::OnRuleChanged()
{
    // Filling the list would otherwise set the text as entries arrive; OnInitDialog calls this
    // once at the end instead.
    if (m_filling)
        return;
    ruleText = m_rules->currentIndex() >= 0 ? ticket::RuleTextFor(m_rules->currentData().toInt()) : std::string();
    m_ruleText->setPlainText(ToQString(ruleText));
}

void OrderTicket::OnHelpToggle()
{
    helpShown = !helpShown;
    m_helpPanel->setVisible(helpShown);
    m_help->setText(helpShown ? "Help <<<<" : "Help >>>>");
    // The ticket as wide as its controls now, as far as the screen has room.
    if (auto* body = findChild<ScrollingBody*>())
        body->updateGeometry();
    // Runs after the scrolling body is told its size hint changed, so the window is fitted to the
    // new content.
    WindowsInsideScreen::FitToItsSize(*this);
}

// Also reached through accept(), which the class overrides to call this. The checks run from
// general to specific, and a failed one returns with the dialog still open so the user can correct
// the entry.
void OrderTicket::OnOK()
{
    AccountBook* book = Book();
    if (!book)
        return;
    // Nothing with a quantity below 1 or a priced order without a price goes back to the account.
    if (const auto problem = ticket::CheckEntry(orderType, quantity, price)) {
        ::MessageBox(*problem, ticket::kIncorrectOrderCaption, MB_OK | MB_ICONEXCLAMATION, this);
        return;
    }
    // An order already confirmed needs only the entry check; the placement rules against the close
    // are for new orders.
    if (!order.IsUnconfirmed()) {
        // The base class is named on purpose: a plain accept() would come back into OnOK and never
        // end.
        QDialog::accept();
        return;
    }
    AccountHost* host = book->GetHost();
    std::shared_ptr<AccountChart> chart = host ? host->FindChart(symbol) : nullptr;
    if (!chart)
        return;
    // The close is taken from the chart of the order's symbol, which may differ from the active
    // chart that OnInitDialog used.
    const std::optional<double> close = DisplayedClose(chart.get(), book->GetSimulationTime());
    if (!close) {
        // MOO and MOC orders have no rule against the close: they go as typed.
        if (ticket::NewOrderNeedsPrice(orderType)) {
            ::MessageBox(ticket::NoPriceMessage(symbol), ticket::kIncorrectOrderCaption, MB_OK | MB_ICONEXCLAMATION,
                         this);
            return;
        }
        QDialog::accept();
        return;
    }
    const Account* account = book->GetAccount();
    // Without an account the ten-cent rule is taken as on.
    const bool tenCents = account ? account->GetTenCentRule() : true;
    if (const auto problem = ticket::CheckPlacement(orderType, isBuy, price, *close, tenCents, order.HasForexTerms())) {
        ::MessageBox(*problem, ticket::kIncorrectOrderCaption, MB_OK | MB_ICONEXCLAMATION, this);
        return;
    }
    QDialog::accept();
}
