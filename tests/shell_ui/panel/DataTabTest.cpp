#include "tests/shell_ui/panel/PanelFixture.h"

#include "platform/framework/FileDialogService.h"
#include "platform/framework/MessageBoxService.h"
#include "platform/framework/PrintDialogService.h"
#include "platform/framework/Services.h"
#include "shell_ui/panel/ControlTabData.h"
#include "shell_ui/panel/DataListCtrl.h"
#include "shell_ui/panel/DataTable.h"
#include "tests/support/ScopedEnv.h"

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

    std::shared_ptr<CChart> chart;
    std::unique_ptr<ControlTabData> tab;
};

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
