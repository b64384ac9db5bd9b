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
#include "platform/gdi/DC.h"
#include "shell/QRN.h"
#include "shell/QRNDoc.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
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

// Places a control at edges in the GDI sense (right and bottom exclusive).
void SetEdges(QWidget* w, int left, int top, int right, int bottom)
{
    w->setGeometry(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

constexpr int kMinLayoutWidth = 225;
// Pixels of the fitted layout: the tab's edge, the space between controls,
// the order group's inner margin, the indent of the trailing kind under its
// box, a field's frame and padding on each side, the quote panel's least
// height and the overview rows the list shows at least.
constexpr int kEdge = 2;
constexpr int kGap = 4;
constexpr int kGroupInset = 6;
constexpr int kTrailIndent = 20;
constexpr int kFieldPadding = 6;
constexpr int kMinQuotePanelHeight = 90;
constexpr int kOverviewRowsAtLeast = 6;
constexpr int kOverviewColumnWidth = 100;
constexpr int kWideFieldColumn = 110;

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

protected:
    void paintEvent(QPaintEvent*) override
    {
        QImage image(size(), QImage::Format_RGB32);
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
    resize(Dlu(0, 0, 150, 261).size());
    CreateControls();
    FillLists();
    PrepareOverviewList();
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
    m_quotePanel->setGeometry(Dlu(0, 0, 150, 82));

    m_orderGroup = new QGroupBox("Order Placement", this);
    m_orderGroup->setGeometry(Dlu(3, 83, 147, 86));

    m_buy = new QRadioButton("Buy", this);
    m_buy->setGeometry(Dlu(6, 99, 28, 10));
    m_sell = new QRadioButton("Sell", this);
    m_sell->setGeometry(Dlu(6, 109, 27, 10));

    auto label = [this](const char* text, int x, int y) {
        auto* l = new QLabel(text, this);
        l->move(Dlu(x, y, 1, 1).topLeft());
        l->adjustSize();
        return l;
    };
    m_qtyLabel = label("Qty.", 42, 92);
    m_quantity = new QLineEdit(this);
    m_quantity->setObjectName("quantity");
    m_quantity->setAlignment(Qt::AlignRight);
    m_quantity->setGeometry(Dlu(35, 103, 28, 12));

    m_typeLabel = label("Order Type", 65, 92);
    m_orderType = new QComboBox(this);
    m_orderType->setObjectName("orderType");
    m_orderType->setGeometry(Dlu(64, 103, 43, 12));

    m_rateLabel = label("Rate", 114, 92);
    m_rate = new QLineEdit(this);
    m_rate->setObjectName("rate");
    m_rate->setAlignment(Qt::AlignRight);
    m_rate->setGeometry(Dlu(108, 103, 32, 12));

    m_local = new QCheckBox("Locally Held Order", this);
    m_local->setGeometry(Dlu(6, 118, 132, 11));
    m_trailing = new QCheckBox("Trailing Stop", this);
    m_trailing->setGeometry(Dlu(6, 128, 55, 10));
    m_trailKind = new QComboBox(this);
    m_trailKind->setObjectName("trailKind");
    m_trailKind->setGeometry(Dlu(19, 138, 87, 12));
    m_trailAmount = new QLineEdit(this);
    m_trailAmount->setObjectName("trailAmount");
    m_trailAmount->setAlignment(Qt::AlignRight);
    m_trailAmount->setGeometry(Dlu(109, 138, 32, 12));

    m_confirm = new QPushButton("Confirm", this);
    m_confirm->setGeometry(Dlu(92, 153, 50, 14));

    m_overviewLabel = label("Account overview:", 0, 174);
    m_settings = new QPushButton("Account Settings...", this);
    m_settings->setObjectName("accountSettings");
    m_settings->adjustSize();
    m_settings->move(Dlu(150, 172, 1, 1).left() - m_settings->width(), Dlu(0, 172, 1, 1).top());
    m_overview = new CExtendedListCtrl(this);
    m_overview->setObjectName("overview");
    m_overview->setGeometry(Dlu(0, 188, 150, 72));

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

// Every control gets at least the size its text asks for in the tab's font
// and style; the quote panel gives up height down to a floor, and the
// overview list takes the rest of the tab.
void ControlTabAccount::OnSize(int cx, int cy)
{
    const int paneWidth = cx;
    cx = std::max({cx, kMinLayoutWidth, OrderGroupWidth() + 2 * kEdge});
    const int rowHeight = OverviewRowHeight();
    const int groupHeight = OrderGroupHeight();
    const int listFloor = OverviewListFloor();
    const int quoteHeight =
        std::clamp(cy - kEdge - groupHeight - rowHeight - listFloor - 3 * kGap, kMinQuotePanelHeight,
                   Dlu(0, 0, 1, 82).height());
    SetEdges(m_quotePanel, 2, 0, paneWidth - 2, quoteHeight);

    const int groupTop = quoteHeight + kGap;
    LayOutOrderGroup(groupTop, cx);

    const int rowTop = groupTop + groupHeight + kGap;
    const QSize labelSize = m_overviewLabel->sizeHint();
    m_overviewLabel->setGeometry(2, rowTop + (rowHeight - labelSize.height()) / 2, labelSize.width(),
                                 labelSize.height());
    const QSize buttonSize = m_settings->sizeHint();
    m_settings->setGeometry(cx - 2 - buttonSize.width(), rowTop, buttonSize.width(), rowHeight);

    const int listTop = rowTop + rowHeight + kGap;
    SetEdges(m_overview, 2, listTop, cx - 2, std::max(cy - 2, listTop + listFloor));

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

namespace {

// A field wide enough for the sample text in its font, with its frame.
int FieldWidth(const QLineEdit* field, const char* sample)
{
    return field->fontMetrics().horizontalAdvance(QString::fromLatin1(sample)) + 2 * kFieldPadding;
}

} // namespace

int ControlTabAccount::OrderGroupWidth() const
{
    const int side = std::max(m_buy->sizeHint().width(), m_sell->sizeHint().width());
    const int qty = std::max(m_qtyLabel->sizeHint().width(), FieldWidth(m_quantity, "000000"));
    const int type = std::max(m_typeLabel->sizeHint().width(), m_orderType->sizeHint().width());
    const int rate = std::max(m_rateLabel->sizeHint().width(), FieldWidth(m_rate, "00000.0000"));
    const int fields = 2 * kGroupInset + side + qty + type + rate + 3 * kGap;
    const int trail = 2 * kGroupInset + kTrailIndent + m_trailKind->sizeHint().width() + kGap +
                      FieldWidth(m_trailAmount, "00000.00");
    const int title = m_orderGroup->fontMetrics().horizontalAdvance(m_orderGroup->title()) + 4 * kGroupInset;
    return std::max({fields, trail, title, m_trailing->sizeHint().width() + 2 * kGroupInset});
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

int ControlTabAccount::OrderGroupHeight() const
{
    const int titleHeight = m_orderGroup->fontMetrics().height() + 2;
    const int labelHeight = m_qtyLabel->sizeHint().height();
    const int fieldHeight = std::max({m_quantity->sizeHint().height(), m_orderType->sizeHint().height(),
                                      m_rate->sizeHint().height()});
    const int sides = m_buy->sizeHint().height() + m_sell->sizeHint().height();
    const int kindHeight = std::max(m_trailKind->sizeHint().height(), m_trailAmount->sizeHint().height());
    return titleHeight + std::max(labelHeight + 1 + fieldHeight, sides) + kGap + m_trailing->sizeHint().height() + 1 +
           kindHeight + kGap + m_confirm->sizeHint().height() + kGap;
}

int ControlTabAccount::OverviewRowHeight() const
{
    return std::max(m_overviewLabel->sizeHint().height(), m_settings->sizeHint().height());
}

int ControlTabAccount::OverviewListFloor() const
{
    return m_overview->horizontalHeader()->sizeHint().height() +
           kOverviewRowsAtLeast * m_overview->verticalHeader()->defaultSectionSize() + 2 * m_overview->frameWidth() +
           2;
}

QSize ControlTabAccount::minimumSizeHint() const
{
    return QSize(std::max(kMinLayoutWidth, OrderGroupWidth() + 2 * kEdge),
                 kMinQuotePanelHeight + OrderGroupHeight() + OverviewRowHeight() + OverviewListFloor() + 3 * kGap +
                     2);
}

int ControlTabAccount::LayOutOrderGroup(int top, int width)
{
    const int left = 3;
    const int right = width - 4;
    const int inner = left + kGroupInset;
    const int titleHeight = m_orderGroup->fontMetrics().height() + 2;
    int y = top + titleHeight;

    // Column labels over the fields; Buy and Sell beside them.
    const int labelHeight = m_qtyLabel->sizeHint().height();
    const int fieldHeight = std::max({m_quantity->sizeHint().height(), m_orderType->sizeHint().height(),
                                      m_rate->sizeHint().height()});
    const int side = std::max(m_buy->sizeHint().width(), m_sell->sizeHint().width());
    const int qty = std::max(m_qtyLabel->sizeHint().width(), FieldWidth(m_quantity, "000000"));
    const int type = std::max(m_typeLabel->sizeHint().width(), m_orderType->sizeHint().width());
    const int qtyLeft = inner + side + kGap;
    const int typeLeft = qtyLeft + qty + kGap;
    const int rateLeft = typeLeft + type + kGap;
    const int rateRight = std::max(right - kGroupInset, rateLeft + FieldWidth(m_rate, "00000.0000"));
    m_qtyLabel->setGeometry(qtyLeft, y, m_qtyLabel->sizeHint().width(), labelHeight);
    m_typeLabel->setGeometry(typeLeft, y, m_typeLabel->sizeHint().width(), labelHeight);
    m_rateLabel->setGeometry(rateLeft, y, m_rateLabel->sizeHint().width(), labelHeight);
    const int fieldTop = y + labelHeight + 1;
    m_quantity->setGeometry(qtyLeft, fieldTop, qty, fieldHeight);
    m_orderType->setGeometry(typeLeft, fieldTop, type, fieldHeight);
    m_rate->setGeometry(rateLeft, fieldTop, rateRight - rateLeft, fieldHeight);
    const int buyHeight = m_buy->sizeHint().height();
    m_buy->setGeometry(inner, y, side, buyHeight);
    m_sell->setGeometry(inner, y + buyHeight, side, m_sell->sizeHint().height());
    y = std::max(fieldTop + fieldHeight, m_sell->geometry().bottom() + 1) + kGap;

    // The locally held box is never shown; it keeps the trailing box's place.
    m_local->setGeometry(inner, y, m_local->sizeHint().width(), m_local->sizeHint().height());
    m_trailing->setGeometry(inner, y, m_trailing->sizeHint().width(), m_trailing->sizeHint().height());
    y += m_trailing->sizeHint().height() + 1;
    const int kindHeight = std::max(m_trailKind->sizeHint().height(), m_trailAmount->sizeHint().height());
    const int kindLeft = inner + kTrailIndent;
    const int kindWidth = m_trailKind->sizeHint().width();
    m_trailKind->setGeometry(kindLeft, y, kindWidth, kindHeight);
    const int amountLeft = kindLeft + kindWidth + kGap;
    m_trailAmount->setGeometry(amountLeft, y, std::max(rateRight, amountLeft + FieldWidth(m_trailAmount, "00000.00")) -
                                                  amountLeft, kindHeight);
    y += kindHeight + kGap;

    const QSize confirm = m_confirm->sizeHint().expandedTo(QSize(Dlu(0, 0, 50, 1).width(), 0));
    m_confirm->setGeometry(rateRight - confirm.width(), y, confirm.width(), confirm.height());
    y += confirm.height() + kGap;
    SetEdges(m_orderGroup, left, top, right, y);
    return y - top;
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
    book.playTo = book.doc->GetPlayToDate();
    book.simulationTime = book.doc->GetSimulationTime();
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
    doc->SetModifiedFlag(true);
    // The margin terms change what the positions hold and borrow.
    account->Update(doc->GetSimulationTime(), 1);
    doc->UpdateAllViews(nullptr, HINT_ACCOUNT_CHANGED, nullptr);
}

void ControlTabAccount::InvalidatePanels()
{
    m_quotePanel->update();
    m_overviewModel->Refresh();
    m_overview->viewport()->update();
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
        SelectPlaybackQuotes(quotes, closes, doc->GetSimulationTime(), data);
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
