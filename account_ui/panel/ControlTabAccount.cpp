#include "account_ui/panel/ControlTabAccount.h"

#include "account/Account.h"
#include "account/AccountHost.h"
#include "account/AccountOrder.h"
#include "account_ui/panel/AccountOverview.h"
#include "account_ui/panel/ControlTabAccountBook.h"
#include "account_ui/panel/DLG_AccountSetup.h"
#include "account_ui/panel/QuotePanelPainter.h"
#include "chart/Chart.h"
#include "chart/ChartHost.h"
#include "controls/CExtendedListCtrl.h"
#include "platform/core/WinTypes.h"
#include "platform/framework/TextCodec.h"
#include "platform/gdi/BackBuffer.h"
#include "platform/gdi/DC.h"
#include "shell/QRN.h"
#include "shell/QRNDoc.h"

#include <QAbstractTableModel>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace {

// Dialog units of the tab's font ("MS Shell Dlg 2", 8 points) in pixels at 96 DPI.
constexpr int kBaseUnitX = 6;
constexpr int kBaseUnitY = 13;

QRect Dlu(int x, int y, int width, int height)
{
    const int left = MulDiv(x, kBaseUnitX, 4);
    const int top = MulDiv(y, kBaseUnitY, 8);
    return QRect(left, top, MulDiv(x + width, kBaseUnitX, 4) - left, MulDiv(y + height, kBaseUnitY, 8) - top);
}

constexpr int kMinLayoutWidth = 225;
// Pixels of the layout: the tab's edge, the order group's extra inset from
// the tab's left and right edge, the space between controls, the order
// group's inner margin, the space between a field's name and the field, the
// indent of the trailing kind under its box, a field's frame and padding on
// each side, the quote panel's least height and the overview rows the list
// shows at least.
constexpr int kEdge = 2;
constexpr int kGroupLeft = 1;
constexpr int kGroupRight = 2;
constexpr int kGap = 4;
constexpr int kGroupInset = 6;
constexpr int kLabelGap = 1;
constexpr int kTrailIndent = 20;
constexpr int kFieldPadding = 6;
constexpr int kMinQuotePanelHeight = 90;
constexpr int kOverviewRowsAtLeast = 6;
constexpr int kOverviewColumnWidth = 100;
constexpr int kWideFieldColumn = 110;
// The order group's grid: Buy and Sell, then the quantity, the order type and
// the rate, each under its name; the trailing stop, its kind and amount;
// Confirm/Place at the right.
enum OrderGroupColumn { kSideColumn, kQuantityColumn, kTypeColumn, kRateColumn, kColumnCount };
enum OrderGroupRow { kNameRow, kFieldRow, kTrailingRow, kTrailKindRow, kConfirmRow };

// A field wide enough for the sample text in its font, with its frame.
int FieldWidth(const QLineEdit* field, const char* sample)
{
    return field->fontMetrics().horizontalAdvance(QString::fromLatin1(sample)) + 2 * kFieldPadding;
}

// The book's title as the overview shows it: the book file's name, "Untitled" before it has one.
std::string DocumentTitle(const QRNDoc& doc)
{
    const std::string& path = doc.GetPathName();
    if (path.empty())
        return "Untitled";
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The active book for what is only shown: no error-log line when there is none.
QRNDoc* ShownDocument()
{
    return dynamic_cast<QRNDoc*>(ChartHost::Active());
}

} // namespace

// The quote panel: painted by the tab on a back buffer of its size.
class QuotePanelView : public QWidget {
public:
    QuotePanelView(ControlTabAccount* tab, QWidget* parent) : QWidget(parent), m_tab(tab)
    {
        setObjectName("quotePanel");
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    // The panel's design size; a short pane takes height from it.
    QSize sizeHint() const override { return Dlu(0, 0, 150, 82).size(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // At the screen's resolution: copied to the panel one to one.
        QImage image = BackBufferImage(size(), devicePixelRatioF(), QImage::Format_RGB32);
        image.fill(Qt::black);
        {
            CDC dc(&image);
            m_tab->DrawQuotePanel(dc, CRect(0, 0, width(), height()));
        }
        QPainter painter(this);
        painter.drawImage(0, 0, image);
    }

private:
    ControlTabAccount* m_tab;
};

// The overview list's cells, asked of the tab whenever the list shows them.
class OverviewModel : public QAbstractTableModel {
public:
    OverviewModel(ControlTabAccount* tab, int rows, QObject* parent)
        : QAbstractTableModel(parent), m_tab(tab), m_rows(rows)
    {
    }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        return ToQString(m_tab->OverviewText(index.row(), index.column()));
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal)
            return {};
        if (role == Qt::DisplayRole)
            return section == 0 ? QString("Field") : QString("Value");
        if (role == Qt::TextAlignmentRole)
            return static_cast<int>((section == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
        return {};
    }
    void Refresh()
    {
        if (m_rows > 0)
            emit dataChanged(index(0, 0), index(m_rows - 1, 1));
    }

private:
    ControlTabAccount* m_tab;
    int m_rows;
};

ControlTabAccount::ControlTabAccount(QWidget* parent) : QWidget(parent)
{
    m_mode = QRNApp::GetAppMode();
    CreateControls();
    FillLists();
    PrepareOverviewList();
    LayOutOrderGroup();
    LayOutTab();
    resize(Dlu(0, 0, 150, 261).size());
    m_local->setEnabled(false);
    m_local->hide();
}

ControlTabAccount::~ControlTabAccount() = default;

QWidget* ControlTabAccount::QuotePanel() const
{
    return m_quotePanel;
}

void ControlTabAccount::CreateControls()
{
    m_quotePanel = new QuotePanelView(this, this);
    m_quotePanel->setMinimumHeight(kMinQuotePanelHeight);

    m_orderGroup = new QGroupBox("Order Placement", this);
    m_buy = new QRadioButton("Buy", m_orderGroup);
    m_sell = new QRadioButton("Sell", m_orderGroup);
    m_qtyLabel = new QLabel("Qty.", m_orderGroup);
    m_quantity = new QLineEdit(m_orderGroup);
    m_quantity->setObjectName("quantity");
    m_quantity->setAlignment(Qt::AlignRight);
    m_typeLabel = new QLabel("Order Type", m_orderGroup);
    m_orderType = new QComboBox(m_orderGroup);
    m_orderType->setObjectName("orderType");
    m_rateLabel = new QLabel("Rate", m_orderGroup);
    m_rate = new QLineEdit(m_orderGroup);
    m_rate->setObjectName("rate");
    m_rate->setAlignment(Qt::AlignRight);
    m_local = new QCheckBox("Locally Held Order", m_orderGroup);
    m_trailing = new QCheckBox("Trailing Stop", m_orderGroup);
    m_trailKind = new QComboBox(m_orderGroup);
    m_trailKind->setObjectName("trailKind");
    m_trailAmount = new QLineEdit(m_orderGroup);
    m_trailAmount->setObjectName("trailAmount");
    m_trailAmount->setAlignment(Qt::AlignRight);
    m_confirm = new QPushButton("Confirm", m_orderGroup);

    m_overviewLabel = new QLabel("Account overview:", this);
    m_settings = new QPushButton("Account Settings...", this);
    m_settings->setObjectName("accountSettings");
    m_overview = new CExtendedListCtrl(this);
    m_overview->setObjectName("overview");

    // Only the user's own clicks, choices and typing reach the handlers.
    connect(m_buy, &QRadioButton::clicked, this, [this] { OnBuy(); });
    connect(m_sell, &QRadioButton::clicked, this, [this] { OnSell(); });
    connect(m_orderType, &QComboBox::activated, this, [this] { OnOrderTypeChange(); });
    connect(m_trailing, &QCheckBox::clicked, this, [this] { OnTrailingStop(); });
    connect(m_trailKind, &QComboBox::activated, this, [this] { OnTrailKindChange(); });
    connect(m_trailAmount, &QLineEdit::textEdited, this, [this] { OnTrailAmountChange(); });
    connect(m_confirm, &QPushButton::clicked, this, [this] { OnConfirm(); });
    connect(m_settings, &QPushButton::clicked, this, [this] { OnAccountSettings(); });
}

void ControlTabAccount::FillLists()
{
    struct Item {
        const char* text;
        int value;
    };
    static constexpr Item kStockTypes[] = {{"MIT", ORDER_MIT}, {"MOO", ORDER_MOO}, {"MOC", ORDER_MOC},
                                           {"Market", ORDER_MKT}, {"Limit", ORDER_LMT}, {"Stop", ORDER_STP}};
    static constexpr Item kForexTypes[] = {{"Market", ORDER_MKT}, {"Limit", ORDER_LMT}, {"Stop", ORDER_STP}};
    static constexpr Item kTrailKinds[] = {{"TDM Blue Light", TRAIL_BLUE_LIGHT}, {"Dollars Back", TRAIL_DOLLARS},
                                           {"Price Bars Back", TRAIL_BARS_BACK}, {"PSAR", TRAIL_PSAR},
                                           {"Zig Zag", TRAIL_ZIGZAG}};
    const bool forex = m_mode == 1;
    if (forex) {
        for (const Item& item : kForexTypes)
            m_orderType->addItem(item.text, item.value);
    } else {
        for (const Item& item : kStockTypes)
            m_orderType->addItem(item.text, item.value);
    }
    for (const Item& item : kTrailKinds)
        m_trailKind->addItem(item.text, item.value);
    if (forex)
        m_trailKind->addItem("Number of Pips Back", TRAIL_PIPS);
    m_orderType->setCurrentIndex(-1);
    m_trailKind->setCurrentIndex(-1);
}

void ControlTabAccount::PrepareOverviewList()
{
    m_overviewModel = new OverviewModel(this, OverviewRowCount(m_mode), this);
    m_overview->SetOwnerDataModel(m_overviewModel);
    m_overview->setSelectionMode(QAbstractItemView::SingleSelection);
    // The two columns share the list's width (OnSize): no sideways scrolling.
    m_overview->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_overview->setShowGrid(true);
    m_overview->setColumnWidth(0, kOverviewColumnWidth);
    m_overview->setColumnWidth(1, kOverviewColumnWidth);
    QFont bold = m_overview->horizontalHeader()->font();
    bold.setBold(true);
    m_overview->horizontalHeader()->setFont(bold);
}

void ControlTabAccount::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    OnSize(event->size().width(), event->size().height());
}

bool ControlTabAccount::event(QEvent* event)
{
    // A control that asks for another size lays the tab out again.
    if (event->type() == QEvent::LayoutRequest) {
        m_layout->invalidate();
        OnSize(width(), height());
        updateGeometry();
    }
    return QWidget::event(event);
}

// The order group's controls in a grid: every control gets at least the
// size its text asks for in the tab's font and style; the rate field, the
// trailing amount and Confirm/Place keep to the group's right edge.
void ControlTabAccount::LayOutOrderGroup()
{
    // The controls keep the group's inner margin and start under its title,
    // whatever of that the style's own frame already gives.
    const QMargins frame = m_orderGroup->contentsMargins();
    const int titleHeight = m_orderGroup->fontMetrics().height() + 2;
    auto* grid = new QGridLayout(m_orderGroup);
    grid->setContentsMargins(std::max(0, kGroupInset - frame.left()), std::max(0, titleHeight - frame.top()),
                             std::max(0, kGroupInset - frame.right()), std::max(0, kGap - frame.bottom()));
    grid->setHorizontalSpacing(kGap);
    grid->setVerticalSpacing(kLabelGap);
    grid->setColumnStretch(kRateColumn, 1);

    // Buy and Sell beside the names and the fields under them.
    auto* sides = new QVBoxLayout;
    sides->setSpacing(0);
    sides->addWidget(m_buy);
    sides->addWidget(m_sell);
    sides->addStretch(1);
    grid->addLayout(sides, kNameRow, kSideColumn, 2, 1);
    grid->addWidget(m_qtyLabel, kNameRow, kQuantityColumn);
    grid->addWidget(m_typeLabel, kNameRow, kTypeColumn);
    grid->addWidget(m_rateLabel, kNameRow, kRateColumn);
    // The quantity as wide as six digits, the rate taking the rest of the row.
    m_quantity->setFixedWidth(std::max(m_qtyLabel->sizeHint().width(), FieldWidth(m_quantity, "000000")));
    m_rate->setMinimumWidth(FieldWidth(m_rate, "00000.0000"));
    m_rate->setSizePolicy(QSizePolicy::Ignored, m_rate->sizePolicy().verticalPolicy());
    grid->addWidget(m_quantity, kFieldRow, kQuantityColumn);
    grid->addWidget(m_orderType, kFieldRow, kTypeColumn);
    grid->addWidget(m_rate, kFieldRow, kRateColumn);

    // The locally held box is never shown; it keeps the trailing box's place.
    grid->setRowMinimumHeight(kTrailingRow, m_trailing->sizeHint().height() + kGap);
    grid->addWidget(m_local, kTrailingRow, kSideColumn, 1, kColumnCount, Qt::AlignLeft | Qt::AlignBottom);
    grid->addWidget(m_trailing, kTrailingRow, kSideColumn, 1, kColumnCount, Qt::AlignLeft | Qt::AlignBottom);
    auto* trail = new QHBoxLayout;
    trail->setContentsMargins(kTrailIndent, 0, 0, 0);
    trail->setSpacing(kGap);
    m_trailAmount->setMinimumWidth(FieldWidth(m_trailAmount, "00000.00"));
    m_trailAmount->setSizePolicy(QSizePolicy::Ignored, m_trailAmount->sizePolicy().verticalPolicy());
    trail->addWidget(m_trailKind);
    trail->addWidget(m_trailAmount, 1);
    grid->addLayout(trail, kTrailKindRow, kSideColumn, 1, kColumnCount);

    m_confirm->setMinimumWidth(Dlu(0, 0, 50, 1).width());
    grid->setRowMinimumHeight(kConfirmRow, m_confirm->sizeHint().height() + kGap);
    grid->addWidget(m_confirm, kConfirmRow, kSideColumn, 1, kColumnCount, Qt::AlignRight | Qt::AlignBottom);
    m_orderGroup->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// The tab from top to bottom: the quote panel, which gives up height down to
// a floor when the pane is short, the order group, the overview's caption
// with the settings button, and the overview list, which takes the rest.
void ControlTabAccount::LayOutTab()
{
    m_layout = std::make_unique<QVBoxLayout>();
    m_layout->setContentsMargins(kEdge, 0, kEdge, kEdge);
    m_layout->setSpacing(kGap);
    m_layout->addWidget(m_quotePanel);

    auto* group = new QHBoxLayout;
    group->setContentsMargins(kGroupLeft, 0, kGroupRight, 0);
    group->addWidget(m_orderGroup);
    m_layout->addLayout(group);

    auto* overview = new QHBoxLayout;
    overview->setSpacing(kGap);
    overview->addWidget(m_overviewLabel);
    overview->addStretch(1);
    overview->addWidget(m_settings);
    m_layout->addLayout(overview);

    m_overview->setMinimumHeight(OverviewListFloor());
    m_layout->addWidget(m_overview, 1);
}

// The overview list's least height: its header and its first rows.
int ControlTabAccount::OverviewListFloor() const
{
    return m_overview->horizontalHeader()->sizeHint().height() +
           kOverviewRowsAtLeast * m_overview->verticalHeader()->defaultSectionSize() + 2 * m_overview->frameWidth() +
           2;
}

// The layout spans the pane, or, in a pane narrower than its least width,
// keeps that width (the quote panel alone follows the pane).
void ControlTabAccount::OnSize(int cx, int cy)
{
    if (!m_layout)
        return;
    m_overview->setMinimumHeight(OverviewListFloor());
    const int laidOut = std::max(cx, minimumSizeHint().width());
    m_layout->setGeometry(QRect(0, 0, laidOut, cy));
    if (laidOut > cx) {
        const QRect quote = m_quotePanel->geometry();
        m_quotePanel->resize(std::max(0, cx - 2 * kEdge), quote.height());
    }

    const int width = m_overview->width();
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const int half = (width - scrollBar) / 2;
    if (half > 115) {
        // The Field column is 110 pixels, or as wide as its longest name
        // while the values keep the larger part.
        const int field = std::clamp(OverviewFieldWidth(), kWideFieldColumn, std::max(kWideFieldColumn, half));
        m_overview->setColumnWidth(0, field);
        m_overview->setColumnWidth(1, width - field - 5 - scrollBar);
    } else {
        m_overview->setColumnWidth(0, half - 3);
        m_overview->setColumnWidth(1, half);
    }
}

int ControlTabAccount::OverviewFieldWidth() const
{
    const QRNApp* app = QRNApp::Get();
    const bool viaKDS = app && app->m_bStocksViaKDS;
    const QFontMetrics metrics(m_overview->font());
    int widest = 0;
    for (int row = 0; row < OverviewRowCount(m_mode); ++row)
        widest = std::max(widest, metrics.horizontalAdvance(ToQString(OverviewFieldText(m_mode, viaKDS, row))));
    return widest + 2 * kFieldPadding;
}

QSize ControlTabAccount::minimumSizeHint() const
{
    if (!m_layout)
        return QWidget::minimumSizeHint();
    const QSize least = m_layout->minimumSize();
    return QSize(std::max(kMinLayoutWidth, least.width()), least.height());
}

bool ControlTabAccount::ActiveBook(Book& book, bool needAccount)
{
    book.doc = GetSafeActiveDocument();
    if (!book.doc)
        return false;
    book.chart = book.doc->GetActiveChart();
    if (!book.chart)
        return false;
    book.account = book.doc->GetAccount();
    if (needAccount && !book.account)
        return false;
    book.symbol = book.chart->GetSymbolCopy();
    book.playTo = book.doc->GetPlayToDate().NewYork();
    book.simulationTime = book.doc->GetSimulationTime().NewYork();
    book.digits = book.chart->GetPriceDigits();
    return true;
}

MarketPricePair ControlTabAccount::MarketPrices(const CChart& chart, double close)
{
    MarketTerms terms;
    terms.forex = QRNApp::GetAppMode() == 1;
    if (terms.forex) {
        const QRNApp* app = QRNApp::Get();
        terms.spreadPips = app ? app->GetPipSpread(chart.GetSymbolCopy()) : 0;
        terms.pipDigits = chart.GetPipDigits();
        terms.display = chart.Prefs().VAL_CHART_FXDISP_AS;
    }
    return ComputeMarketPricePair(close, terms);
}

void ControlTabAccount::UpdateQuotes(int /*chartId*/) {}

void ControlTabAccount::OnAccountSettings()
{
    QRNDoc* doc = GetSafeActiveDocument();
    Account* account = doc ? doc->GetAccount() : nullptr;
    if (!account)
        return;
    if (!EditAccountSettings(*account, window()))
        return;
    // The margin terms change what the positions hold and borrow.
    account->Update(doc->GetSimulationTime().NewYork(), 1);
    doc->UpdateAllViews(nullptr, HINT_ACCOUNT_CHANGED, nullptr);
}

void ControlTabAccount::InvalidatePanels()
{
    m_quotePanel->update();
    m_overviewModel->Refresh();
    m_overview->viewport()->update();
    // The order panel follows the account's selection (an order filled or
    // deleted, another picked) and the active chart, so that the button's
    // caption and the fields always show what the button acts on.
    Book book;
    if (m_shown.valid && ShownDocument() && ActiveBook(book, true) && !ShowsSelectionOf(book)) {
        RefreshOrderPanel();
        return;
    }
    FollowOfferedRate();
}

void ControlTabAccount::OnSelectionChanged()
{
    m_overviewModel->Refresh();
    m_overview->viewport()->update();
    m_quotePanel->update();
    RefreshOrderPanel();
}

std::string ControlTabAccount::OverviewText(int row, int column) const
{
    const QRNApp* app = QRNApp::Get();
    const bool viaKDS = app && app->m_bStocksViaKDS;
    if (column == 0)
        return OverviewFieldText(m_mode, viaKDS, row);
    if (column != 1)
        return {};
    QRNDoc* doc = ShownDocument();
    if (m_mode == 1) {
        const std::string title = doc ? DocumentTitle(*doc) : std::string();
        const Account* account = doc ? doc->GetAccount() : nullptr;
        ForexOverviewFigures figures;
        if (account) {
            const AccountStatistics& stats = account->GetStatistics();
            figures = {stats.cashBalance, stats.usedMargin, stats.openForexProfit};
        }
        return ForexOverviewValue(row, doc ? &title : nullptr, account ? &figures : nullptr);
    }
    const std::shared_ptr<CChart> chart = doc ? doc->GetActiveChart() : nullptr;
    if (!chart)
        return {};
    StockOverviewSource source;
    source.security = chart->GetSecurity();
    source.symbol = chart->GetSymbolCopy();
    source.securityName = chart->GetSecurityNameCopy();
    source.exchange = chart->GetExchange();
    source.marketOpen = chart->GetMarketOpenTime();
    source.marketClose = chart->GetMarketCloseTime();
    return StockOverviewValue(row, viaKDS, source);
}

void ControlTabAccount::DrawQuotePanel(CDC& dc, const CRect& item)
{
    QRNDoc* doc = ShownDocument();
    const std::shared_ptr<CChart> chart = doc ? doc->GetActiveChart() : nullptr;
    if (!chart)
        return;
    QuotePanelData data;
    data.symbol = chart->GetSymbolCopy();
    data.priceDigits = chart->GetPriceDigits();
    // In playback the panel stands at the book's clock, as the chart and the
    // fills do; following the live data it shows the latest quotes.
    if (doc->GetPlaybackCommand() != kPlaybackAutofollow) {
        std::vector<TimedPrice> quotes;
        {
            const auto ticks = chart->Ticks();
            for (const TickRecord& tick : ticks)
                quotes.push_back({tick.time, tick.price});
        }
        // Without quotes the closes up to the clock stand in for them, and the
        // change is always the bar's at the clock.
        std::vector<TimedPrice> closes;
        {
            const auto bars = chart->Bars();
            closes.reserve(bars->size());
            for (const PriceBar& bar : bars)
                closes.push_back({bar.GetDate(), bar.GetCloseValue()});
        }
        // The quotes and bars keep the exchange's clock.
        SelectPlaybackQuotes(quotes, closes, chart->ExchangeTimeOf(doc->GetSimulationTime()).Local(), data);
        PaintQuotePanel(dc, item, data);
        return;
    }
    {
        const auto ticks = chart->Ticks();
        const std::size_t count = std::min(ticks->size(), CChart::kMaxTicks);
        for (auto it = ticks->end() - static_cast<std::ptrdiff_t>(count); it != ticks->end(); ++it)
            data.prices.push_back(it->price);
    }
    if (!data.prices.empty())
        chart->GetCurrentAndPriorClose(data.change, data.percentChange);
    PaintQuotePanel(dc, item, data);
}
