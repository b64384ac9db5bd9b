// The lists that read a chart at the book's play-to date (New York's) read it
// on the chart's own clock: the Charts list's price and change, the status
// bar's read-out, and the Data tab's rows and export.
#include "tests/shell_ui/panel/PanelFixture.h"

#include "shell_ui/frame/StatusReadout.h"
#include "shell_ui/panel/ChartList.h"
#include "shell_ui/panel/DataTable.h"
#include "shell_ui/panel/NumberTexts.h"
#include "platform/core/ClassicNumbers.h"
#include "tests/support/BookTimeCases.h"

#include <string>
#include <sstream>

namespace qrn::test {
namespace {

class ListsAtTheBooksTime : public PanelFixture {};

// The rows of the export that hold a bar (the others are left empty).
int ExportedBars(const std::string& csv)
{
    std::istringstream lines(csv);
    std::string line;
    int bars = 0;
    while (std::getline(lines, line))
        bars += !line.empty() && line[0] != '#' && line[0] != ',' ? 1 : 0;
    return bars;
}

TEST_F(ListsAtTheBooksTime, TheChartIsReadAtTheBarOfThatMomentOnItsClock)
{
    int charts = 0;
    for (const BookTimeCase& c : BookTimeCases()) {
        SCOPED_TRACE(c.name);
        auto chart = AddBarsChart("999" + std::to_string(++charts) + ".T", BookTimeWeek());
        chart->SetSecurity(BookTimeSecurity(chart->GetSecurity(), c));
        doc->SetActiveChart(chart->GetChartId(), 1);
        doc->SetPlayToDate(c.book.NewYork());
        const double close = BookTimeClose(c.bar);

        EXPECT_EQ(panel::CloseAtSimulationTime(*doc, *chart), close);
        // Appended, not "$" + text: g++ 12 warns of a false overlap there (-Wrestrict).
        std::string price = "$";
        price += panel::FixedText(close, 2);
        EXPECT_EQ(panel::ChartCellText(*doc, *chart, 0, panel::STOCK_PRICE), price);
        const std::string change = qrn::ClassicFormat("%4.2f%%", 10.0 / BookTimeClose(c.bar - 1) * 100.0);
        EXPECT_EQ(panel::ChartCellText(*doc, *chart, 0, panel::STOCK_CHANGE), change);

        const readout::Quote quote = readout::FindQuote(*doc, std::nullopt, readout::kModeLast);
        EXPECT_EQ(quote.barIndex, c.bar);

        panel::DataTable table;
        table.SetDocument(doc.get());
        ASSERT_TRUE(table.Rebuild());
        const int newest = table.RowCount() - 1 - c.bar;  // rows run newest first
        EXPECT_EQ(table.CellText(newest, 5), panel::FixedText(close, 2));
        if (newest > 0) {
            EXPECT_EQ(table.CellText(newest - 1, 5), "");
        }
        EXPECT_EQ(ExportedBars(table.CsvText()), c.bar + 1);
    }
}

} // namespace
} // namespace qrn::test
