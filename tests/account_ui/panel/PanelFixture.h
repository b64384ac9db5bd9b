// The Account tab tests' world: a private data folder, an application object
// in the mode of the test, an open book with one daily chart of generated
// bars, scripted message boxes, and the tab itself.
#pragma once

#include "account/Account.h"
#include "account/AccountOrder.h"
#include "account_ui/panel/ControlTabAccount.h"
#include "chart/Chart.h"
#include "foundation/DataFolder.h"
#include "platform/framework/MessageTarget.h"
#include "platform/framework/ScriptedMessageBox.h"
#include "platform/framework/Services.h"
#include "platform/gdi/GdiDefs.h"
#include "shell/QRN.h"
#include "shell/QRNDoc.h"
#include "shell/QRNDocView.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>

#include <memory>
#include <vector>

namespace qrn::test {

// A view of the book that records the hints it is told.
class PanelHintRecorder : public QRNDocView {
public:
    void OnUpdate(QRNDocView*, long hint, void*) override { hints.push_back(hint); }
    void DrawChart(int) override {}
    int Count(long hint) const
    {
        int n = 0;
        for (long h : hints)
            n += h == hint;
        return n;
    }
    std::vector<long> hints;
};

class PanelFixture : public ::testing::Test {
protected:
    // mode: 0 stocks, 1 forex.
    void StartBook(int mode)
    {
        gdi::SetScreenDpi(96);
        SetDataFolderOverride(m_dir.Path());
        app = std::make_unique<QRNApp>();
        mainWnd = std::make_unique<MessageTarget>();
        app->SetMainWnd(mainWnd.get());
        app->SetAppMode(mode);
        if (mode == 1)
            app->InitPipSpreads();
        doc = std::make_unique<QRNDoc>();
        QRNDoc::SetActiveDocument(doc.get());
        doc->AddView(&hints);
        tab = std::make_unique<ControlTabAccount>();
        tab->resize(240, 430);
        tab->show();
    }

    void TearDown() override
    {
        tab.reset();
        if (doc)
            doc->RemoveView(&hints);
        QRNDoc::SetActiveDocument(nullptr);
        doc.reset();
        if (app)
            app->SetMainWnd(nullptr);
        mainWnd.reset();
        app.reset();
        SetDataFolderOverride("");
    }

    // Daily bars from 2024-01-02 on, one a weekday, each closing at closes[i]
    // with its high and low `range` around it.
    static std::vector<PriceBar> DailyBars(const std::vector<double>& closes, double range)
    {
        std::vector<PriceBar> bars;
        COleDateTime day(2024, 1, 2, 0, 0, 0);
        for (double close : closes) {
            while (day.GetDayOfWeek() == 1 || day.GetDayOfWeek() == 7)
                day += COleDateTimeSpan(1, 0, 0, 0);
            PriceBar bar;
            bar.SetDateTime(day).SetOpen(close).SetHigh(close + range).SetLow(close - range).SetClose(close);
            bar.SetVolume(1000).SetSplitFactor(10000);
            bars.push_back(bar);
            day += COleDateTimeSpan(1, 0, 0, 0);
        }
        return bars;
    }

    // A loaded daily chart of the bars, made active, the book played to its last bar.
    std::shared_ptr<CChart> AddChart(const std::string& symbol, const std::vector<PriceBar>& bars, int digits)
    {
        auto chart = std::make_shared<CChart>();
        chart->SetSymbol(symbol);
        chart->SetPriceDigits(digits);
        chart->RemoveAllIndicatorWindows();
        chart->MutablePrefs().VAL_CHART_TYPE = TIMEFRAME_DAILY;
        {
            const auto daily = chart->Daily();
            *daily = bars;
        }
        chart->SetDataLoaded(true);
        chart->RebuildBars(bars.front().GetDate());
        const int id = doc->AddChart(chart);
        doc->AddChartToGrid(id);
        doc->SetActiveChart(id, 0);
        doc->SetPlayToDate(bars.back().GetDate());
        return chart;
    }

    void ChooseOrderType(const char* text)
    {
        QComboBox* list = tab->OrderTypeList();
        list->setCurrentIndex(list->findText(text));
        tab->OnOrderTypeChange();
    }
    void Type(QLineEdit* field, const char* text) { field->setText(text); }
    // The account's orders of the symbol, in list order.
    std::vector<AccountOrder> OrdersOf(const std::string& symbol) const
    {
        std::vector<int> ids;
        doc->GetAccount()->GetOrderIds(symbol, ids);
        std::vector<AccountOrder> orders;
        for (int id : ids) {
            AccountOrder order;
            order.SetSymbol(symbol);
            order.SetId(id);
            if (doc->GetAccount()->GetOrder(order))
                orders.push_back(order);
        }
        return orders;
    }

    TempDir m_dir;
    std::unique_ptr<QRNApp> app;
    std::unique_ptr<MessageTarget> mainWnd;
    std::unique_ptr<QRNDoc> doc;
    PanelHintRecorder hints;
    ScriptedMessageBox boxes;
    ScopedService<IMessageBox> installedBoxes{boxes};
    std::unique_ptr<ControlTabAccount> tab;
};

} // namespace qrn::test
