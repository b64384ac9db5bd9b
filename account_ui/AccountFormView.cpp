/*
 * Shows the account's orders and activity as a table with four tabs, between a band of group names
 * above and a band of totals below. ShowTab builds the columns and bands of a tab, and FillList
 * has the row model recompute its rows from the book, then passes them on to the table, the band
 * texts, the widths and the highlight. The list's column widths are the master: both bands are
 * laid out from them, and a drag on the group band is turned back into column widths. Two shared
 * fields steer this, m_layingOut, which mutes the resize signals the code causes itself, and
 * m_trackingHeader, which tells which header the user is dragging.
 */
#include "account_ui/AccountFormView.h"

#include "account/Account.h"
#include "account/AccountHost.h"
#include "account_ui/AccountBook.h"
#include "account_ui/MarginCallDeposit.h"
#include "chart/ChartHost.h"
#include "controls/CListCtrlEX.h"
#include "controls/ColumnSharing.h"
#include "controls/HeaderFit.h"
#include "platform/framework/TextCodec.h"
#include "shell/DocAccountHost.h"

#include <QAbstractTableModel>
#include <QButtonGroup>
#include <QHeaderView>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStandardItemModel>

#include <algorithm>

namespace {

// The form's places in pixels (the dialog units of the form at 8-point type).
constexpr int kButtonWidth = 56;  // the least; wider where a caption needs it
constexpr int kTabButtonHeight = 34;
constexpr int kSmallButtonHeight = 23;
constexpr int kListGap = 9;  // between the buttons and the list
constexpr int kBoldWeight = 700;

} // namespace

// The list's cells, formatted from the current tab's rows when asked.
class AccountFormView::TableModel : public QAbstractTableModel {
public:
    // The row model is held by reference and read at paint time, not copied. The view therefore
    // fills it before announcing rows here, and takes the rows away before switching its tab.
    TableModel(const AccountViewModel& model, QObject* parent) : QAbstractTableModel(parent), m_model(model) {}

    // A valid parent means a cell, and cells have no children in a flat table, so both counts are
    // 0 for it.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_titles.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        if (role == Qt::DisplayRole)
            return ToQString(m_model.CellText(index.row(), index.column()));
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Alignment(index.column()));
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(m_titles.size()))
            return {};
        if (role == Qt::DisplayRole)
            return ToQString(m_titles[static_cast<std::size_t>(section)]);
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Alignment(section));
        return {};
    }

    // New columns: every section starts afresh.
    void SetColumns(const std::vector<AccountColumn>& columns)
    {
        // A full reset makes the header drop its sections, sizes included. The row count goes to 0
        // with it, so SetRowCount has to follow before any row shows again.
        beginResetModel();
        m_titles.clear();
        for (const AccountColumn& column : columns)
            m_titles.emplace_back(column.title);
        m_rows = 0;
        endResetModel();
    }
    // New rows of the same columns: the column widths stay.
    void SetRowCount(int rows)
    {
        // Only the difference is inserted or removed, because a reset would lose the column
        // widths. Going from 3 rows to 5 inserts rows 3 to 4; going from 5 to 3 removes the same
        // two.
        if (rows > m_rows) {
            beginInsertRows(QModelIndex(), m_rows, rows - 1);
            m_rows = rows;
            endInsertRows();
        } else if (rows < m_rows) {
            beginRemoveRows(QModelIndex(), rows, m_rows - 1);
            m_rows = rows;
            endRemoveRows();
        }
        // The rows that stayed may hold other orders now, so the whole table is announced as
        // changed, even when the count is the same.
        if (m_rows > 0 && !m_titles.empty())
            emit dataChanged(index(0, 0), index(m_rows - 1, static_cast<int>(m_titles.size()) - 1));
    }

private:
    // The list keeps its first column left-aligned; the others are right-aligned.
    static Qt::Alignment Alignment(int column)
    {
        return (column == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
    }

    const AccountViewModel& m_model;
    std::vector<std::string> m_titles;
    int m_rows = 0;
};

AccountFormView::AccountFormView(QWidget* parent) : QWidget(parent)
{
    // A margin call asks for its deposit in the account's deposit dialog.
    if (!DocAccountHost::HasDepositPrompt()) {
        // The prompt is shared by the accounts' hosts, not owned by a view, so the lambda captures
        // nothing and stays usable after this view is gone. A prompt already in place is kept.
        DocAccountHost::SetDepositPrompt([](double& amount, const COleDateTime& date, double balance) {
            return AskMarginCallDeposit(amount, date, balance);
        });
    }
    BuildControls();
    OnInitialUpdate();
}

AccountFormView::~AccountFormView() = default;

AccountBook* AccountFormView::Book() const
{
    return m_book ? m_book : GetActiveAccountBook();
}

COleDateTime AccountFormView::SimulationTime() const
{
    AccountBook* book = Book();
    return book ? book->GetSimulationTime().NewYork() : COleDateTime(0.0);
}

void AccountFormView::BuildControls()
{
    m_tabs = new QButtonGroup(this);
    const char* captions[] = {"Working\nOrders", "Open\nOrders", "Closed\nOrders", "Account\nActivity"};
    for (int tab = 0; tab < 4; ++tab) {
        // The order of m_buttons matters: LayOutButtons takes places 0 to 3 as the tabs and 4 to 6
        // as Deposit, Withdraw and Settings. The number is also the button's id in the group and
        // the tab passed to ShowTab.
        auto* button = new QPushButton(captions[tab], this);
        button->setCheckable(true);
        button->setGeometry(0, tab * kTabButtonHeight, kButtonWidth, kTabButtonHeight);
        m_buttons.push_back(button);
        m_tabs->addButton(button, tab);
    }
    m_tabs->button(0)->setChecked(true);
    // idClicked comes from clicks only, so the setChecked in BuildColumns does not lead back into
    // ShowTab.
    connect(m_tabs, &QButtonGroup::idClicked, this, [this](int tab) { ShowTab(tab); });

    const int below = 4 * kTabButtonHeight;
    m_btnDeposit = new QPushButton("Deposit", this);
    m_btnDeposit->setGeometry(0, below, kButtonWidth, kSmallButtonHeight);
    m_buttons.push_back(m_btnDeposit);
    m_btnWithdraw = new QPushButton("Withdraw", this);
    m_btnWithdraw->setGeometry(0, below + kSmallButtonHeight, kButtonWidth, kSmallButtonHeight);
    m_buttons.push_back(m_btnWithdraw);
    m_btnSettings = new QPushButton("Settings", this);
    m_btnSettings->setGeometry(0, below + 2 * kSmallButtonHeight, kButtonWidth, kSmallButtonHeight);
    m_buttons.push_back(m_btnSettings);
    m_btnSettings->hide();
    // Runs after Settings is hidden, since a hidden button is left out of the height, and before
    // the list is placed, since ListLeft needs the width measured here.
    FitButtonsToCaptions();
    connect(m_btnDeposit, &QPushButton::clicked, this, [this] { OnDeposit(); });
    connect(m_btnWithdraw, &QPushButton::clicked, this, [this] { OnWithdraw(); });

    m_list = new CListCtrlEX(this);
    m_tableModel = new TableModel(m_model, this);
    m_list->SetOwnerDataModel(m_tableModel);
    m_list->setShowGrid(true);
    // Only the account's selection highlights a row (ShowSelectedOrder): a
    // click or a key moves no highlight of its own.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setGeometry(ListLeft(), 0, 400, 200);
    QHeaderView* header = m_list->horizontalHeader();
    header->setSectionsMovable(false);
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(1);
    header->setSectionResizeMode(QHeaderView::Interactive);
    // A double click on a divider changes nothing.
    disconnect(header, &QHeaderView::sectionHandleDoubleClicked, nullptr, nullptr);
    // The header's viewport, not the header, receives the mouse, so that is where eventFilter must
    // listen for the release that ends a drag.
    header->viewport()->installEventFilter(this);
    m_list->SetBeginTrackHandler([this](int) -> LRESULT { return OnListBeginTrack() ? 0 : 1; });
    // Fires after the section has its new size, so a width the limits refuse is set back by a
    // second resize. m_layingOut keeps that correction from coming round again.
    connect(header, &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        if (m_layingOut)
            return;
        const int allowed = OnListItemChanging(column, width);
        if (allowed != width) {
            m_layingOut = true;
            m_list->horizontalHeader()->resizeSection(column, allowed);
            m_layingOut = false;
            // OnListItemChanging laid out the bands while the column still had the refused width,
            // so they are laid out once more from the corrected one.
            LayoutGroupBand();
            LayoutTotalsBand();
        }
    });
    connect(m_list, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { OnListClick(index.row(), index.column()); });
    connect(m_list, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { OnListDblClick(index.row(), index.column()); });
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // A click below the last row gives an invalid index, whose row and column are both -1;
        // OnListRClick is still called, with no row under the mouse.
        const QModelIndex index = m_list->indexAt(pos);
        OnListRClick(index.isValid() ? index.row() : -1, index.column(), m_list->viewport()->mapToGlobal(pos));
    });

    // Each band is a header view over a model without rows: the model's columns are the band's
    // items, and their header texts are what it draws.
    m_groupItems = new QStandardItemModel(this);
    m_totalsItems = new QStandardItemModel(this);
    m_groupBand = new QHeaderView(Qt::Horizontal, this);
    m_groupBand->setObjectName("1503");
    m_groupBand->setModel(m_groupItems);
    m_totalsBand = new QHeaderView(Qt::Horizontal, this);
    m_totalsBand->setObjectName("1504");
    m_totalsBand->setModel(m_totalsItems);
    for (QHeaderView* band : {m_groupBand, m_totalsBand}) {
        band->setSectionsMovable(false);
        band->setStretchLastSection(false);
        // Zero, where the list's own header stops at 1, lets a band item shrink away entirely.
        band->setMinimumSectionSize(0);
        band->setSectionsClickable(true);
        band->setHighlightSections(false);
    }
    // The totals cannot be dragged; their sizes come only from LayoutTotalsBand.
    m_totalsBand->setSectionResizeMode(QHeaderView::Fixed);
    QFont bandFont = m_groupBand->font();
    bandFont.setPointSize(9);
    bandFont.setWeight(QFont::Bold);
    m_groupBand->setFont(bandFont);
    m_groupBand->viewport()->installEventFilter(this);
    m_groupBand->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_groupBand, &QHeaderView::sectionResized, this, [this](int item, int, int width) {
        if (!m_layingOut)
            OnGroupItemChanging(item, width);
    });
    // BuildFilterMenu may return nothing, and then no menu opens. The pointer keeps the menu alive
    // until exec returns.
    auto filterMenu = [this](const QPoint& at) {
        if (std::unique_ptr<QMenu> menu = BuildFilterMenu())
            menu->exec(at);
    };
    connect(m_groupBand, &QHeaderView::sectionClicked, this, [filterMenu] { filterMenu(QCursor::pos()); });
    connect(m_groupBand, &QWidget::customContextMenuRequested, this,
            [this, filterMenu](const QPoint& pos) { filterMenu(m_groupBand->viewport()->mapToGlobal(pos)); });
    m_list->SetHeaderStrips(m_groupBand, m_totalsBand);
}

QPushButton* AccountFormView::TabButton(int tab) const
{
    return qobject_cast<QPushButton*>(m_tabs->button(tab));
}

void AccountFormView::OnInitialUpdate()
{
    // The constructor and every showEvent come through here. The flag limits the setup to the
    // first time, so showing the view again leaves the user on the tab they had chosen. The fonts
    // are set before ShowTab because it measures texts to size the columns.
    if (!m_initialised) {
        QFont listFont = m_list->font();
        listFont.setPointSize(8);
        m_list->setFont(listFont);
        m_totalsBand->setFont(listFont);
        ShowTab(TAB_WORKING_ORDERS);
        m_initialised = true;
    }
    m_btnDeposit->show();
    m_btnWithdraw->show();
}

void AccountFormView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    OnInitialUpdate();
}

void AccountFormView::OnUpdate(QRNDocView*, long hint, void*)
{
    if (!Book())
        return;
    switch (hint) {
    case HINT_ACCOUNT_RELOAD:
        // The symbols are refreshed before falling through, so the list is filled with the filter
        // that fits the reloaded account.
        RefreshFilterSymbols();
        [[fallthrough]];
    case HINT_ORDERS_EDITED:
    case HINT_ACCOUNT_VIEW:
    case HINT_ACCOUNT_CHANGED:
        FillList(SimulationTime());
        update();
        break;
    // An order picked or let go (on a chart, in this list, by the order
    // ticket or the Account tab).
    case HINT_ORDER_ENTRY:
    // A selection changes no row, so only the highlight moves; the list is not computed again.
    case HINT_SELECTION:
        ShowSelectedOrder();
        break;
    default:
        break;
    }
}

void AccountFormView::ShowTab(int tab)
{
    // The rows go first: cells are read live from the row model, and BuildColumns is about to
    // switch it to another tab with other columns.
    m_tableModel->SetRowCount(0);
    BuildColumns(tab);
    FillList(SimulationTime());
}

int AccountFormView::ListClientWidth() const
{
    // The frame is counted on both sides, and the scroll bar only while it is visible. A list
    // smaller than its frame gives 0, not a negative width.
    int width = m_list->width() - 2 * m_list->frameWidth();
    if (m_list->verticalScrollBar()->isVisible())
        width -= m_list->verticalScrollBar()->width();
    return std::max(0, width);
}

// Switches the row model to the tab and rebuilds the columns and both bands for it, without
// filling rows. The steps depend on each other: tab and mode choose the columns, the columns'
// percentages give the widths, and the bands are laid out from those widths.
void AccountFormView::BuildColumns(int tab)
{
    m_columnPercents.clear();
    if (tab == m_model.Tab())
        m_list->viewport()->update();
    m_model.SetTab(tab);
    // The mode is taken over before the columns are asked for, since they depend on it. Without a
    // host the last known mode stays.
    if (AccountBook* book = Book(); book && book->GetHost())
        m_model.SetMode(book->GetHost()->GetAppMode());
    if (QAbstractButton* button = m_tabs->button(tab))
        button->setChecked(true);
    QFont bold = m_list->horizontalHeader()->font();
    bold.setWeight(static_cast<QFont::Weight>(kBoldWeight));
    m_list->horizontalHeader()->setFont(bold);

    const std::vector<AccountColumn> columns = AccountViewModel::Columns(tab, m_model.Mode());
    for (const AccountColumn& column : columns)
        m_columnPercents.push_back(column.percent);
    m_tableModel->SetColumns(columns);

    const std::vector<AccountBandItem> groups = AccountViewModel::GroupBand(tab, m_model.Mode(), m_model.FilterMode());
    m_groupItems->clear();
    m_groupItems->setColumnCount(static_cast<int>(groups.size()));
    for (int i = 0; i < static_cast<int>(groups.size()); ++i) {
        auto* item = new QStandardItem(ToQString(groups[static_cast<std::size_t>(i)].text));
        item->setTextAlignment(Qt::AlignCenter);
        m_groupItems->setHorizontalHeaderItem(i, item);
    }
    const std::size_t totals = AccountViewModel::TotalsBand(tab, m_model.Mode()).size();
    m_totalsItems->clear();
    m_totalsItems->setColumnCount(static_cast<int>(totals));
    for (int i = 0; i < static_cast<int>(totals); ++i) {
        // The totals start blank; SetBandTexts writes them once FillList has computed the rows.
        auto* item = new QStandardItem(QString());
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_totalsItems->setHorizontalHeaderItem(i, item);
    }
    m_totalsBand->setSectionResizeMode(QHeaderView::Fixed);
    ApplyColumnWidths();
    LayoutGroupBand();
    LayoutTotalsBand();
}

void AccountFormView::ApplyColumnWidths()
{
    const int client = ListClientWidth();
    // Set for the whole loop of resizes below; otherwise each one would be handled as a user's
    // drag and both bands laid out again for every column.
    m_layingOut = true;
    const int count = static_cast<int>(m_columnPercents.size());
    // Percentages that leave part of the list empty grow alike until the
    // columns fill it; the last column takes what rounding leaves.
    float total = 0.0f;
    for (float percent : m_columnPercents)
        total += percent;
    // Three columns of 30 percent in a list 400 wide: the total is 90, the scale 1.111, and each
    // comes to 133.3, cut to 133. The last takes 400 - 266 = 134, so no gap is left. Percentages
    // adding up to 100 or more are used as they are, and the list scrolls when they exceed its
    // width.
    const double scale = total > 0.0f && total < 100.0f ? 100.0 / total : 1.0;
    std::vector<int> widths(static_cast<std::size_t>(count));
    int used = 0;
    for (int i = 0; i < count; ++i) {
        int width = static_cast<int>(m_columnPercents[static_cast<std::size_t>(i)] * scale / 100.0 * client);
        if (i == count - 1 && scale > 1.0)
            width = std::max(width, client - used);
        widths[static_cast<std::size_t>(i)] = width;
        used += width;
    }
    // Comes last because it may take room from the shares just computed to give it to columns
    // whose texts would be cut off.
    KeepTextsWhole(widths, client);
    for (int i = 0; i < count; ++i)
        m_list->horizontalHeader()->resizeSection(i, widths[static_cast<std::size_t>(i)]);
    m_layingOut = false;
}

namespace {

// The columns under each item of a band together need what the item's text
// needs in the band; where they need less, each of them widens alike (the
// last takes what the division leaves).
void KeepBandTextsWhole(std::vector<int>& needed, const QHeaderView& band, const std::vector<AccountBandItem>& items)
{
    const int columns = static_cast<int>(needed.size());
    // Bounded by both counts, so a band whose sections do not match the items yet is never asked
    // for one it lacks.
    for (int i = 0; i < std::min(static_cast<int>(items.size()), band.count()); ++i) {
        const AccountBandItem& item = items[static_cast<std::size_t>(i)];
        // The item's range is cut to the columns that exist; an item left with none is skipped,
        // which also keeps the division below from dividing by zero.
        const int first = std::max(0, item.first);
        const int last = std::min(item.last, columns - 1);
        if (first > last)
            continue;
        int under = 0;
        for (int c = first; c <= last; ++c)
            under += needed[static_cast<std::size_t>(c)];
        const int lacking = CaptionWidth(band, i) - under;
        if (lacking <= 0)
            continue;
        const int count = last - first + 1;
        for (int c = first; c <= last; ++c)
            needed[static_cast<std::size_t>(c)] += lacking / count + (c == last ? lacking % count : 0);
    }
}

} // namespace

// A column narrower than its caption or the texts of its rows in sight (a
// date with its time, a price), or whose columns together are narrower than
// the group name or the total above or below them, is widened to show them
// whole, as the list and its bands draw them; the room it takes comes from
// the widest of the others, each down to what its own texts need (beyond
// that the list scrolls).
void AccountFormView::KeepTextsWhole(std::vector<int>& widths, int client) const
{
    // sizeHintForColumn is public in QAbstractItemView but protected in QTableView. The call
    // through the base type compiles and still runs the list's own version.
    const QAbstractItemView* view = m_list;
    std::vector<int> needed(widths.size());
    for (std::size_t i = 0; i < widths.size(); ++i) {
        const int column = static_cast<int>(i);
        needed[i] = std::max(CaptionWidth(*m_list->horizontalHeader(), column), view->sizeHintForColumn(column));
    }
    KeepBandTextsWhole(needed, *m_groupBand,
                       AccountViewModel::GroupBand(m_model.Tab(), m_model.Mode(), m_model.FilterMode()));
    // Works on needs the group names have already raised, so a column widened for its group counts
    // here with the new width and is not widened twice for the same room.
    KeepBandTextsWhole(needed, *m_totalsBand, AccountViewModel::TotalsBand(m_model.Tab(), m_model.Mode()));
    // Raising each width to its need can push the sum past the list; SharedColumnWidths then
    // settles it, with needed as the least each column may have.
    for (std::size_t i = 0; i < widths.size(); ++i)
        widths[i] = std::max(widths[i], needed[i]);
    widths = SharedColumnWidths(widths, needed, client);
}

// New rows may hold texts wider than their columns: those columns widen.
void AccountFormView::FitColumnsToTexts()
{
    // Starts from the widths on the screen, not from the percentages, so new rows do not throw
    // away what the user has dragged. When the texts already fit, nothing is resized.
    const std::vector<int> before = ColumnWidths();
    std::vector<int> widths = before;
    KeepTextsWhole(widths, ListClientWidth());
    if (widths == before)
        return;
    m_layingOut = true;
    for (int i = 0; i < static_cast<int>(widths.size()); ++i)
        m_list->horizontalHeader()->resizeSection(i, widths[static_cast<std::size_t>(i)]);
    m_layingOut = false;
    LayoutGroupBand();
    LayoutTotalsBand();
}

std::vector<int> AccountFormView::ColumnWidths() const
{
    std::vector<int> widths;
    QHeaderView* header = m_list->horizontalHeader();
    for (int i = 0; i < header->count(); ++i)
        widths.push_back(header->sectionSize(i));
    return widths;
}

void AccountFormView::LayoutGroupBand()
{
    // The model adds up the columns under each group name, so this has to run after any change of
    // a column's width.
    const std::vector<int> widths = m_model.GroupBandWidths(ColumnWidths());
    m_layingOut = true;
    for (int i = 0; i < std::min(static_cast<int>(widths.size()), m_groupBand->count()); ++i)
        m_groupBand->resizeSection(i, widths[static_cast<std::size_t>(i)]);
    // The flag is a plain bool, not a counter: this clears it even if a caller had set it. Callers
    // therefore finish their own resizing before they call here; LayoutTotalsBand works the same
    // way.
    m_layingOut = false;
}

void AccountFormView::LayoutTotalsBand()
{
    const std::vector<int> widths = m_model.TotalsBandWidths(ColumnWidths());
    m_layingOut = true;
    for (int i = 0; i < std::min(static_cast<int>(widths.size()), m_totalsBand->count()); ++i)
        m_totalsBand->resizeSection(i, widths[static_cast<std::size_t>(i)]);
    m_layingOut = false;
}

void AccountFormView::SetBandTexts()
{
    // Only the first group's text changes with the rows; the others keep what BuildColumns gave
    // them. The Account Activity tab is left out.
    if (m_model.Tab() != TAB_ACCOUNT_ACTIVITY && m_groupItems->columnCount() > 0) {
        if (QStandardItem* first = m_groupItems->horizontalHeaderItem(0))
            first->setText(ToQString(m_model.GroupBandFirstText()));
    }
    const std::vector<std::string>& totals = m_model.Totals();
    for (int i = 0; i < std::min(static_cast<int>(totals.size()), m_totalsItems->columnCount()); ++i) {
        if (QStandardItem* item = m_totalsItems->horizontalHeaderItem(i))
            item->setText(ToQString(totals[static_cast<std::size_t>(i)]));
    }
}

// Once taken, the filter follows the book: a chart that reached the grid
// after the last reload (a new chart is made active before it has its cell)
// is listed, a deleted one is not.
void AccountFormView::FillList(const COleDateTime& asOf)
{
    if (m_filterTaken)
        RefreshFilterSymbols();
    AccountBook* book = Book();
    // Without a book the model is filled from an empty context, and the steps below still run, so
    // table, bands and highlight follow whatever it yields.
    const AccountViewContext context = book ? book->Context() : AccountViewContext{};
    m_model.FillList(context, asOf);
    // From here the order is fixed: the rows must be announced before their texts can be measured,
    // the band texts set before the columns are fitted to them, and the rows in place before one
    // can be highlighted.
    m_tableModel->SetRowCount(m_model.RowCount());
    SetBandTexts();
    FitColumnsToTexts();
    ShowSelectedOrder();
}

void AccountFormView::ShowSelectedOrder()
{
    AccountBook* book = Book();
    Account* account = book ? book->GetAccount() : nullptr;
    AccountOrderRef selected;
    if (account) {
        AccountOrder order;
        // The symbol goes in as the key, and getSelectedOrd completes the order with the one
        // selected for that symbol. A selection on another symbol than the active chart's is
        // therefore not shown.
        order.SetSymbol(book->GetActiveChartSymbol());
        if (!order.Symbol().empty() && account->getSelectedOrd(order)) {
            selected.symbol = order.Symbol();
            selected.id = order.GetId();
        }
    }
    QItemSelection rows;
    const int lastColumn = m_tableModel->columnCount(QModelIndex()) - 1;
    // One order can fill several rows, and each is selected across all columns. HighlightedRows
    // relies on that, since selectedRows reports only rows selected from end to end.
    for (int row : m_model.RowsOfOrder(selected))
        rows.select(m_tableModel->index(row, 0), m_tableModel->index(row, std::max(0, lastColumn)));
    // NoSelection bars only the user's mouse and keys; the selection model still accepts this
    // call. ClearAndSelect drops the old highlight, so an empty set of rows simply clears it.
    m_list->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
}

std::vector<int> AccountFormView::HighlightedRows() const
{
    std::vector<int> rows;
    for (const QModelIndex& index : m_list->selectionModel()->selectedRows())
        rows.push_back(index.row());
    // Qt promises no order for selectedRows, so the rows are sorted to give callers ascending
    // numbers.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The column of buttons is as wide as its widest caption needs (a face
// wider than the one it was made for widens it).
void AccountFormView::FitButtonsToCaptions()
{
    int width = kButtonWidth;
    int bottom = 0;
    for (QPushButton* button : m_buttons) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        option.rect = QRect(0, 0, 100, button->height());
        // The style is asked how much of a button 100 wide is left for its contents; the rest is
        // border and padding. With 86 left, that is 14, and a caption of 50 needs 64, more than
        // the minimum of 56.
        const int chrome =
            100 - button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
        const QSize text = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
        width = std::max(width, text.width() + chrome);
        // A hidden button still counts for the common width but not for the height. QRect's bottom
        // is the last row inside, hence the 1.
        if (!button->isHidden())
            bottom = std::max(bottom, button->geometry().bottom() + 1);
    }
    for (QPushButton* button : m_buttons)
        button->resize(width, button->height());
    m_buttonWidth = width;
    m_buttonsHeight = bottom;
}

int AccountFormView::ListLeft() const
{
    // With buttons 56 wide the list starts at 65 beside one column and at 121 beside two.
    return m_buttonColumns * m_buttonWidth + kListGap;
}

// One column of buttons where the view is tall enough for it; in a shorter
// view two: the tabs two by two, Deposit beside Withdraw below them.
void AccountFormView::LayOutButtons(int height)
{
    // Four tabs and two small buttons make 4 * 34 + 2 * 23 = 182, so a view 182 tall keeps one
    // column and one of 181 gets two.
    m_buttonColumns = height >= m_buttonsHeight ? 1 : 2;
    const int columns = m_buttonColumns;
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        const int index = static_cast<int>(i);
        const bool tab = index < 4;
        const int small = index - 4;  // Deposit 0, Withdraw 1, Settings 2
        int x = 0;
        int y = tab ? index * kTabButtonHeight : 4 * kTabButtonHeight + small * kSmallButtonHeight;
        if (columns == 2) {
            // In two columns the remainder picks the side and the quotient the line. Withdraw,
            // index 5, has small = 1: it goes to the right at y = 68, level with Deposit on the
            // left. Settings, small = 2, would begin the next line.
            x = (tab ? index % 2 : small % 2) * m_buttonWidth;
            y = tab ? (index / 2) * kTabButtonHeight : 2 * kTabButtonHeight + (small / 2) * kSmallButtonHeight;
        }
        m_buttons[i]->move(x, y);
    }
}

void AccountFormView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Until BuildControls has made the list there is nothing to place.
    if (!m_list)
        return;
    const int cx = width();
    const int cy = height();
    const int h = m_list->horizontalHeader()->sizeHint().height();
    // Must come before ListLeft, which depends on the number of button columns chosen here.
    LayOutButtons(cy);
    const int left = ListLeft();
    // Leaves one header height above for the groups and one below for the totals: with a view 300
    // tall and h = 24, the list runs from 24 to 276. In a tiny view the sizes stop at 0.
    m_list->setGeometry(left, h, std::max(0, cx - left), std::max(0, cy - 2 * h));
    // Needs the list's new geometry, since it measures the client width. It goes back to the tab's
    // percentages, so widths from a drag last only until the view is resized.
    ApplyColumnWidths();
    m_groupBand->setGeometry(left, 0, std::max(0, cx - left), h);
    m_totalsBand->setGeometry(left, std::max(0, cy - h), std::max(0, cx - left), h);
    LayoutGroupBand();
    LayoutTotalsBand();
}

bool AccountFormView::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // The filter only watches: the event goes on to the header, which does the actual dragging. A
    // press on the group band marks it as the one being dragged and a release unmarks it; for the
    // list's header only the release is seen here, as its start comes through the begin-track
    // handler.
    if (watched == m_groupBand->viewport()) {
        if (type == QEvent::MouseButtonPress)
            OnGroupBeginTrack();
        else if (type == QEvent::MouseButtonRelease)
            OnGroupEndTrack();
    } else if (watched == m_list->horizontalHeader()->viewport() && type == QEvent::MouseButtonRelease) {
        OnListEndTrack();
    }
    return QWidget::eventFilter(watched, event);
}

// ---- Drags ----------------------------------------------------------------------------------

bool AccountFormView::OnListBeginTrack()
{
    // m_trackingHeader is 2 while a column of the list is dragged, 1 while the group band is, and
    // 0 otherwise. The value decides whether a resize is limited or carried over to the columns.
    m_trackingHeader = 2;
    return true;
}

int AccountFormView::OnListItemChanging(int column, int newWidth)
{
    // Only a drag by the user is limited; a resize from elsewhere keeps its width. The result is
    // returned, not applied: the sectionResized handler sets it when it differs.
    if (m_trackingHeader == 2)
        newWidth = AccountViewModel::ClampColumnWidth(ColumnWidths(), column, newWidth, m_list->width());
    LayoutGroupBand();
    LayoutTotalsBand();
    return newWidth;
}

void AccountFormView::OnListEndTrack()
{
    m_trackingHeader = 0;
}

void AccountFormView::OnGroupBeginTrack()
{
    m_trackingHeader = 1;
}

void AccountFormView::OnGroupEndTrack()
{
    m_trackingHeader = 0;
}

void AccountFormView::OnGroupItemChanging(int item, int newWidth)
{
    // DragGroup works on this copy: it changes the widths of the columns under the item and sets
    // itemWidth to what the item may really have. When it returns false, the columns stay
    // untouched.
    std::vector<int> widths = ColumnWidths();
    int itemWidth = newWidth;
    if (!m_model.DragGroup(widths, item, newWidth, m_list->width(), itemWidth))
        return;
    m_layingOut = true;
    m_groupBand->resizeSection(item, itemWidth);
    // The columns follow only while the user drags the band itself, so a resize of a band item
    // from any other cause cannot change the list.
    if (m_trackingHeader == 1) {
        for (int c = 0; c < static_cast<int>(widths.size()); ++c)
            m_list->horizontalHeader()->resizeSection(c, widths[static_cast<std::size_t>(c)]);
    }
    m_layingOut = false;
    // Only the totals are laid out again: the dragged item already has its size, and the flag had
    // to be cleared first because this call sets and clears it too.
    LayoutTotalsBand();
}
