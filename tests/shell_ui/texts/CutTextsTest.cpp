// Every text of the program reads whole on a small screen: the main window
// filling the screen with four charts in a 2x2 grid, each tab of its control
// panel (each settings page in it) and its account view, and every dialog, in
// both data modes. The entry "shell_ui_texts.scale2" runs the same at twice
// the scale (QT_SCALE_FACTOR=2) on the same screen, "shell_ui_texts.scale1.25"
// at QT_SCALE_FACTOR=1.25 on a 1600x1000 screen. A label, button, header
// section, combo box item or tab whose text is wider than its room, or that
// an edge of what holds it hides, a header section behind its list's edge,
// a chart's caption or time-axis caption that is cut or meets another text,
// a time-axis label a tick runs through and a legend item cut or past its
// pane's edge, fails the test with its name and text.
//
// QRN_TEXT_SHOTS=<folder> writes a picture of every window checked there.
#include "account/Account.h"
#include "account_ui/AccountDlgTransaction.h"
#include "account_ui/AccountFormView.h"
#include "account_ui/AccountViewModel.h"
#include "account_ui/OrderTicket.h"
#include "account_ui/panel/DLG_AccountSetup.h"
#include "account_ui/panel/DLG_ManagePipSpreads.h"
#include "controls/CStatusBarACT.h"
#include "foundation/PreferenceStore.h"
#include "foundation/SecurityInfo.h"
#include "marketdata_ui/DLG_CacheManage.h"
#include "marketdata_ui/DLG_Lookup_Keyword.h"
#include "prefs/ControlTabPrefs.h"
#include "prefs/pages/overlays/OverlayPage.h"
#include "shell_ui/frame/FrameIds.h"
#include "shell_ui/frame/MainMenuButtons.h"
#include "shell_ui/frame/ToolbarCustomizeDialog.h"
#include "controls/CListCtrlEX.h"
#include "shell_ui/panel/ChartList.h"
#include "shell_ui/panel/ControlFrm.h"
#include "shell_ui/panel/ControlTabCharts.h"
#include "shell_ui/panel/ControlTabData.h"
#include "shell_ui/panel/DataListCtrl.h"
#include "shell_ui/startup/CAboutDlg.h"
#include "shell_ui/startup/DLG_DateTimePicker.h"
#include "shell_ui/startup/DLG_EULA.h"
#include "shell_ui/startup/DLG_HowTo.h"
#include "shell_ui/startup/DLG_NoticeBrenmoor.h"
#include "shell_ui/startup/DLG_TechSupport.h"
#include "shell_ui/startup/RSS_AddNewDlg.h"
#include "shell_ui/startup/UpdateDialog.h"
#include "studies/IndSettings.h"
#include "studies/StudyId.h"
#include "platform/widgets/WindowsInsideScreen.h"
#include "tests/shell_ui/frame/MainFrameFixture.h"
#include "shell_ui/ChartView.h"
#include "tests/shell_ui/texts/ChartTexts.h"
#include "tests/shell_ui/texts/CutTexts.h"

#include <QDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QScreen>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace qrn::test;

std::string ScaleTag()
{
    const qreal ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
    return ratio != 1.0 ? "_scale" + QString::number(ratio).toStdString() : "";
}

void Shoot(QWidget* window, const std::string& name)
{
    const char* folder = std::getenv("QRN_TEXT_SHOTS");
    if (folder && *folder)
        window->grab().save(QString::fromStdString(std::string(folder) + "/" + name + ScaleTag() + ".png"));
}

// A security name longer than a chart's caption has room for beside the
// title and the change figure.
constexpr char kLongName[] = "ALPHABET INC CLASS A COMMON STOCK";

class CutTextsTest : public MainFrameFixture, public ::testing::WithParamInterface<bool> {
protected:
    bool Forex() const { return GetParam(); }

    // The main window with four charts, all in the grid: filling the screen
    // (as maximised) at `size`, or at its own first size when `size` is empty.
    MainFrame& OpenFrameOnScreen(const QSize& size)
    {
        app->SetAppMode(Forex() ? 1 : 0);
        for (int i = 0; i < 4; ++i) {
            CChart& chart = *AddChart(60);
            chart.SetSecurityName(kLongName);
            ShowVolumes(chart);
        }
        doc->SetSoloChartId(-1);
        MainFrame& main = OpenFrame(size.isEmpty());
        if (!size.isEmpty())
            main.resize(size);
        Settle();
        main.UpdateStatusPanes(QPoint(100, 100));
        Settle();
        return main;
    }

    // A volume study selected, over volumes in the billions: the read-out's
    // indicator pane shows a longer text than its own string.
    static void ShowVolumes(CChart& chart)
    {
        {
            const auto daily = chart.Daily();
            for (PriceBar& bar : *daily)
                bar.SetVolume(1524074900);
        }
        chart.RebuildBars(FirstDate(chart));
        CP_IndSettings* study = CP_IndSettings::Create();
        study->m_studyId = STUDY_VOL;
        ASSERT_TRUE(chart.AddIndicatorWindow(study));
        chart.SetSelectedWindow(0);
    }
    static COleDateTime FirstDate(CChart& chart)
    {
        const auto daily = chart.Daily();
        return daily->front().GetDate();
    }

    // The texts of `window` as it shows now, with the charts of its chart
    // view (painted again only when the view has another size than at the
    // last look).
    void Expect(QWidget* window, const std::string& what)
    {
        Settle();
        std::vector<std::string> cut = CutTexts(window);
        if (auto* view = window->findChild<ChartView*>(); view && view->isVisible() && view->size() != m_chartsSeenAt) {
            m_chartsSeenAt = view->size();
            for (std::string& fault : CutChartTexts(*view, *doc))
                cut.push_back(std::move(fault));
        }
        EXPECT_TRUE(cut.empty()) << what << ": " << DescribeCutTexts(cut);
        Shoot(window, what + (Forex() ? "_forex" : "_stocks"));
    }

    // The main window with each tab of its control panel and each settings
    // page in it.
    void ExpectEveryPanelTabAndPage(MainFrame& main, const std::string& what)
    {
        auto* panel = dynamic_cast<ControlFrm*>(main.GetControlPaneView());
        ASSERT_NE(panel, nullptr);
        for (int kind : {TAB_CHARTS, TAB_DATA, TAB_NOTES, TAB_ACCOUNT, TAB_PREFERENCES}) {
            if (panel->ShowTab(kind) != kind)
                continue;
            Expect(&main, what + ", tab " + std::to_string(kind));
        }
        prefs::ControlTabPrefs* pages = panel->PrefsTab();
        ASSERT_NE(pages, nullptr);
        for (int index = 0; index < prefs::PREFS_PAGE_COUNT; ++index) {
            if (!pages->Page(index))
                continue;
            pages->ShowPage(index, 0);
            Expect(&main, what + ", settings page " + std::to_string(index));
        }
        for (int overlay = 0; overlay < prefs::OVERLAY_COUNT; ++overlay) {
            pages->ShowOverlaysPage(overlay);
            Expect(&main, what + ", overlay page " + std::to_string(overlay));
        }
    }

    // The first chart's stock held at prices in the hundreds, falling on its
    // last bar, over volumes in the millions: an order bought at a time of
    // day and partly sold, and a limit order working.
    // Gives the first chart daily prices rising from `first`, falling on the
    // last bar, each day's volume `volume`; returns the last day.
    COleDateTime PriceFirstChart(double first, double volume)
    {
        const std::shared_ptr<CChart> chart = doc->GetCharts().front();
        COleDateTime lastDay;
        {
            const auto daily = chart->Daily();
            for (std::size_t i = 0; i < daily->size(); ++i) {
                const double close = first + static_cast<double>(i) - (i + 1 == daily->size() ? 2.5 : 0.0);
                const COleDateTime day(COleDateTime(2020, 1, 1, 0, 0, 0).m_dt + static_cast<double>(i));
                (*daily)[i].SetDateTime(day);
                (*daily)[i].SetOpen(close).SetHigh(close + 1.5).SetLow(close - 1.5).SetClose(close);
                (*daily)[i].SetVolume(volume);
                lastDay = day;
            }
        }
        chart->RebuildBars(FirstDate(*chart));
        return lastDay;
    }

    void HoldFirstChartsStock()
    {
        const std::shared_ptr<CChart> chart = doc->GetCharts().front();
        const COleDateTime lastDay = PriceFirstChart(421.25, 4347512);
        const std::string symbol = chart->GetSymbolCopy();
        auto account = std::make_unique<Account>();
        account->AddDeposit(COleDateTime(2019, 12, 2, 0, 0, 0), Account::kOpeningDeposit);
        auto order = [&](int id, int type, bool buy) {
            AccountOrder o;
            o.SetId(id);
            o.SetSymbol(symbol);
            o.SetOrderType(type);
            o.SetBuy(buy);
            o.SetUnconfirmed(false);
            return o;
        };
        auto filled = [&](int id, bool buy, int quantity, double price, const COleDateTime& at) {
            AccountOrder o = order(id, ORDER_MKT, buy);
            constexpr double kMinute = 1.0 / (24 * 60);
            o.AddEvent(OrderEvent(COleDateTime(at.m_dt - kMinute), price, quantity, ORDER_EVENT_PLACEMENT));
            o.AddEvent(OrderEvent(at, price, quantity, ORDER_EVENT_FILL));
            account->AddOrder(o);
        };
        filled(1, true, 100, 431.75, COleDateTime(2020, 2, 10, 9, 31, 0));
        filled(2, false, 40, 442.25, COleDateTime(2020, 2, 18, 14, 45, 0));
        AccountOrder working = order(3, ORDER_LMT, true);
        working.AddEvent(OrderEvent(COleDateTime(2020, 2, 20, 10, 15, 0), 401.5, 50, ORDER_EVENT_PLACEMENT));
        account->AddOrder(working);
        account->RebuildPositions(symbol);
        doc->SetAccount(std::move(account));
        doc->SetPlayToDate(lastDay, 0);
    }

    // The cells of `list` in the columns named that read cut.
    void ExpectWholeCells(const QTableView* list, const std::vector<std::string>& captions, const std::string& what)
    {
        ASSERT_NE(list, nullptr) << what;
        Settle();
        ASSERT_TRUE(list->isVisible()) << what;
        ASSERT_GT(list->model()->rowCount(), 0) << what;
        const std::vector<std::string> cut = CutCells(*list, captions);
        EXPECT_TRUE(cut.empty()) << what << ": " << DescribeCutTexts(cut);
    }

    // The sections of the account view's headers (the group band above its
    // list, the list's captions, the totals band below it) that read cut.
    void ExpectWholeSections(AccountFormView& account, const std::string& what)
    {
        Settle();
        std::vector<std::string> cut;
        for (QHeaderView* header : {account.GroupBand(), account.List()->horizontalHeader(), account.TotalsBand()}) {
            ASSERT_TRUE(header->isVisible()) << what;
            for (std::string& fault : CutSections(*header))
                cut.push_back(std::move(fault));
        }
        EXPECT_TRUE(cut.empty()) << what << ": " << DescribeCutTexts(cut);
    }

    // The chart view's size when its charts were last looked at.
    QSize m_chartsSeenAt;

    // A monthly and a weekly chart's change read whole in the Charts list.
    void ExpectMonthlyAndWeeklyChangesWhole(MainFrame& main);

    // A stock the Charts list lists, its daily closes rising from `first` by
    // `slope` a day.
    struct ListedStock {
        const char* symbol;
        const char* name;
        const char* exchange;
        double first;
        double slope;
    };
    // Four weekly charts, the last of them `tokyo`'s: the Charts list fits
    // its pane, every change reads whole and each trend's word shows.
    void ExpectWeeklyChartsAndATokyoStockWhole(MainFrame& main, const ListedStock& tokyo);
};

std::string Joined(const std::vector<std::string>& texts)
{
    std::string joined;
    for (const std::string& text : texts)
        joined += (joined.empty() ? "\"" : ", \"") + text + "\"";
    return joined;
}

QSize ScreenSize()
{
    return QGuiApplication::primaryScreen()->availableGeometry().size();
}

TEST_P(CutTextsTest, MainWindowWithEveryPanelTabAndPage)
{
    MainFrame& main = OpenFrameOnScreen(ScreenSize());
    ExpectEveryPanelTabAndPage(main, "main window");
}

// The window at the size it first takes on the screen, in the layout F6
// gives after going round its states once (the panel at its narrow width,
// beside the four charts).
TEST_P(CutTextsTest, NarrowLayoutAtTheWindowsFirstSize)
{
    MainFrame& main = OpenFrameOnScreen(QSize());
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(main.Router().Dispatch(frame::ID_LAYOUT_NEXT));
    Settle();
    ASSERT_EQ(main.Layout().State(), 0);
    ASSERT_GT(main.InnerPanelWidth(), 0);
    ExpectEveryPanelTabAndPage(main, "narrow layout");
}

// The account view at a smaller window than the screen's.
TEST_P(CutTextsTest, AccountViewInASmallWindow)
{
    const QSize screen = ScreenSize();
    MainFrame& main = OpenFrameOnScreen(QSize(std::min(900, screen.width()), std::min(560, screen.height())));
    auto* panel = dynamic_cast<ControlFrm*>(main.GetControlPaneView());
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->ShowTab(TAB_ACCOUNT), TAB_ACCOUNT);
    Expect(&main, "main window 900x560, account tab");
}

// The dialogs a user meets, each made by its function.
std::vector<std::pair<std::string, std::function<QDialog*()>>> EveryDialogOf(MainFrame& main)
{
    return {
        {"transaction", []() -> QDialog* { return new AccountDlgTransaction(); }},
        {"order ticket", []() -> QDialog* { return new OrderTicket(); }},
        {"account setup", []() -> QDialog* { return new DLG_AccountSetup(true, true, 0.5, 100000, 100); }},
        {"pip spreads", []() -> QDialog* { return new DLG_ManagePipSpreads(); }},
        {"cache", []() -> QDialog* { return new DLG_CacheManage(0); }},
        {"lookup", []() -> QDialog* { return new DLG_Lookup_Keyword(true, [](const std::string&) { return true; }); }},
        {"toolbar", [&main]() -> QDialog* { return new ToolbarCustomizeDialog(main.Toolbar(2)->Buttons(), frame::ID_TOOLBAR_3, 0); }},
        {"about", []() -> QDialog* { return new CAboutDlg(); }},
        {"date", []() -> QDialog* { return new DLG_DateTimePicker(); }},
        {"licence", []() -> QDialog* { return new DLG_EULA(false); }},
        {"how-to", [&main]() -> QDialog* { return new DLG_HowTo(&main, [] {}); }},
        {"notice", []() -> QDialog* { return new DLG_NoticeBrenmoor(); }},
        {"support", []() -> QDialog* { return new DLG_TechSupport(); }},
        {"news feed", []() -> QDialog* { return new RSS_AddNewDlg(); }},
        {"update", []() -> QDialog* { return new UpdateDialog(false, 0x0102000F, 512.25f, "Fixes.", nullptr); }},
    };
}

TEST_P(CutTextsTest, EveryDialog)
{
    MainFrame& main = OpenFrameOnScreen(ScreenSize());
    for (const auto& [name, make] : EveryDialogOf(main)) {
        std::unique_ptr<QDialog> dialog(make());
        dialog->show();
        Expect(dialog.get(), "dialog " + name);
        dialog->hide();
    }
}

// Every window a user meets lies inside the screen's work area, as the
// program fits the windows it shows (on a 512 by 350 desktop at scale 2 too):
// the main window can be as small as the screen, its panel and toolbars and
// its status bar's read-out giving way, and each dialog shows inside it.
TEST_P(CutTextsTest, EveryWindowLiesInsideTheScreen)
{
    WindowsInsideScreen fitter;
    qApp->installEventFilter(&fitter);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    MainFrame& main = OpenFrameOnScreen(QSize());
    const auto size = [](const QRect& r) { return std::to_string(r.width()) + "x" + std::to_string(r.height()); };
    EXPECT_LE(main.minimumSizeHint().width(), available.width()) << "the main window's least width";
    EXPECT_LE(main.minimumSizeHint().height(), available.height()) << "the main window's least height";
    EXPECT_TRUE(available.contains(main.frameGeometry()))
        << "the main window, " << size(main.frameGeometry()) << ", on a screen of " << size(available);
    for (const auto& [name, make] : EveryDialogOf(main)) {
        std::unique_ptr<QDialog> dialog(make());
        dialog->show();
        Settle();
        EXPECT_TRUE(available.contains(dialog->frameGeometry()))
            << "dialog " << name << ", " << size(dialog->frameGeometry()) << ", on a screen of " << size(available);
        dialog->hide();
    }
}

// A held stock or currency in the lists at the panel's first width: its price beside
// the position icon, its change beside the change icon, its volume, and the
// dates and prices of its orders, each whole; so are the account view's
// group names and totals around its list.
TEST_P(CutTextsTest, AHeldStocksFiguresReadWholeInTheLists)
{
    MainFrame& main = OpenFrameOnScreen(ScreenSize());
    HoldFirstChartsStock();
    doc->UpdateAllViews(HINT_CHART_LIST);
    doc->UpdateAllViews(HINT_ACCOUNT_CHANGED);
    auto* panel = dynamic_cast<ControlFrm*>(main.GetControlPaneView());
    ASSERT_NE(panel, nullptr);

    ASSERT_EQ(panel->ShowTab(TAB_CHARTS), TAB_CHARTS);
    Settle();
    const QTableView* charts = panel->ChartsTab()->List();
    const QModelIndex heldPrice = charts->model()->index(0, panel::STOCK_PRICE);
    ASSERT_FALSE(heldPrice.data(Qt::DecorationRole).isNull()) << "the position icon shows";
    ExpectWholeCells(charts, {"Symbol", "Price", "Change", "Trend", "Position", "Buy", "Sell"}, "Charts list");
    Expect(&main, "held stock, Charts tab");

    ASSERT_EQ(panel->ShowTab(TAB_DATA), TAB_DATA);
    Settle();
    ExpectWholeCells(panel->DataTab()->Grid(), {"Day", "Date", "Open", "High", "Low", "Close", "Volume"},
                     "Data list");
    Expect(&main, "held stock, Data tab");

    ASSERT_EQ(panel->ShowTab(TAB_ACCOUNT), TAB_ACCOUNT);
    Settle();
    auto* account = dynamic_cast<AccountFormView*>(main.GetAccountingView());
    ASSERT_NE(account, nullptr);
    const std::vector<std::string> figures = {"Symbol", "Date/Time", "Qty", "Rate", "Current", "P/L Potential",
                                              "Paid", "Each $", "Total $", "Gain %", "Fees", "Price Paid",
                                              "Gain $", "Market Val", "Price", "Net Amount", "%", "Amount",
                                              "Total", "Credit/Debit"};
    for (int tab = TAB_WORKING_ORDERS; tab <= TAB_ACCOUNT_ACTIVITY; ++tab) {
        account->ShowTab(tab);
        const std::string what = "account view tab " + std::to_string(tab);
        ExpectWholeCells(account->List(), figures, what);
        ExpectWholeSections(*account, what);
        if (tab == TAB_CLOSED_ORDERS || tab == TAB_OPEN_ORDERS) {
            const QAbstractItemModel* totals = account->TotalsBand()->model();
            bool anyTotal = false;
            for (int i = 0; i < totals->columnCount(); ++i)
                anyTotal = anyTotal || !totals->headerData(i, Qt::Horizontal).toString().isEmpty();
            EXPECT_TRUE(anyTotal) << what << ": the totals show";
        }
    }
}

// Prices of four figures and volumes of ten at the panel's first width: the
// lists keep every figure whole and scroll sideways where they must.
TEST_P(CutTextsTest, FourFigurePricesAndTenFigureVolumesReadWholeInTheLists)
{
    if (Forex())
        GTEST_SKIP() << "stock prices";
    app->SetAppMode(0);
    MainFrame& main = OpenFrameOnScreen(ScreenSize());
    doc->SetPlayToDate(PriceFirstChart(4213.25, 1524074900), 0);
    doc->UpdateAllViews(HINT_CHART_LIST);
    auto* panel = dynamic_cast<ControlFrm*>(main.GetControlPaneView());
    ASSERT_NE(panel, nullptr);

    ASSERT_EQ(panel->ShowTab(TAB_CHARTS), TAB_CHARTS);
    ExpectWholeCells(panel->ChartsTab()->List(), {"Symbol", "Price", "Change", "Trend"}, "Charts list");
    ASSERT_EQ(panel->ShowTab(TAB_DATA), TAB_DATA);
    const QTableView* data = panel->DataTab()->Grid();
    ExpectWholeCells(data, {"Day", "Date", "Open", "High", "Low", "Close", "Volume"}, "Data list");
    Shoot(&main, "four-figure prices, Data tab_stocks");  // it scrolls sideways, so its last header is behind the edge
    int volumeColumn = -1;
    for (int c = 0; c < data->model()->columnCount(); ++c)
        if (data->model()->headerData(c, Qt::Horizontal).toString() == "Volume")
            volumeColumn = c;
    ASSERT_GE(volumeColumn, 0);
    const std::string shown = data->model()->index(0, volumeColumn).data().toString().toStdString();
    std::string digits;
    std::copy_if(shown.begin(), shown.end(), std::back_inserter(digits), [](char c) { return c >= '0' && c <= '9'; });
    EXPECT_EQ(digits, "1524074900") << "the volume shown: " << shown;
}

// A monthly and a weekly chart, each down by more than a tenth on its last
// bar: the Change column shows the figure with its time frame (" (M)",
// " (W)") beside the change icon, whole.
TEST_P(CutTextsTest, MonthlyAndWeeklyChangesReadWholeInTheChartsList)
{
    if (Forex())
        GTEST_SKIP() << "the forex list shows the change as an icon alone";
    ExpectMonthlyAndWeeklyChangesWhole(OpenFrameOnScreen(ScreenSize()));
}

// The same with the list's widths stored by an earlier run, its Change
// column at the width it had before a change came with its time frame.
TEST_P(CutTextsTest, MonthlyAndWeeklyChangesReadWholeAtTheWidthsAnEarlierRunStored)
{
    if (Forex())
        GTEST_SKIP() << "the forex list shows the change as an icon alone";
    const auto columns = panel::ChartListColumns(0);
    std::vector<int> stored;
    for (const panel::ChartListColumn& column : columns)
        stored.push_back(column.width);
    ASSERT_EQ(stored.size(), 7u);
    stored[panel::STOCK_CHANGE] = 85;
    SetPref("CHARTS_TAB_LIST_COLUMN_WIDTHS", stored.data(), sizeof(int), PREF_INT_ARRAY, 7);
    ExpectMonthlyAndWeeklyChangesWhole(OpenFrameOnScreen(ScreenSize()));
}

void CutTextsTest::ExpectMonthlyAndWeeklyChangesWhole(MainFrame& main)
{
    const std::vector<std::shared_ptr<CChart>> charts = doc->GetCharts();
    // Four months of days, the last three (Monday to Wednesday) lower.
    constexpr std::size_t kDays = 120;
    constexpr std::size_t kDaysDown = 3;
    for (const auto& [index, code] : {std::pair{0, TIMEFRAME_MONTHLY}, std::pair{1, TIMEFRAME_WEEKLY}}) {
        CChart& chart = *charts[static_cast<std::size_t>(index)];
        COleDateTime lastDay;
        {
            const auto daily = chart.Daily();
            daily->resize(kDays);
            for (std::size_t i = 0; i < kDays; ++i) {
                lastDay = COleDateTime(COleDateTime(2020, 1, 1, 0, 0, 0).m_dt + static_cast<double>(i));
                const double close = i + kDaysDown < kDays ? 100.0 : 87.65;
                (*daily)[i].SetDateTime(lastDay);
                (*daily)[i].SetOpen(close).SetHigh(close + 1).SetLow(close - 1).SetClose(close).SetVolume(1000);
            }
        }
        chart.RebuildBars(FirstDate(chart));
        doc->SetPlayToDate(lastDay, 0);
        doc->SetActiveChart(chart.GetChartId(), 0);
        ASSERT_TRUE(main.Router().Dispatch(frame::ID_TIMEFRAME_FIRST + static_cast<UINT>(code)));
        ASSERT_EQ(chart.GetTimeFrame(), code);
    }
    doc->UpdateAllViews(HINT_CHART_LIST);
    auto* panel = dynamic_cast<ControlFrm*>(main.GetControlPaneView());
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->ShowTab(TAB_CHARTS), TAB_CHARTS);
    Settle();
    const QTableView* list = panel->ChartsTab()->List();
    std::vector<std::string> changes;
    for (int row = 0; row < list->model()->rowCount(); ++row)
        changes.push_back(list->model()->index(row, panel::STOCK_CHANGE).data().toString().toStdString());
    for (const char* shown : {"-12.35% (M)", "-12.35% (W)"})
        ASSERT_EQ(std::count(changes.begin(), changes.end(), shown), 1) << shown << " among " << Joined(changes);
    ExpectWholeCells(list, {"Change"}, "Charts list");
    Expect(&main, "monthly and weekly charts, Charts tab");
}

// Charts rising, falling and flat: the Trend column shows each chart's
// trend whole beside its star ("Bearish", not "B..."), and its tip names it.
TEST_P(CutTextsTest, EveryTrendReadsWholeInTheChartsList)
{
    if (Forex())
        GTEST_SKIP() << "the forex list has no Trend column";
    MainFrame& main = OpenFrameOnScreen(ScreenSize());
    const std::vector<std::shared_ptr<CChart>> charts = doc->GetCharts();
    const double slopes[] = {1.0, -1.0, 0.0, -0.5};
    COleDateTime lastDay;
    for (std::size_t c = 0; c < charts.size() && c < std::size(slopes); ++c) {
        {
            const auto daily = charts[c]->Daily();
            for (std::size_t i = 0; i < daily->size(); ++i) {
                const double close = 500.0 + slopes[c] * static_cast<double>(i);
                lastDay = COleDateTime(COleDateTime(2020, 1, 1, 0, 0, 0).m_dt + static_cast<double>(i));
                (*daily)[i].SetDateTime(lastDay);
                (*daily)[i].SetOpen(close).SetHigh(close + 1.5).SetLow(close - 1.5).SetClose(close);
            }
        }
        charts[c]->RebuildBars(FirstDate(*charts[c]));
        charts[c]->MutablePrefs().InvalidateOverlay(-1, true);
    }
    doc->SetPlayToDate(lastDay, 0);
    doc->UpdateAllViews(HINT_CHART_LIST);
    auto* panel = dynamic_cast<ControlFrm*>(main.GetControlPaneView());
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->ShowTab(TAB_CHARTS), TAB_CHARTS);
    Settle();
    const QTableView* list = panel->ChartsTab()->List();
    std::vector<std::string> trends;
    for (int row = 0; row < list->model()->rowCount(); ++row)
        trends.push_back(list->model()->index(row, panel::STOCK_TREND).data().toString().toStdString());
    for (const char* shown : {"Bullish", "Bearish"})
        ASSERT_GE(std::count(trends.begin(), trends.end(), shown), 1) << shown << " among " << Joined(trends);
    // The list has room for the words beside the other captions: each
    // shows whole (where it has none, the star alone shows the trend).
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        const std::string& trend = trends[static_cast<std::size_t>(row)];
        EXPECT_EQ(PaintedCellText(*list, row, panel::STOCK_TREND), trend) << "row " << row;
        EXPECT_EQ(list->model()->index(row, panel::STOCK_TREND).data(Qt::ToolTipRole).toString().toStdString(), trend)
            << "row " << row << "'s tip";
    }
    ExpectWholeCells(list, {"Trend"}, "Charts list");
    Expect(&main, "rising and falling charts, Charts tab");
}

// Four charts switched to weekly bars, a Tokyo stock priced in thousands of
// yen among them: the Charts list fits its pane (no column behind its edge,
// no scrolling sideways), every change reads whole with its " (W)", and
// each trend's word shows beside its star.
TEST_P(CutTextsTest, WeeklyChartsAndATokyoStockFitTheChartsList)
{
    if (Forex())
        GTEST_SKIP() << "the forex list has neither time frames nor exchanges";
    ExpectWeeklyChartsAndATokyoStockWhole(OpenFrameOnScreen(ScreenSize()), {"9999.T", "KALVENOR SAMPLE TRADING K.K.",
                                                                           "Tokyo", 3450.0, -6.5});
}

// The same in the window's first size, the Tokyo stock at the stand-in's
// price in the hundreds, as a new user meets them: no price needs the
// panel wider, yet each trend's word shows beside its star.
TEST_P(CutTextsTest, WeeklyChartsAndATokyoStockShowTheirTrendsInTheWindowsFirstSize)
{
    if (Forex())
        GTEST_SKIP() << "the forex list has neither time frames nor exchanges";
    ExpectWeeklyChartsAndATokyoStockWhole(OpenFrameOnScreen(QSize()), {"9999.T", "KALVENOR SAMPLE TRADING K.K.",
                                                                      "JPX", 274.4, -0.05});
}

void CutTextsTest::ExpectWeeklyChartsAndATokyoStockWhole(MainFrame& main, const ListedStock& tokyo)
{
    const std::vector<std::shared_ptr<CChart>> charts = doc->GetCharts();
    ASSERT_EQ(charts.size(), 4u);
    COleDateTime lastDay;
    const auto list = [&](CChart& chart, const ListedStock& stock) {
        SecurityInfo security = chart.GetSecurity();
        security.m_symbol = stock.symbol;
        security.m_name = stock.name;
        security.m_exchangeName = stock.exchange;
        chart.SetSecurity(security);
        chart.SetSymbol(stock.symbol);
        {
            const auto daily = chart.Daily();
            for (std::size_t i = 0; i < daily->size(); ++i) {
                const double close = stock.first + stock.slope * static_cast<double>(i);
                lastDay = COleDateTime(COleDateTime(2020, 1, 1, 0, 0, 0).m_dt + static_cast<double>(i));
                (*daily)[i].SetDateTime(lastDay);
                (*daily)[i].SetOpen(close).SetHigh(close + 1.5).SetLow(close - 1.5).SetClose(close);
            }
        }
        chart.RebuildBars(FirstDate(chart));
        chart.MutablePrefs().InvalidateOverlay(-1, true);
    };
    const ListedStock stocks[] = {{"AAPL", "APPLE INC", "NasdaqGS", 150.0, 1.0},
                                  {"IBM", "INTERNATIONAL BUSINESS MACHINES CORP", "New York Stock Exchange", 140.0, -1.0},
                                  {"QRNF", "QRN SAMPLE TOTAL MARKET FUND", "Cboe US", 90.0, 0.0},
                                  {"MSFT", "MICROSOFT CORP", "NasdaqGS", 210.0, 0.5}};
    for (std::size_t c = 0; c < charts.size(); ++c)
        list(*charts[c], stocks[c]);
    auto* panel = dynamic_cast<ControlFrm*>(main.GetControlPaneView());
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->ShowTab(TAB_CHARTS), TAB_CHARTS);
    ControlTabCharts* tab = panel->ChartsTab();
    const QTableView* charted = tab->List();
    const auto showWeekly = [&] {
        tab->SwitchAllTimeFrames(TIMEFRAME_WEEKLY);
        doc->SetPlayToDate(lastDay, 0);
        doc->UpdateAllViews(HINT_CHART_LIST);
        Settle();
    };
    showWeekly();
    // The fourth chart becomes the Tokyo stock's.
    list(*charts.back(), tokyo);
    showWeekly();
    std::vector<std::string> changes;
    for (int row = 0; row < charted->model()->rowCount(); ++row)
        changes.push_back(charted->model()->index(row, panel::STOCK_CHANGE).data().toString().toStdString());
    ASSERT_EQ(std::count_if(changes.begin(), changes.end(), [](const std::string& c) { return c.ends_with("% (W)"); }),
              4)
        << Joined(changes);

    // The list scrolls sideways only in a window too small for it: where the
    // panel has widened as far as it may, to two thirds of the room it shares
    // with the charts.
    const QWidget* chartPane = main.GetChartPaneView();
    ASSERT_NE(chartPane, nullptr);
    if (main.InnerPanelWidth() + 2 < 2 * chartPane->width()) {
        const QHeaderView* header = charted->horizontalHeader();
        const int last = header->logicalIndex(header->count() - 1);
        EXPECT_LE(header->sectionViewportPosition(last) + header->sectionSize(last), charted->viewport()->width())
            << "the Exchange column ends behind the list's edge";
        EXPECT_EQ(charted->horizontalScrollBar()->maximum(), 0) << "the list scrolls sideways";
    }
    // Each trend's word reads whole beside its star.
    for (int row = 0; row < charted->model()->rowCount(); ++row) {
        const std::string trend = charted->model()->index(row, panel::STOCK_TREND).data().toString().toStdString();
        EXPECT_FALSE(trend.empty()) << "row " << row;
        EXPECT_EQ(PaintedCellText(*charted, row, panel::STOCK_TREND), trend) << "row " << row;
    }
    ExpectWholeCells(charted, {"Symbol", "Price", "Change", "Trend"}, "Charts list");
    Expect(&main, "weekly charts and a Tokyo stock, Charts tab");
}

// A monthly chart of a stock traded by some eighty million shares a day
// (a month's volume of ten figures), split factors in place: its Data list,
// at the panel's first width, shows every bar cell whole, the split factor
// ("DSF", "10000") beside the month's volume too, not "100...".
TEST_P(CutTextsTest, AMonthlyChartsBarsReadWholeInTheDataList)
{
    if (Forex())
        GTEST_SKIP() << "stock volumes and split factors";
    MainFrame& main = OpenFrameOnScreen(ScreenSize());
    CChart& chart = *doc->GetCharts().front();
    constexpr std::size_t kDays = 120;
    COleDateTime lastDay;
    {
        const auto daily = chart.Daily();
        daily->resize(kDays);
        for (std::size_t i = 0; i < kDays; ++i) {
            lastDay = COleDateTime(COleDateTime(2020, 1, 1, 0, 0, 0).m_dt + static_cast<double>(i));
            const double close = 100.0 + static_cast<double>(i % 7);
            (*daily)[i].SetDateTime(lastDay);
            (*daily)[i].SetOpen(close).SetHigh(close + 1).SetLow(close - 1).SetClose(close);
            (*daily)[i].SetVolume(81524074).SetSplitFactor(10000);
        }
    }
    chart.RebuildBars(FirstDate(chart));
    doc->SetPlayToDate(lastDay, 0);
    doc->SetActiveChart(chart.GetChartId(), 0);
    ASSERT_TRUE(main.Router().Dispatch(frame::ID_TIMEFRAME_FIRST + static_cast<UINT>(TIMEFRAME_MONTHLY)));
    ASSERT_EQ(chart.GetTimeFrame(), TIMEFRAME_MONTHLY);
    auto* panel = dynamic_cast<ControlFrm*>(main.GetControlPaneView());
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->ShowTab(TAB_DATA), TAB_DATA);
    Settle();
    const QTableView* data = panel->DataTab()->Grid();
    int dsf = -1;
    for (int c = 0; c < data->model()->columnCount(); ++c)
        if (data->model()->headerData(c, Qt::Horizontal).toString() == "DSF")
            dsf = c;
    ASSERT_GE(dsf, 0);
    ASSERT_EQ(data->model()->index(0, dsf).data().toString(), "10000") << "the split factor shown";

    ExpectWholeCells(data, {"Day", "Date", "Open", "High", "Low", "Close", "Volume", "DSF"}, "Data list");
    Shoot(&main, "monthly chart, Data tab_stocks");
}

INSTANTIATE_TEST_SUITE_P(Modes, CutTextsTest, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "Forex" : "Stocks"); });

} // namespace
