// A main window over a fresh book, with the program's services replaced by
// test doubles in a private data folder: the set-up the main-window tests share.
#pragma once

#include "chart/Chart.h"
#include "foundation/DataFolder.h"
#include "platform/framework/DisplayMetrics.h"
#include "platform/framework/ScriptedMessageBox.h"
#include "platform/framework/Services.h"
#include "platform/framework/UrlOpener.h"
#include "platform/framework/UserRegistry.h"
#include "platform/gdi/LocaleTexts.h"
#include "shell/QRN.h"
#include "shell/QRNDoc.h"
#include "shell_ui/MainFrm.h"
#include "tests/support/TestData.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

class MainFrameFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        gdi::SetLocaleTexts(std::make_shared<gdi::EnglishLocaleTexts>());
        SetDataFolderOverride(m_dir.Path());
        registry = std::make_unique<UserRegistry>(m_dir.Path());
        previousRegistry = Services::Set(registry.get());
        previousDisplay = Services::Set(&display);
        previousBoxes = Services::Set(static_cast<IMessageBox*>(&boxes));
        previousUrls = Services::Set(static_cast<IUrlOpener*>(&urls));
        app = std::make_unique<QRNApp>();
        app->SetAppMode(0);
        // The program's first book (its how-to video and "SPY" chart) is behind it.
        app->TakeFirstBook();
        doc = std::make_unique<QRNDoc>();
        QRNDoc::SetActiveDocument(doc.get());
    }
    void TearDown() override
    {
        CloseFrame();
        QRNDoc::SetActiveDocument(nullptr);
        doc.reset();
        app.reset();
        Services::Set(previousUrls);
        Services::Set(previousBoxes);
        Services::Set(previousDisplay);
        Services::Set(previousRegistry);
        SetDataFolderOverride("");
        gdi::SetLocaleTexts(nullptr);
    }

    // The main window at 1600x1000, or (firstSize) at the size it gives
    // itself on its screen when it has no placement stored.
    MainFrame& OpenFrame(bool firstSize = false)
    {
        frame = std::make_unique<MainFrame>();
        app->SetMainWnd(frame->GetMessageTarget());
        frame->SetDocument(doc.get());
        if (!firstSize)
            frame->resize(1600, 1000);
        frame->show();
        Settle();
        return *frame;
    }
    void CloseFrame()
    {
        if (!frame)
            return;
        frame->SetDocument(nullptr);
        app->SetMainWnd(nullptr);
        frame.reset();
    }
    static void Settle()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    // A daily chart of `bars` rising bars, one a day from 1 January 2020, in
    // the grid.
    std::shared_ptr<CChart> AddChart(int bars, const char* symbol = "GOOG")
    {
        auto chart = std::make_shared<CChart>();
        chart->SetSymbol(symbol);
        chart->RemoveAllIndicatorWindows();
        std::vector<PriceBar> daily;
        const COleDateTime start(2020, 1, 1, 0, 0, 0);
        for (int i = 0; i < bars; ++i) {
            PriceBar bar;
            bar.SetDateTime(COleDateTime(start.m_dt + i)).SetOpen(10 + i).SetHigh(12 + i).SetLow(9 + i).SetClose(11 + i);
            daily.push_back(bar);
        }
        {
            const auto heldDaily = chart->Daily();
            *heldDaily = daily;
        }
        chart->MutablePrefs().VAL_CHART_TYPE = TIMEFRAME_DAILY;
        chart->SetDataLoaded(true);
        chart->RebuildBars(daily.front().GetDate());
        doc->AddChart(chart);
        doc->AddChartToGrid(chart->GetChartId());
        doc->SetPlayToDate(daily.back().GetDate());
        return chart;
    }

    qrn::test::TempDir m_dir;
    std::unique_ptr<UserRegistry> registry;
    DefaultDisplayMetrics display{96};
    ScriptedMessageBox boxes;
    RecordingUrlOpener urls;
    UserRegistry* previousRegistry = nullptr;
    IDisplayMetrics* previousDisplay = nullptr;
    IMessageBox* previousBoxes = nullptr;
    IUrlOpener* previousUrls = nullptr;
    std::unique_ptr<QRNApp> app;
    std::unique_ptr<QRNDoc> doc;
    std::unique_ptr<MainFrame> frame;
};
