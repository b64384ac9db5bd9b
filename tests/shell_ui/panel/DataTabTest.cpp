#include "tests/shell_ui/panel/PanelFixture.h"

#include "platform/core/ClassicNumbers.h"
#include "platform/framework/FileDialogService.h"
#include "platform/framework/MessageBoxService.h"
#include "platform/framework/PrintDialogService.h"
#include "platform/framework/Services.h"
#include "shell_ui/panel/ControlTabData.h"
#include "shell_ui/panel/DataListCtrl.h"
#include "shell_ui/panel/DataTable.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/SeriesCopies.h"
#include "tests/support/UserDecimals.h"

#include "controls/CInEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QPrinter>
#include <QTest>

#include <filesystem>

namespace qrn::test {
namespace {

class DataTabTest : public PanelFixture {
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        chart = AddSymbolChart("AAA", 60, 1.0);
        HideOverlays(*chart);
        doc->SetActiveChart(chart->GetChartId(), 1);
        tab = std::make_unique<ControlTabData>();
        tab->SetDocument(doc.get());
        tab->resize(600, 500);
        tab->RefreshData();
    }
    void TearDown() override
    {
        tab.reset();
        PanelFixture::TearDown();
    }

    QPoint CellCentre(int row, int column) const
    {
        return tab->Grid()->visualRect(tab->Grid()->model()->index(row, column)).center();
    }

    // Types the text into the cell as the user does: the row scrolled into
    // view, a click that selects it, a second click that opens the edit box
    // over the cell, the text, Return.
    void TypeIntoCell(int row, int column, const QString& text)
    {
        DataListCtrl* grid = tab->Grid();
        grid->scrollTo(grid->model()->index(row, column));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCentre(row, column));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCentre(row, column));
        CInEdit* editor = grid->viewport()->findChild<CInEdit*>();
        ASSERT_NE(editor, nullptr) << "no edit box over the cell";
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the edit box goes
    }

    std::shared_ptr<CChart> chart;
    std::unique_ptr<ControlTabData> tab;
};

// Played back to a bar well before the last, the tab opens with that bar's
// row at its top (the rows of the bars after it are blank); a user reading
// older rows stays there while the table is rebuilt for the same bar, and the
// grid follows the book to another bar.
TEST_F(DataTabTest, TheTabOpensOnTheRowOfTheBarPlayedTo)
{
    const auto barDate = [&](int index) {
        const auto bars = chart->Bars();
        return bars[static_cast<std::size_t>(index)].GetDate();
    };
    const int count = tab->Grid()->model()->rowCount();
    ASSERT_GE(count, 60);
    doc->SetPlayToDate(barDate(count - 1 - 40), 0);
    const auto topRow = [&] { return tab->Grid()->rowAt(0); };
    tab->resize(600, 300);
    tab->show();
    QApplication::processEvents();
    ASSERT_EQ(tab->Table().PlayToRow(), 40);
    EXPECT_EQ(topRow(), 40) << "the tab opens on blank rows";
    EXPECT_FALSE(tab->Table().CellText(40, 1).empty());
    EXPECT_TRUE(tab->Table().CellText(39, 1).empty());

    tab->Grid()->scrollToBottom();
    const int reading = topRow();
    ASSERT_GT(reading, 40);
    tab->RefreshData();
    QApplication::processEvents();
    EXPECT_EQ(topRow(), reading) << "a rebuild for the same bar moved the user's rows";

    doc->SetPlayToDate(barDate(count - 1 - 20), 0);
    tab->RefreshData();
    QApplication::processEvents();
    EXPECT_EQ(topRow(), 20) << "the grid did not follow the book";
}

TEST_F(DataTabTest, ExportAsksForAFileAndWritesTheCsv)
{
    TempDir home;
    std::filesystem::create_directories(home.File("Documents"));
    ScopedEnv homeVar("HOME", home.Path().c_str());
    ScopedEnv configVar("XDG_CONFIG_HOME", home.File("config").c_str());
    ScriptedFileDialog files;
    ScopedService installed(files);
    const std::string path = m_dir.File("out");
    files.Answer(path);
    ASSERT_TRUE(tab->OnExportData());
    const std::vector<FileDialogRequest> requests = files.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].save);
    EXPECT_EQ(requests[0].title, "Save \"AAA\" to file - ");
    EXPECT_EQ(requests[0].initialPath, home.File("Documents") + "/AAA Exported Data")
        << "the user's documents folder, not the working folder";
    EXPECT_EQ(requests[0].filter, "Comma Seperated Values (*.csv)|*.csv||");
    EXPECT_EQ(requests[0].defaultExtension, "csv");
    const std::string bytes = ReadFileBytes(path + ".csv");
    EXPECT_EQ(bytes, tab->Table().CsvText());
    EXPECT_EQ(bytes.rfind("#AAA\n", 0), 0u);
    // The next export starts where this one went.
    files.Answer(std::nullopt);
    EXPECT_FALSE(tab->OnExportData());
    ASSERT_EQ(files.Requests().size(), 2u);
    EXPECT_EQ(files.Requests()[1].initialPath, m_dir.Path() + "/AAA Exported Data");
}

TEST_F(DataTabTest, ExportThatCannotWriteSaysSo)
{
    ScriptedFileDialog files;
    ScopedService installedFiles(files);
    class Boxes : public IMessageBox {
    public:
        int Show(const MessageBoxRequest& request) override
        {
            captions.push_back(request.caption);
            return IDOK;
        }
        std::vector<std::string> captions;
    } boxes;
    ScopedService installedBoxes(boxes);
    files.Answer(m_dir.File("missing/folder/out.csv"));
    EXPECT_FALSE(tab->OnExportData());
    EXPECT_EQ(boxes.captions, std::vector<std::string>{"Export Data"});
}

TEST_F(DataTabTest, PrintingNeedsRowsAndTheDialog)
{
    ScriptedPrintDialog printing;
    ScopedService installed(printing);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const std::string path = m_dir.File("rows.pdf");
    printer.setOutputFileName(QString::fromStdString(path));
    printing.Answer(false);
    EXPECT_FALSE(tab->OnPrintData(&printer));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
    printing.Answer(true);
    EXPECT_TRUE(tab->OnPrintData(&printer));
    EXPECT_GT(ReadFileBytes(path).size(), 1000u);
}

TEST_F(DataTabTest, PrecisionBoxFollowsAndSetsThePriceDigits)
{
    EXPECT_FALSE(tab->PrecisionBox()->isChecked());
    tab->PrecisionBox()->click();
    EXPECT_EQ(chart->GetPriceDigits(), 4);
    EXPECT_EQ(tab->Table().CellText(0, 5).size() - tab->Table().CellText(0, 5).find('.'), 5u);
    tab->PrecisionBox()->click();
    EXPECT_EQ(chart->GetPriceDigits(), 2);
    chart->SetPriceDigits(3);
    tab->RefreshData();
    EXPECT_TRUE(tab->PrecisionBox()->isChecked());
}

TEST_F(DataTabTest, SecondClickOnASelectedRowEditsOnDailyChartsOnly)
{
    tab->show();
    QApplication::processEvents();
    DataListCtrl* grid = tab->Grid();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCentre(0, 5));
    EXPECT_TRUE(grid->selectionModel()->isRowSelected(0, {}));
    EXPECT_EQ(grid->viewport()->findChild<CInEdit*>(), nullptr);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCentre(0, 5));
    CInEdit* editor = grid->viewport()->findChild<CInEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text().toStdString(), tab->Table().CellText(0, 5));
    editor->setText(QStringLiteral("77.25"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(tab->Table().CellText(0, 5), "77.25");

    chart->MutablePrefs().VAL_CHART_TYPE = TIMEFRAME_WEEKLY;
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCentre(1, 4));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCentre(1, 4));
    QApplication::processEvents();
    EXPECT_EQ(grid->viewport()->findChild<CInEdit*>(), nullptr);
}

// A daily stock history with a 2:1 split at bar kSplitBar, kept as the data
// sources deliver it: every bar with the split factor of its day, and the
// split record on the first day of the new factor. While the book's clock
// stands where the factor is not 10000 the chart shows every bar rescaled to
// 10000; a correction typed into the grid is stored in the daily series (and
// the price cache) so that the chart shows exactly what was typed, also after
// its bars are built again from the daily series.
TEST_F(DataTabTest, ACorrectionOnASplitChartIsStoredSoTheChartShowsWhatWasTyped)
{
    constexpr int kBars = 60;
    constexpr int kSplitBar = 40;
    enum Field { Open = 2, High = 3, Low = 4, Close = 5, Volume = 6 };
    struct Case {
        const char* name;
        int factorBefore;  // split factor of the bars before the split
        int factorAfter;
        int playTo;        // bar index of the book's clock
        int bar;           // the bar corrected
        Field field;
        const char* typed;
        double stored;     // what the daily series holds afterwards
    };
    const Case cases[] = {
        // Factors falling at the split (20000, then 10000).
        {"BeforeTheSplitPlayedPastIt", 20000, 10000, kBars - 1, 30, Close, "77.25", 77.25},
        {"AfterTheSplitPlayedPastIt", 20000, 10000, kBars - 1, 50, High, "99.5", 99.5},
        {"BeforeTheSplitPlayedToBeforeIt", 20000, 10000, 35, 30, Close, "150.5", 75.25},
        {"OpenBeforeTheSplitPlayedToBeforeIt", 20000, 10000, 35, 20, Open, "120", 60.0},
        {"VolumeIsNeverRescaled", 20000, 10000, 35, 30, Volume, "123456", 123456.0},
        // Factors rising at the split (10000, then 20000).
        {"RisingAfterTheSplitPlayedPastIt", 10000, 20000, kBars - 1, 50, Close, "200", 100.0},
        {"RisingBeforeTheSplitPlayedPastIt", 10000, 20000, kBars - 1, 30, Low, "55.5", 55.5},
    };
    const auto value = [](const PriceBar& bar, Field field) {
        switch (field) {
        case Open: return bar.GetOpenValue();
        case High: return bar.GetHighValue();
        case Low: return bar.GetLowValue();
        case Close: return bar.GetCloseValue();
        case Volume: return static_cast<double>(bar.GetVolumeValue());
        }
        return 0.0;
    };
    tab->show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PriceBar> history = History(kBars);
        for (int i = 0; i < kBars; ++i)
            history[static_cast<std::size_t>(i)].SetSplitFactor(i < kSplitBar ? c.factorBefore : c.factorAfter);
        {
            const auto daily = chart->Daily();
            *daily = history;
        }
        chart->MutableDayRecords().Clear();
        chart->MutableDayRecords().Insert(
            SplitRecord{history[kSplitBar].GetDate(), double(c.factorBefore) / double(c.factorAfter)});
        doc->SetPlayToDate(history[static_cast<std::size_t>(c.playTo)].GetDate());
        chart->RebuildBars(history.front().GetDate());
        tab->RefreshData();
        ASSERT_EQ(tab->Table().RowCount(), kBars);
        const int row = kBars - 1 - c.bar;

        TypeIntoCell(row, c.field, c.field == Volume ? QString(c.typed) : UserText(c.typed));
        if (HasFatalFailure())
            return;
        const double typed = qrn::ClassicAtof(c.typed);
        EXPECT_DOUBLE_EQ(value(DailyBarAt(*chart, static_cast<std::size_t>(c.bar)), c.field), c.stored)
            << "the daily series";
        EXPECT_DOUBLE_EQ(value(DisplayedBarAt(*chart, static_cast<std::size_t>(c.bar)), c.field), typed)
            << "the chart's bar";
        CChart cached;
        cached.SetSymbol(chart->GetSymbolCopy());
        ASSERT_TRUE(cached.ReadCache());
        EXPECT_DOUBLE_EQ(value(DailyBarAt(cached, static_cast<std::size_t>(c.bar)), c.field), c.stored)
            << "the price cache";
        chart->RebuildBars(history.front().GetDate());
        EXPECT_DOUBLE_EQ(value(DisplayedBarAt(*chart, static_cast<std::size_t>(c.bar)), c.field), typed)
            << "the chart's bar built again from the daily series";
    }
}

// The grid asks for its header's texts while the tab hides its children on
// the way out (here with its layout still to be done after a refresh): the
// tab's table must still be there to answer. Without it the sanitizer build
// reports the table's columns read after they were freed.
TEST_F(DataTabTest, AShownTabClosesWithoutReadingATableItNoLongerHas)
{
    tab->show();
    QApplication::processEvents();
    tab->RefreshData();
    tab.reset();
}

TEST_F(DataTabTest, IntradayDatesCarryTheTimeWithoutSeconds)
{
    PriceBar bar;
    bar.SetDateTimeFields(2024, 3, 5, 14, 45, 30);
    EXPECT_EQ(panel::BarDateText(bar, false), "3/5/2024");
    EXPECT_EQ(panel::BarDateText(bar, true), "3/5/2024 2:45 PM");
}

TEST_F(DataTabTest, OverlayColumnsComeAndGoWithTheirOverlays)
{
    EXPECT_EQ(tab->Table().ColumnCount(), 8);
    chart->MutablePrefs().BOOL_OVERLAY_SHOW_BB = true;
    EXPECT_EQ(tab->Table().ColumnCount(), 8);
    doc->UpdateAllViews(HINT_BARS_CHANGED);  // no panel here: the tab is rebuilt by hand
    tab->RefreshData();
    ASSERT_EQ(tab->Table().ColumnCount(), 11);
    EXPECT_EQ(tab->Table().Columns()[8].header, "BB up");
    EXPECT_EQ(tab->Grid()->model()->headerData(10, Qt::Horizontal).toString().toStdString(), "BB down");
    EXPECT_FALSE(tab->Table().CellText(0, 9).empty());
}

} // namespace
} // namespace qrn::test
