/*
 * Shows the document's charts as a sortable list, below a box for symbols to open and three
 * buttons that switch the time frame of all charts. The model keeps chart ids in display order and
 * asks the document for a cell's contents when the view wants them, so a refresh replaces ids and
 * repaints. User actions change the document and then tell the other views through its update
 * hints. Two flags guard against feedback: m_selecting mutes the selection handler while code
 * moves the highlight, and m_switching holds back width saving and button updates while code sets
 * widths or switches time frames.
 */
#include "shell_ui/panel/ControlTabCharts.h"

#include "account/Account.h"
#include "chart/Chart.h"
#include "chart/ChartHost.h"
#include "controls/CListCtrlEX.h"
#include "controls/ColumnSharing.h"
#include "controls/HeaderFit.h"
#include "foundation/Log.h"
#include "foundation/PreferenceStore.h"
#include "platform/core/ClassicNumbers.h"
#include "platform/framework/DisplayMetrics.h"
#include "platform/framework/Services.h"
#include "platform/framework/TextCodec.h"
#include "platform/framework/WinMessages.h"
#include "shell/QRN.h"
#include "shell/QRNDoc.h"
#include "shell_ui/panel/ChartList.h"
#include "shell_ui/panel/SymbolDropBox.h"
#include "shell_ui/panel/TrendCellDelegate.h"
#include "studies/IndSettings.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>

namespace {

// The length of the stored width array. InitColumns writes this many entries into the widths it
// built from the stock columns, so that table must not have fewer.
constexpr int kStockColumnCount = 7;
// Room a cell's text needs besides its own width: the view's margins on
// both sides of the icon and of the text.
constexpr int kCellMargins = 12;
constexpr const char* kWidthsKey = "CHARTS_TAB_LIST_COLUMN_WIDTHS";
// Also the size of the array in SaveLeadingWidths, so it must stay the larger of the two leading
// counts.
constexpr int kStockLeadingColumns = 4;
constexpr int kForexLeadingColumns = 3;
constexpr const char* kStockLeadingWidthsKey = "VAL_CHARTLIST_WIDTHS_SIMULATOR";
constexpr const char* kForexLeadingWidthsKey = "VAL_CHARTLIST_WIDTHS_FXCM";

// The list's icons: 0 and 1 in or out of the grid, 2 and 3 change up and
// down, 4 to 7 the position by side and open profit.
QPixmap ListIcon(int index)
{
    QPixmap picture(16, 15);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    const QColor green(0, 160, 0);
    const QColor red(200, 0, 0);
    switch (index) {
    case 0:
    case 1:
        p.fillRect(0, 0, 16, 15, index == 0 ? Qt::black : QColor(160, 160, 160));
        p.fillRect(3, 7, 2, 6, green);
        p.fillRect(7, 4, 2, 9, green);
        p.fillRect(11, 2, 2, 11, green);
        break;
    case 2:
    case 3: {
        p.setBrush(index == 2 ? green : red);
        p.setPen(Qt::NoPen);
        const QPolygon up({QPoint(8, 1), QPoint(14, 8), QPoint(2, 8)});
        const QPolygon down({QPoint(8, 14), QPoint(14, 7), QPoint(2, 7)});
        p.drawPolygon(index == 2 ? up : down);
        p.fillRect(6, index == 2 ? 8 : 1, 4, 6, index == 2 ? green : red);
        break;
    }
    // Indexes 6 and 7 are losses, 5 and 7 the short side: 5 draws a green falling line, 6 a red
    // rising one.
    default: {
        const bool loss = index >= 6;
        const bool shortSide = index == 5 || index == 7;
        p.setPen(QPen(loss ? red : green, 2));
        if (shortSide)
            p.drawLine(2, 3, 13, 12);
        else
            p.drawLine(2, 12, 13, 3);
        break;
    }
    }
    return picture;
}

// Chooses by the sign of the quantity and of the open profit, both taken at the play-to date; -1
// means no icon, for no account or no position. A profit of exactly zero counts as a gain: long
// 100 at 0.0 gives 4, short 100 at -5.0 gives 7.
int PositionIcon(const QRNDoc& doc, const CChart& chart)
{
    const Account* account = doc.GetAccount();
    if (!account)
        return -1;
    const std::string symbol = chart.GetSymbolCopy();
    const int q = account->GetPositionQuantity(symbol, doc.GetPlayToDate().NewYork());
    if (q == 0)
        return -1;
    const double profit = account->GetSymbolOpenProfit(symbol, doc.GetPlayToDate().NewYork());
    if (q >= 1)
        return profit >= 0.0 ? 4 : 6;
    return profit >= 0.0 ? 5 : 7;
}

// The list's columns by the data mode: 1 forex, 0 stocks.
int ListMode()
{
    return QRNApp::GetAppMode() == 1 ? 1 : 0;
}

int ChangeIcon(double value)
{
    return value > 0.0 ? 2 : (value < 0.0 ? 3 : -1);
}

} // namespace

// ---- ChartListModel ----------------------------------------------------------

void ChartListModel::SetMode(int mode)
{
    // A full reset, because the number of columns and their captions depend on the mode. The rows
    // stay as they are and are shown under the new columns. A mode other than 1 counts as stocks.
    beginResetModel();
    m_mode = mode == 1 ? 1 : 0;
    endResetModel();
}

// Tells the view only about the count, as rows added or removed at the end, and then reports all
// cells changed: going from 5 ids to 3 removes rows 3 and 4. The view's selection therefore stays
// on a row number, not on a chart, and ShowSorted has to move it when the order changes.
void ChartListModel::SetRows(std::vector<int> rows)
{
    // Rows come and go at the end, so the header keeps its column widths.
    const int before = static_cast<int>(m_rows.size());
    const int after = static_cast<int>(rows.size());
    if (after > before) {
        beginInsertRows(QModelIndex(), before, after - 1);
        m_rows = std::move(rows);
        endInsertRows();
    } else if (after < before) {
        beginRemoveRows(QModelIndex(), after, before - 1);
        m_rows = std::move(rows);
        endRemoveRows();
    } else {
        m_rows = std::move(rows);
    }
    if (!m_rows.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int ChartListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int ChartListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(panel::ChartListColumns(m_mode).size());
}

QVariant ChartListModel::data(const QModelIndex& index, int role) const
{
    if (!m_doc || !index.isValid() || index.row() >= rowCount())
        return {};
    // The id is looked up anew for each request, so the model keeps no chart alive; an id for
    // which the document gives no chart shows blank cells.
    const std::shared_ptr<CChart> chart = m_doc->GetChart(m_rows[static_cast<std::size_t>(index.row())]);
    if (!chart)
        return {};
    const int column = index.column();
    if (role == Qt::DisplayRole)
        return ToQString(panel::ChartCellText(*m_doc, *chart, m_mode, column));
    // A Trend cell too narrow for its word shows the star alone: its tip
    // names the trend.
    if (role == Qt::ToolTipRole && m_mode == 0 && column == panel::STOCK_TREND) {
        const QString trend = ToQString(panel::ChartCellText(*m_doc, *chart, m_mode, column));
        return trend.isEmpty() ? QVariant() : QVariant(trend);
    }
    if (role == panel::kTrendRole && m_mode == 0 && column == panel::STOCK_TREND) {
        // No trend, no glyph.
        const int trend = panel::ChartTrend(*m_doc, *chart);
        return trend == panel::kNoTrend ? QVariant() : QVariant(trend);
    }
    if (role == Qt::DecorationRole) {
        int icon = -1;
        if (column == 0) {
            icon = m_doc->IsChartInGrid(chart->GetChartId()) ? 0 : 1;
        } else if (m_mode == 0 && column == panel::STOCK_PRICE) {
            icon = PositionIcon(*m_doc, *chart);
        } else if (m_mode == 0 && column == panel::STOCK_CHANGE) {
            // The value is read back from the cell's own text, so the arrow is chosen from what
            // the text shows; a number that reads as zero gets none.
            icon = ChangeIcon(qrn::ClassicAtof(panel::ChartCellText(*m_doc, *chart, m_mode, column).c_str()));
        } else if (m_mode == 1 && column == panel::FX_CHANGE) {
            double change = 0.0;
            double percent = 0.0;
            chart->GetCurrentAndPriorClose(change, percent);
            icon = ChangeIcon(change);
        } else if (m_mode == 1 && column == panel::FX_POSITION) {
            icon = PositionIcon(*m_doc, *chart);
        }
        return icon >= 0 ? QVariant(ListIcon(icon)) : QVariant();
    }
    return {};
}

QVariant ChartListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    const auto columns = panel::ChartListColumns(m_mode);
    if (orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(columns.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return QString::fromLatin1(columns[static_cast<std::size_t>(section)].header);
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

// ---- ControlTabCharts ----------------------------------------------------------

ControlTabCharts::ControlTabCharts(QWidget* parent)
    : QDialog(parent),
      m_model(new ChartListModel(this)),
      m_list(new CListCtrlEX(this)),
      m_columns(new ColumnSharing(m_list)),
      m_symbolLabel(new QLabel(QStringLiteral("Symbol"), this)),
      m_box(new SymbolDropBox(this)),
      m_open(new QPushButton(QStringLiteral("Open Chart"), this)),
      m_switchLabel(new QLabel(QStringLiteral("Switch All:"), this)),
      m_daily(new QRadioButton(QStringLiteral("Daily"), this)),
      m_weekly(new QRadioButton(QStringLiteral("Weekly"), this)),
      m_monthly(new QRadioButton(QStringLiteral("Monthly"), this)),
      m_quoteTime(new QLabel(QStringLiteral("Quote Time"), this)),
      m_trendCells(new TrendCellDelegate(this))
{
    // A QDialog is a window of its own by default; this makes it an ordinary child that can sit
    // inside the panel.
    setWindowFlags(Qt::Widget);
    // A list that would scroll sideways asks for more width once it has
    // settled (it finds out while its widths are being set): once, for what
    // it lacked when it was last laid out, however often it was laid out
    // meanwhile, so that the panel does not widen by the same lack twice.
    connect(m_columns, &ColumnSharing::ShortOfRoom, this, [this] {
        if (m_widerAsked)
            return;
        m_widerAsked = true;
        // Runs when control is back in the event loop, and not at all if the tab is gone by then.
        // The lack is measured at that moment, so a list that has found room in between asks for
        // nothing.
        QTimer::singleShot(0, this, [this] {
            m_widerAsked = false;
            if (const int lacking = m_columns->Lacking(); lacking > 0)
                emit WiderWanted(lacking);
        });
    });
    // With auto-exclusion Qt would not let the checked button be cleared, and UncheckSwitchAll
    // needs all three off. OnSwitchAll keeps them exclusive by hand instead.
    for (QRadioButton* button : {m_daily, m_weekly, m_monthly})
        button->setAutoExclusive(false);
    m_list->SetOwnerDataModel(m_model);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_list->verticalHeader()->setDefaultSectionSize(18);
    m_list->setIconSize(QSize(16, 15));
    QFont bold = m_list->horizontalHeader()->font();
    bold.setWeight(QFont::Bold);
    m_list->horizontalHeader()->setFont(bold);
    m_list->horizontalHeader()->setSectionsClickable(true);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->installEventFilter(this);
    UncheckSwitchAll();
    // They stay disabled until a refresh with a document reaches UpdateSwitchButtons.
    for (QRadioButton* button : {m_daily, m_weekly, m_monthly})
        button->setEnabled(false);

    connect(m_open, &QPushButton::clicked, this, &ControlTabCharts::OnOpenChart);
    connect(m_list->horizontalHeader(), &QHeaderView::sectionClicked, this, &ControlTabCharts::OnHeaderClick);
    // A header's mouse events go to its viewport, so the filter that sees the end of a divider
    // drag has to sit there and not on the header.
    m_list->horizontalHeader()->viewport()->installEventFilter(this);
    // The selection model comes with the model given to the list above, so this connection has to
    // be made after that. Changes that only deselect carry no new row and are ignored, as are
    // those made by code under m_selecting.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected) {
                if (m_selecting || selected.indexes().isEmpty())
                    return;
                OnRowSelected(selected.indexes().first().row());
            });
    connect(m_list, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { OnDoubleClick(index.row()); });
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint& point) {
        if (std::unique_ptr<QMenu> menu = BuildRowMenu(point))
            menu->exec(m_list->viewport()->mapToGlobal(point));
    });
    // Connected to clicked and not to toggled: setChecked does not emit clicked, so clearing or
    // setting the buttons from code starts no switch.
    connect(m_daily, &QRadioButton::clicked, this, [this] { OnSwitchAll(TIMEFRAME_DAILY); });
    connect(m_weekly, &QRadioButton::clicked, this, [this] { OnSwitchAll(TIMEFRAME_WEEKLY); });
    connect(m_monthly, &QRadioButton::clicked, this, [this] { OnSwitchAll(TIMEFRAME_MONTHLY); });
    InitColumns();
    QRN_LOG_DEBUG("ControlTabCharts::OnInitDialog() returning TRUE\n");
}

ControlTabCharts::~ControlTabCharts()
{
    // The widths are read while the list still exists. The child widgets are destroyed by the base
    // class after this body, so the header and the selection model are disconnected here;
    // otherwise a signal sent during their teardown would reach a tab that is already partly gone.
    SaveLeadingWidths();
    disconnect(m_list->horizontalHeader(), nullptr, this, nullptr);
    disconnect(m_list->selectionModel(), nullptr, this, nullptr);
}

void ControlTabCharts::SetDocument(QRNDoc* doc)
{
    // The model and the box get the document before the refresh, which fills the rows from it.
    // With null the two calls at the end return at once.
    m_doc = doc;
    m_model->SetDocument(doc);
    m_box->SetDocument(doc);
    RefreshList();
    FollowActiveChart();
}

QRadioButton* ControlTabCharts::SwitchButton(int timeFrame) const
{
    switch (timeFrame) {
    case TIMEFRAME_DAILY: return m_daily;
    case TIMEFRAME_WEEKLY: return m_weekly;
    case TIMEFRAME_MONTHLY: return m_monthly;
    default: return nullptr;
    }
}

// Gives the model the columns of the current mode, works out a width for each and hands the widths
// to ColumnSharing, which fits them to the list. It runs from the constructor and again from
// RefreshList whenever the session's mode no longer matches the model's.
void ControlTabCharts::InitColumns()
{
    const int mode = ListMode();
    // The model reset drops the view's selection; the flag keeps that from being taken for a click
    // on a row.
    m_selecting = true;
    m_model->SetMode(mode);
    m_selecting = false;
    const auto columns = panel::ChartListColumns(mode);
    std::vector<int> widths;
    // Stock widths are scaled from 96 dots per inch, so 80 becomes 100 at 120 dots per inch. Forex
    // widths are taken as they stand.
    for (const panel::ChartListColumn& column : columns)
        widths.push_back(mode == 0 ? MulDiv(column.width, Services::Display().LogPixelsY(), 96) : column.width);
    if (mode == 0) {
        int stored[kStockColumnCount];
        // Filled with -1 so that entries the store leaves untouched can be told from stored ones.
        // A single negative entry rejects the whole set, and the widths are then fitted to the
        // texts instead; stored and fitted widths are not mixed.
        std::fill(std::begin(stored), std::end(stored), -1);
        GetPref(kWidthsKey, stored, sizeof(int), PREF_INT_ARRAY, kStockColumnCount);
        const bool haveStored = std::all_of(std::begin(stored), std::end(stored), [](int w) { return w >= 0; });
        if (haveStored) {
            for (int i = 0; i < kStockColumnCount; ++i)
                widths[static_cast<std::size_t>(i)] = stored[i];
        }
        else {
            FitColumnsToTexts(mode, widths);
        }
    }
    else {
        FitColumnsToTexts(mode, widths);
    }
    // The delegate is tied to a column number, which holds something else in forex mode, so it is
    // taken off there.
    m_list->setItemDelegateForColumn(panel::STOCK_TREND, mode == 0 ? m_trendCells : nullptr);
    // The columns share the list's width when they want more than it has;
    // the symbol, the prices, the change and the trend (its star and word)
    // are the last to give way: where the others have given way to their
    // captions, the panel widens for them.
    static const std::vector<int> kStockKept = {panel::STOCK_SYMBOL, panel::STOCK_PRICE, panel::STOCK_CHANGE,
                                                panel::STOCK_TREND};
    static const std::vector<int> kForexKept = {panel::FX_SYMBOL, panel::FX_BUY, panel::FX_SELL};
    m_switching = true;  // widths set here are not the user's
    m_columns->SetWantedWidths(std::move(widths), mode == 0 ? kStockKept : kForexKept);
    m_switching = false;
}

// The widths are set for a small dialog font; with the list's own font a
// column that holds a symbol, a price or a change is widened until its
// longest usual text fits beside its icon (a weekly or monthly chart's change
// followed by its time frame), and the Trend column until each trend's word
// fits beside its star. Widths the user stored are kept as they are.
void ControlTabCharts::FitColumnsToTexts(int mode, std::vector<int>& widths) const
{
    struct Sample {
        int column;
        const char* text;
        bool icon;
    };
    static constexpr Sample kStocks[] = {{panel::STOCK_SYMBOL, "MMMMM", true},
                                         {panel::STOCK_PRICE, "$0000.00", true},
                                         {panel::STOCK_CHANGE, "-00.00% (W)", true},
                                         {panel::STOCK_CHANGE, "-00.00% (M)", true}};
    static constexpr Sample kForex[] = {{panel::FX_SYMBOL, "MMM/MMM", true}};
    const QFontMetrics metrics(m_list->font());
    const int iconRoom = m_list->iconSize().width() + 4;
    for (const Sample& sample : mode == 0 ? std::span<const Sample>(kStocks) : std::span<const Sample>(kForex)) {
        // With a text 60 pixels wide and a 16 pixel icon this gives 60 + (16 + 4) + 12 = 92.
        const int needed = metrics.horizontalAdvance(QString::fromLatin1(sample.text)) + (sample.icon ? iconRoom : 0) +
                           kCellMargins;
        int& width = widths[static_cast<std::size_t>(sample.column)];
        // Only ever widens, so a column listed twice, as the change column is, ends up with room
        // for the wider of its samples.
        width = std::max(width, needed);
    }
    if (mode == 0)
        widths[static_cast<std::size_t>(panel::STOCK_TREND)] =
            std::max(widths[static_cast<std::size_t>(panel::STOCK_TREND)], TrendWidth());
    // Every column shows its caption whole.
    for (std::size_t i = 0; i < widths.size(); ++i)
        widths[i] = std::max(widths[i], CaptionWidth(*m_list->horizontalHeader(), static_cast<int>(i)));
}

// The Trend column's width that shows each trend whole beside its glyph.
int ControlTabCharts::TrendWidth() const
{
    const QFontMetrics metrics(m_list->font());
    const int rowHeight = m_list->verticalHeader()->defaultSectionSize();
    // With the grid on, a cell is one pixel narrower than its section, so that pixel is added
    // back.
    const int gridLine = m_list->showGrid() ? 1 : 0;
    int width = 0;
    for (const int trend : {0, 1, 2})
        width = std::max(width, panel::TrendCellWidth(metrics, QString::fromLatin1(panel::TrendText(trend)), rowHeight));
    return width + gridLine;
}

void ControlTabCharts::SaveColumnWidths()
{
    // The key holds stock widths only, so nothing is stored in forex mode, nor while m_switching
    // says that the widths are being set by code or a time frame switch is running.
    if (m_switching || m_model->Mode() != 0 || m_model->columnCount() != kStockColumnCount)
        return;
    // The widths the user gave the columns, not those a narrow list shares out.
    const std::vector<int>& wanted = m_columns->WantedWidths();
    // The copy below fills a fixed array, so a list of another length must not reach it.
    if (static_cast<int>(wanted.size()) != kStockColumnCount)
        return;
    int widths[kStockColumnCount];
    std::copy(wanted.begin(), wanted.end(), widths);
    SetPref(kWidthsKey, widths, sizeof(int), PREF_INT_ARRAY, kStockColumnCount);
}

// On the way out, the widths of the leading columns under the mode's own
// key: four in stocks mode, three in forex mode.
void ControlTabCharts::SaveLeadingWidths()
{
    const bool forex = m_model->Mode() == 1;
    const int count = forex ? kForexLeadingColumns : kStockLeadingColumns;
    if (m_model->columnCount() < count)
        return;
    int widths[kStockLeadingColumns];
    // These are the widths as they stand on the screen, after sharing, whereas SaveColumnWidths
    // stores the wanted ones. In forex mode only three of the array's four entries are filled and
    // stored.
    for (int i = 0; i < count; ++i)
        widths[i] = m_list->columnWidth(i);
    SetPref(forex ? kForexLeadingWidthsKey : kStockLeadingWidthsKey, widths, sizeof(int), PREF_INT_ARRAY, count);
}

void ControlTabCharts::UncheckSwitchAll()
{
    for (QRadioButton* button : {m_daily, m_weekly, m_monthly})
        button->setChecked(false);
}

void ControlTabCharts::UpdateSwitchButtons()
{
    // SwitchAllTimeFrames sends hints and lets events run between charts, and a refresh arriving
    // then would enable the buttons in the middle of its loop; the flag prevents that.
    if (!m_doc || m_switching)
        return;
    // The time frames of a book that comes from a file are not offered for switching.
    if (m_doc->IsBookFromFile()) {
        for (QRadioButton* button : {m_daily, m_weekly, m_monthly})
            button->setEnabled(false);
    } else {
        for (QRadioButton* button : {m_daily, m_weekly, m_monthly})
            button->setEnabled(true);
    }
}

void ControlTabCharts::RefreshList()
{
    if (!m_doc)
        return;
    // The tab is made before the logon fixes the data mode: the columns follow the mode of the session.
    if (m_model->Mode() != ListMode())
        InitColumns();
    m_quoteTime->setText(ToQString(panel::QuoteTimeLabel(*m_doc)));
    std::vector<int> rows;
    for (const std::shared_ptr<CChart>& chart : m_doc->GetCharts()) {
        if (chart)
            rows.push_back(chart->GetChartId());
    }
    // SetRows and the move of the highlight must not look like a user's selection. The flag is a
    // plain bool, not a count: SelectRowQuietly, called from ShowSorted, already clears it, so no
    // step that changes the selection may follow that call there.
    m_selecting = true;
    ShowSorted(std::move(rows));
    m_selecting = false;
    UpdateSwitchButtons();
}

void ControlTabCharts::SortRows()
{
    ShowSorted(m_model->Rows());
}

// Rows that change places take the highlight along: it stays on the active
// chart (on the chart it was on when the active chart has no row).
void ControlTabCharts::ShowSorted(std::vector<int> rows)
{
    if (!m_doc)
        return;
    // The old order and the highlighted chart have to be read before SetRows, since afterwards the
    // selected row number may stand for another chart.
    const std::vector<int> before = m_model->Rows();
    const int highlighted = HighlightedChart();
    panel::SortChartRows(*m_doc, m_model->Mode(), rows);
    const bool moved = rows != before;
    m_model->SetRows(std::move(rows));
    // If rows 3, 5, 8 become 8, 3, 5 while chart 5 is active, the view would keep row 1 selected,
    // which is now chart 3, so the highlight moves to row 2. When the highlighted chart has left
    // the list, its row is -1 and the highlight is cleared. With neither an active nor a
    // highlighted chart the selection is left alone.
    if (moved) {
        const int follow = HasRow(m_doc->GetActiveChartIndex()) ? m_doc->GetActiveChartIndex() : highlighted;
        if (follow >= 0)
            SelectRowQuietly(RowOfChart(follow));
    }
    m_list->viewport()->update();
}

int ControlTabCharts::HighlightedChart() const
{
    const QModelIndexList selected = m_list->selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : ChartOfRow(selected.first().row());
}

int ControlTabCharts::RowOfChart(int id) const
{
    const std::vector<int>& rows = m_model->Rows();
    const auto found = std::find(rows.begin(), rows.end(), id);
    return found == rows.end() ? -1 : static_cast<int>(found - rows.begin());
}

// The document's active chart index is used here as a chart id, not as a row, and is negative when
// no chart is active.
bool ControlTabCharts::HasRow(int id) const
{
    return id >= 0 && RowOfChart(id) >= 0;
}

int ControlTabCharts::ChartOfRow(int row) const
{
    const std::vector<int>& rows = m_model->Rows();
    return row >= 0 && row < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(row)] : -1;
}

// Moves the highlight without running OnRowSelected, so neither the document nor the other views
// hear of it; a negative row leaves nothing selected. Making the row current as well means that
// the arrow keys go on from it.
void ControlTabCharts::SelectRowQuietly(int row)
{
    m_selecting = true;
    m_list->clearSelection();
    if (row >= 0) {
        const QModelIndex index = m_model->index(row, 0);
        m_list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect
                                                             | QItemSelectionModel::Rows);
    }
    m_selecting = false;
}

void ControlTabCharts::OnHeaderClick(int column)
{
    if (!m_doc)
        return;
    // The highlight goes with the active chart; without one, with the chart
    // highlighted (the first row's when none is).
    int remembered = m_doc->GetActiveChartIndex();
    // The choice is kept as a chart id because the sort changes the row numbers. An empty list
    // gives -1.
    if (!HasRow(remembered))
        remembered = HighlightedChart() >= 0 ? HighlightedChart() : ChartOfRow(0);
    panel::ClickSortColumn(*m_doc, column);
    m_selecting = true;
    SortRows();
    m_selecting = false;
    // Sorting moves the highlight only when the order changed, and silently; this call sets it in
    // either case and informs the other views.
    SelectChartRow(remembered);
}

void ControlTabCharts::OnRowSelected(int row)
{
    if (!m_doc)
        return;
    // The id is taken before the refresh, which may sort the rows and leave this row number on
    // another chart.
    const int id = ChartOfRow(row);
    RefreshList();
    // Selecting a chart that is outside the grid does not make it active; the list is refreshed
    // and nothing more happens.
    if (id < 0 || !m_doc->IsChartInGrid(id))
        return;
    m_doc->SetActiveChart(id, 1);
    // While one chart is shown alone, the selected one takes its place and only that one is
    // redrawn; otherwise the redraw is asked for with -1 in place of an id.
    const bool solo = m_doc->GetSoloChartId() >= 0;
    if (solo)
        m_doc->SetSoloChartId(id);
    m_doc->UpdateAllViews(HINT_BARS_CHANGED);
    int reload = kReloadShownPage;
    // The hint carries the address of a local variable, so a view has to read it during the call
    // and must not keep the pointer.
    m_doc->UpdateAllViews(HINT_SELECTION, &reload);
    m_doc->RedrawChart(solo ? id : -1);
}

void ControlTabCharts::OnDoubleClick(int row)
{
    const int id = ChartOfRow(row);
    if (!m_doc || id < 0)
        return;
    // The chart has to be in the grid before it is made the solo and active chart below.
    if (!m_doc->IsChartInGrid(id))
        m_doc->AddChartToGrid(id);
    if (QRNApp* app = QRNApp::Get())
        app->PostToMainWnd(WM_COMMAND, kChartWindowCommand, 0);
    m_doc->SetSoloChartId(id);
    m_doc->SetActiveChart(id, 0);
    m_doc->RedrawChart(id);
    m_doc->UpdateAllViews(HINT_CHART_LIST);
    m_doc->UpdateAllViews(HINT_BARS_CHANGED);
}

std::unique_ptr<QMenu> ControlTabCharts::BuildRowMenu(const QPoint& listPoint)
{
    const QModelIndex hit = m_list->indexAt(listPoint);
    if (!hit.isValid())
        return nullptr;
    // The chart's id is remembered, not its row, because events go on running while the menu is
    // open and a refresh may reorder the list. The command handlers read it from here.
    m_contextChartId = ChartOfRow(hit.row());
    auto menu = std::make_unique<QMenu>(this);
    QAction* open = menu->addAction(QStringLiteral("Open Chart"));
    open->setData(kOpenChartCommand);
    connect(open, &QAction::triggered, this, &ControlTabCharts::OnOpenRowChart);
    QAction* remove = menu->addAction(QStringLiteral("Delete Chart"));
    remove->setData(kDeleteChartCommand);
    connect(remove, &QAction::triggered, this, &ControlTabCharts::OnDeleteChart);
    return menu;
}

void ControlTabCharts::OnDeleteChart()
{
    // Serves both the row menu and the Delete key, which set m_contextChartId first. After the
    // deletion the highlight goes to whichever chart the document then has active. The id is reset
    // at the end so that a later call cannot use it again.
    if (m_doc && m_contextChartId >= 0) {
        m_doc->DeleteChart(m_contextChartId, 0);
        SelectChartRow(m_doc->GetActiveChartIndex());
    }
    m_contextChartId = -1;
}

void ControlTabCharts::OnOpenRowChart()
{
    // The row menu's "Open Chart" shows the row's chart alone, as a double click does.
    const int id = m_contextChartId;
    m_contextChartId = -1;
    const auto& rows = m_model->Rows();
    // The row is looked up only now, since it may have moved while the menu was open; if the chart
    // is no longer listed, nothing opens.
    const auto found = std::find(rows.begin(), rows.end(), id);
    if (found != rows.end())
        OnDoubleClick(static_cast<int>(found - rows.begin()));
}

void ControlTabCharts::SelectChartRow(int id)
{
    if (!m_doc)
        return;
    // The row comes from ChartRowToSelect, and a negative one ends the call with the highlight
    // unchanged. Unlike SelectRowQuietly this also tells the other views, and the redraw names the
    // chart of the row chosen, not the id passed in.
    const int row = panel::ChartRowToSelect(*m_doc, m_model->Rows(), id);
    if (row < 0)
        return;
    SelectRowQuietly(row);
    int selection = -1;
    m_doc->UpdateAllViews(HINT_SELECTION, &selection);
    m_doc->RedrawChart(ChartOfRow(row));
}

void ControlTabCharts::FollowActiveChart()
{
    if (!m_doc)
        return;
    // An active chart without a row leaves the highlight where it is.
    if (HasRow(m_doc->GetActiveChartIndex()))
        SelectRowQuietly(RowOfChart(m_doc->GetActiveChartIndex()));
}

void ControlTabCharts::OnOpenChart()
{
    // The text is copied before the box is emptied. The box is cleared even without a document,
    // and one entry may hold several symbols, which are opened in turn.
    const std::string text = m_box->Text();
    m_box->setCurrentIndex(-1);
    m_box->clearEditText();
    if (!m_doc)
        return;
    for (const std::string& symbol : panel::SplitSymbolList(text))
        m_doc->OpenTypedSymbol(symbol);
}

void ControlTabCharts::OnSwitchAll(int timeFrame)
{
    // A click on the button that is already checked would uncheck it, as auto-exclusion is off;
    // this checks it again and clears the other two.
    for (QRadioButton* button : {m_daily, m_weekly, m_monthly})
        button->setChecked(button == SwitchButton(timeFrame));
    if (m_doc) {
        // Only the active chart goes through SetTimeFrame. The loop in SwitchAllTimeFrames then
        // writes the time frame into the preferences of each chart, this one included.
        if (const std::shared_ptr<CChart> active =
                m_doc->GetActiveChartIndex() >= 0 ? m_doc->GetActiveChart() : nullptr)
            active->SetTimeFrame(timeFrame);
    }
    SwitchAllTimeFrames(timeFrame);
}

// Takes the charts one after another: sets the time frame, drops the studies' series and the bars,
// rebuilds the bars, brings the play-to date into line and tells the views. The guard on
// m_switching stops a second switch from starting inside the first, which matters because events
// are processed within the loop.
void ControlTabCharts::SwitchAllTimeFrames(int timeFrame)
{
    if (!m_doc || m_switching)
        return;
    for (QRadioButton* button : {m_daily, m_weekly, m_monthly})
        button->setEnabled(false);
    m_switching = true;
    for (const std::shared_ptr<CChart>& chart : m_doc->GetCharts()) {
        if (!chart)
            continue;
        chart->DeselectAllTools();
        chart->MutablePrefs().VAL_CHART_TYPE = timeFrame;
        for (int w = 0; w < chart->GetIndicatorWindowCount(); ++w) {
            for (int s = 0; s < CChart::kMaxStudiesPerWindow; ++s) {
                if (CP_IndSettings* study = chart->GetIndicator(w, s))
                    study->InvalidateSeries(-1, true);
            }
        }
        {
            // The handle from Bars() lives only in this block, so it is released before
            // RebuildBars works on the same chart.
            const auto bars = chart->Bars();
            bars->clear();
        }
        chart->RebuildBars(COleDateTime(1900, 1, 1, 0, 0, 0));
        chart->SetScrollToEnd(true);
        chart->InvalidateScale();
        COleDateTime last;
        bool hasBars = false;
        {
            const auto bars = chart->Bars();
            if (!bars->empty()) {
                hasBars = true;
                // The time is copied out as a value, converted from the exchange's clock to New
                // York, so that it can be used after the handle on the bars is gone.
                last = chart->ExchangeClock().ToNewYork(COleDateTime(bars->back().GetTimeValue()));
            }
        }
        // With auto-follow on, the play-to date moves to the rebuilt chart's last bar. A chart
        // without bars has no such time, so it takes the other branch, which sets the present date
        // again.
        if (m_doc->GetPlaybackCommand() == ID_PLAYBACK_AUTOFOLLOW_CMD && hasBars)
            m_doc->PlayToLatestBar(last, 0);
        else
            m_doc->SetPlayToDate(m_doc->GetPlayToDate().NewYork(), 0);
        chart->MutablePrefs().InvalidateOverlay(-1, true);
        chart->ClearSignalBits(-1, ChartBar::kPriceRow, ChartBar::kOverlayColumn);
        chart->RedrawViews();
        m_doc->UpdateAllViews(HINT_CHART_LIST);
        m_doc->UpdateAllViews(HINT_BARS_CHANGED);
        m_doc->UpdateAllViews(HINT_ACCOUNT_CHANGED);
        // Lets the views repaint after each chart, so the switch is seen to progress. User input
        // is held back, so no click or key can change the book in the middle of the loop, but
        // timers and other events still run.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    m_switching = false;
    for (QRadioButton* button : {m_daily, m_weekly, m_monthly})
        button->setEnabled(true);
}

void ControlTabCharts::keyPressEvent(QKeyEvent* event)
{
    // Enter anywhere in the tab opens the typed symbols, also while the tab sits
    // inside the control panel, where no button of it is the window's default.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter on the numeric pad carries the keypad modifier, which is masked out so that both Enter
    // keys act alike. Enter with Ctrl, Shift or Alt goes on to QDialog.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (enter && modifiers == Qt::NoModifier) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The mouse release is only watched and still reaches the header, which needs it to end the drag.
// The Delete key is consumed even when no row is selected.
bool ControlTabCharts::eventFilter(QObject* watched, QEvent* event)
{
    // The end of a divider drag stores the widths.
    if (watched == m_list->horizontalHeader()->viewport() && event->type() == QEvent::MouseButtonRelease)
        SaveColumnWidths();
    if (watched == m_list && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        const QModelIndexList selected = m_list->selectionModel()->selectedRows();
        if (!selected.isEmpty()) {
            // Handed over in the same field as the row menu uses, because OnDeleteChart takes its
            // chart from there.
            m_contextChartId = ChartOfRow(selected.first().row());
            OnDeleteChart();
        }
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void ControlTabCharts::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const int cx = width();
    const int cy = height();
    const double s = Services::Display().LogPixelsY() / 96.0;
    const int rowHeight = m_box->sizeHint().height();
    m_symbolLabel->setGeometry(6, 6, m_symbolLabel->sizeHint().width(), rowHeight);
    // QRect's right() is the last pixel inside, hence the + 1. At 96 dots per inch, a label 40
    // wide covers 6 to 45 and the box starts at 48; in a tab 400 wide it ends before 199, so it is
    // 151 wide, and the button starts at 209 with a width of 181.
    const int boxLeft = m_symbolLabel->geometry().right() + 1 + static_cast<int>(2 * s);
    const int boxRight = cx / 2 - static_cast<int>(s);
    // The floor of 40 keeps the box usable in a narrow tab: at a width of 80 the space would be 39
    // - 48 = -9. The controls may then reach past the tab's edge.
    m_box->setGeometry(boxLeft, 6, std::max(boxRight - boxLeft, 40), rowHeight);
    const int openLeft = m_box->geometry().right() + 1 + static_cast<int>(10 * s);
    m_open->setGeometry(openLeft, 6, std::max(cx - static_cast<int>(10 * s) - openLeft, 40), rowHeight);
    const int radioTop = 6 + rowHeight + 4;
    const int radioHeight = m_weekly->sizeHint().height();
    int x = 6;
    for (QWidget* w : {static_cast<QWidget*>(m_switchLabel), static_cast<QWidget*>(m_daily),
                       static_cast<QWidget*>(m_weekly), static_cast<QWidget*>(m_monthly)}) {
        w->setGeometry(x, radioTop, w->sizeHint().width(), radioHeight);
        x += w->sizeHint().width() + 8;
    }
    const int labelTop = radioTop + radioHeight + 4;
    m_quoteTime->setGeometry(6, labelTop, std::max(cx - 6, 1), m_quoteTime->sizeHint().height());
    const int listTop = m_quoteTime->geometry().bottom() + 1 + 2;
    // The list takes the height that is left. With a row height of 24, radio buttons 20 high and a
    // label 16 high, the label starts at 58 and the list at 76, leaving 224 of 300. A tab shorter
    // than the controls gives a height of 0, not a negative one.
    m_list->setGeometry(0, listTop, cx, std::max(cy - listTop, 0));
}
