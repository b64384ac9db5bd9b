/*
 * Builds the account tab: a quote panel, an order form and an overview list, created at fixed
 * dialog-unit positions and stretched when the tab is resized. The panel and the list keep no
 * figures of their own; QuotePanelView and OverviewModel call back into DrawQuotePanel and
 * OverviewText, which read the active document each time. Refreshing therefore means only asking
 * for a repaint. The application mode, read once at construction, decides between the forex and
 * the stock form of the lists, and mode 1 is forex.
 */
#include "account/ui/panel/ControlTabAccount.h"

#include "account/Account.h"
#include "account/AccountOrder.h"
#include "account/ui/panel/AccountOverview.h"
#include "account/ui/panel/ControlTabAccountBook.h"
#include "account/ui/panel/QuotePanelPainter.h"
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

// Converts both edges and takes the size as their difference, so rectangles that meet in dialog
// units also meet in pixels. For x 19 and width 87, MulDiv rounds 28.5 to 29 and the right edge is
// 159, giving 130 pixels, where the width converted alone would give 131.
QRect Dlu(int x, int y, int width, int height)
{
    const int left = MulDiv(x, kBaseUnitX, 4);
    const int top = MulDiv(y, kBaseUnitY, 8);
    return QRect(left, top, MulDiv(x + width, kBaseUnitX, 4) - left, MulDiv(y + height, kBaseUnitY, 8) - top);
}

// Places a control at edges in the GDI sense (right and bottom exclusive).
void SetEdges(QWidget* w, int left, int top, int right, int bottom)
{
    // Edges that cross give a size of 0, not a negative one.
    w->setGeometry(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

// Equal to the tab's initial width: 150 dialog units * 6 / 4 = 225 pixels.
constexpr int kMinLayoutWidth = 225;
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
    // The cast gives null both without an active host and for a host that is not a QRNDoc, so
    // callers must test the result.
    return dynamic_cast<QRNDoc*>(ChartHost::Active());
}

} // namespace

// The quote panel: painted by the tab on a back buffer of its size.
class QuotePanelView : public QWidget {
public:
    QuotePanelView(ControlTabAccount* tab, QWidget* parent) : QWidget(parent), m_tab(tab)
    {
        setObjectName("quotePanel");
        // Tells Qt not to erase the background first. This holds because paintEvent covers the
        // whole widget with its image.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QImage image(size(), QImage::Format_RGB32);
        // A new QImage has undefined pixels, and DrawQuotePanel draws nothing without a chart; the
        // panel is then plain black.
        image.fill(Qt::black);
        {
            // The inner block destroys the device context before the image is copied to the
            // widget.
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
    // Qt expects a table model to report no children under a valid cell, hence 0 there and in
    // columnCount.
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
    // Announces every cell as changed so that views fetch the texts again. With no rows there is
    // no valid last index to announce.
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
    // Must come first: FillLists and PrepareOverviewList both choose by the mode.
    m_mode = QRNApp::GetAppMode();
    // The tab is not visible yet, so Qt holds the resize event back until it is shown, when OnSize
    // finds the controls already made.
    resize(Dlu(0, 0, 150, 261).size());
    CreateControls();
    FillLists();
    PrepareOverviewList();
    m_local->setEnabled(false);
    m_local->hide();
}

// The controls and the overview model have this widget as their parent, so Qt deletes them with
// it.
ControlTabAccount::~ControlTabAccount() = default;

QWidget* ControlTabAccount::QuotePanel() const
{
    return m_quotePanel;
}

void ControlTabAccount::CreateControls()
{
    m_quotePanel = new QuotePanelView(this, this);
    m_quotePanel->setGeometry(Dlu(0, 0, 150, 82));

    // A sibling of the controls it frames, not their parent. Being created before them, it lies
    // beneath them; created later it would cover them.
    m_orderGroup = new QGroupBox("Order Placement", this);
    m_orderGroup->setGeometry(Dlu(3, 83, 147, 86));

    // Buy and Sell exclude each other because they share a parent, which Qt's radio buttons use as
    // their group.
    m_buy = new QRadioButton("Buy", this);
    m_buy->setGeometry(Dlu(6, 99, 28, 10));
    m_sell = new QRadioButton("Sell", this);
    m_sell->setGeometry(Dlu(6, 109, 27, 10));

    // Only the position comes from dialog units; the size follows the text.
    auto label = [this](const char* text, int x, int y) {
        auto* l = new QLabel(text, this);
        l->move(Dlu(x, y, 1, 1).topLeft());
        l->adjustSize();
        return l;
    };
    label("Qty.", 42, 92);
    m_quantity = new QLineEdit(this);
    m_quantity->setObjectName("quantity");
    m_quantity->setAlignment(Qt::AlignRight);
    m_quantity->setGeometry(Dlu(35, 103, 28, 12));

    label("Order Type", 65, 92);
    m_orderType = new QComboBox(this);
    m_orderType->setObjectName("orderType");
    m_orderType->setGeometry(Dlu(64, 103, 43, 12));

    label("Rate", 114, 92);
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
    m_overview = new CExtendedListCtrl(this);
    m_overview->setObjectName("overview");
    m_overview->setGeometry(Dlu(0, 188, 150, 72));

    // Only the user's own clicks, choices and typing reach the handlers.
    connect(m_buy, &QRadioButton::clicked, this, [this] { OnBuy(); });
    // Qt does not emit clicked, activated or textEdited when code calls setChecked,
    // setCurrentIndex or setText, so the controls can be set from code without running these
    // handlers.
    connect(m_sell, &QRadioButton::clicked, this, [this] { OnSell(); });
    connect(m_orderType, &QComboBox::activated, this, [this] { OnOrderTypeChange(); });
    connect(m_trailing, &QCheckBox::clicked, this, [this] { OnTrailingStop(); });
    connect(m_trailKind, &QComboBox::activated, this, [this] { OnTrailKindChange(); });
    connect(m_trailAmount, &QLineEdit::textEdited, this, [this] { OnTrailAmountChange(); });
    connect(m_confirm, &QPushButton::clicked, this, [this] { OnConfirm(); });
}

// Each entry carries its code as item data, because its index depends on the mode: Market is at
// index 3 for stocks and 0 for forex. Read the data, not the index.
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
    // Added last, so the other kinds keep the same index in both modes.
    if (forex)
        m_trailKind->addItem("Number of Pips Back", TRAIL_PIPS);
    // Qt selects the first item added to an empty combo box; -1 clears that, so both lists start
    // without a choice.
    m_orderType->setCurrentIndex(-1);
    m_trailKind->setCurrentIndex(-1);
}

void ControlTabAccount::PrepareOverviewList()
{
    m_overviewModel = new OverviewModel(this, OverviewRowCount(m_mode), this);
    // Column widths can be set only on columns that exist, so the model is handed over before
    // them.
    m_overview->SetOwnerDataModel(m_overviewModel);
    m_overview->setSelectionMode(QAbstractItemView::SingleSelection);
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

void ControlTabAccount::OnSize(int cx, int cy)
{
    const QRect quote = m_quotePanel->geometry();
    // Placed before cx is raised, so the quote panel follows the tab's real width even when that
    // is below the minimum.
    SetEdges(m_quotePanel, 2, quote.top(), cx - 2, quote.top() + quote.height());
    // In a narrower tab the group and the list keep this width and are cut off at the right.
    cx = std::max(cx, kMinLayoutWidth);
    const QRect group = m_orderGroup->geometry();
    SetEdges(m_orderGroup, group.left(), group.top(), cx - 4, group.top() + group.height());
    const int listTop = m_overview->geometry().top();
    // The top stays fixed and the list takes the remaining height, down to 0 when the tab ends
    // above it.
    SetEdges(m_overview, 2, listTop, cx - 2, cy - 2);

    const int width = m_overview->width();
    // Room for the scroll bar is set aside whether or not it is showing, so its appearance does
    // not force a horizontal one.
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const int half = (width - scrollBar) / 2;
    // With a 16-pixel scroll bar, a list 300 wide has half = 142 and gets columns of 110 and 169;
    // one 221 wide has half = 102 and gets 99 and 102. Each leaves a few pixels spare.
    if (half > 115) {
        m_overview->setColumnWidth(0, kWideFieldColumn);
        m_overview->setColumnWidth(1, width - 115 - scrollBar);
    } else {
        m_overview->setColumnWidth(0, half - 3);
        m_overview->setColumnWidth(1, half);
    }
}

// Fills the book step by step and returns false at the first piece lacking, which may leave
// earlier fields set. When needAccount is false, success does not promise an account: the caller
// must test it.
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

// Only forex fills in the spread, pip digits and display preference; for stocks the terms keep
// their defaults.
MarketPricePair ControlTabAccount::MarketPrices(const CChart& chart, double close)
{
    MarketTerms terms;
    terms.forex = QRNApp::GetAppMode() == 1;
    if (terms.forex) {
        const QRNApp* app = QRNApp::Get();
        // Without an application object the spread is taken as 0 pips.
        terms.spreadPips = app ? app->GetPipSpread(chart.GetSymbolCopy()) : 0;
        terms.pipDigits = chart.GetPipDigits();
        terms.display = chart.Prefs().VAL_CHART_FXDISP_AS;
    }
    return ComputeMarketPricePair(close, terms);
}

void ControlTabAccount::UpdateQuotes(int /*chartId*/) {}

// Schedules painting and returns; the new values are read when Qt paints. Calls made before that
// are merged into one paint.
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
    // Field names need no document, so the first column is filled even when no book is open.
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
        // The two null pointers tell different cases apart: no title means no book, no figures
        // means a book without an account. Both point at locals, valid only for this call.
        return ForexOverviewValue(row, doc ? &title : nullptr, account ? &figures : nullptr);
    }
    // The shared pointer keeps the chart alive while its fields are copied below.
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

// Runs within the panel's paint event. An early return leaves the black background as the whole
// picture.
void ControlTabAccount::DrawQuotePanel(CDC& dc, const CRect& item)
{
    QRNDoc* doc = ShownDocument();
    const std::shared_ptr<CChart> chart = doc ? doc->GetActiveChart() : nullptr;
    if (!chart)
        return;
    QuotePanelData data;
    data.symbol = chart->GetSymbolCopy();
    data.priceDigits = chart->GetPriceDigits();
    {
        // The block releases the ticks before the chart is asked for its closes.
        const auto ticks = chart->Ticks();
        const std::size_t count = std::min(ticks->size(), CChart::kMaxTicks);
        // Starts count entries before the end, so the last ones are kept in their stored order: of
        // 10 ticks with a limit of 3, indexes 7, 8 and 9.
        for (auto it = ticks->end() - static_cast<std::ptrdiff_t>(count); it != ticks->end(); ++it)
            data.prices.push_back(it->price);
    }
    // With no ticks the change figures keep their defaults.
    if (!data.prices.empty())
        chart->GetCurrentAndPriorClose(data.change, data.percentChange);
    PaintQuotePanel(dc, item, data);
}
