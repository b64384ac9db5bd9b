/*
 * Checks the table behind the data tab against a chart of 500 generated bars, then the page
 * splitting and number reading beside it. The fixture makes the chart active in the document and
 * builds the table once. Rows run newest first, so row r shows bar 499 - r, and eight fixed
 * columns come before those of the studies. A test that adds an overlay or a study window must
 * call Rebuild before it reads the new columns. Cell texts follow the chart and the play-to date
 * at the moment they are read, so edits and date changes need no rebuild.
 */
#include "tests/shell_ui/panel/PanelFixture.h"

#include "chart/IndicatorWindow.h"
#include "platform/core/ClassicNumbers.h"
#include "platform/framework/ScriptedMessageBox.h"
#include "platform/framework/Services.h"
#include "shell_ui/panel/DataColumns.h"
#include "shell_ui/panel/DataPrint.h"
#include "shell_ui/panel/DataTable.h"
#include "shell_ui/panel/NumberTexts.h"
#include "platform/gdi/LocaleTexts.h"
#include "studies/StudyId.h"
#include "tests/support/ScopedLocale.h"

#include <QFile>

#include <fstream>
#include <sstream>

namespace qrn::test {
namespace {

// Gives one part more than there are separators, empty parts included: "a,,b" gives "a", "" and
// "b", and an empty text gives one empty part. The field and line counts below rely on this.
std::vector<std::string> SplitText(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    for (char c : text) {
        if (c == separator) {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    // The rest after the last separator counts even when it is empty, so text that ends in a line
    // feed yields an empty last part.
    parts.push_back(part);
    return parts;
}

// The table is given only the document and finds its chart through it, so the chart must be the
// active one before Rebuild. Overlays are hidden first, which leaves just the eight fixed columns.
// A failed Rebuild in SetUp is fatal, and the test body is then not run.
class DataTableTest : public PanelFixture {
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        chart = AddChart(500);
        HideOverlays(*chart);
        doc->SetActiveChart(chart->GetChartId(), 1);
        table.SetDocument(doc.get());
        ASSERT_TRUE(table.Rebuild());
    }

    std::shared_ptr<CChart> chart;
    panel::DataTable table;
};

TEST_F(DataTableTest, FiveHundredBarsGiveFiveHundredRowsNewestFirst)
{
    ASSERT_EQ(table.RowCount(), 500);
    EXPECT_EQ(table.CellText(0, 0), "500");
    // Column 0 numbers the bars from 1 at the oldest, so the number falls as the row rises.
    EXPECT_EQ(table.CellText(499, 0), "1");
    const std::vector<PriceBar> history = History(500);
    const COleDateTime newest = history.back().GetDate();
    // Month and day are written without leading zeros, as in 3/5/2024.
    EXPECT_EQ(table.CellText(0, 1), std::to_string(newest.GetMonth()) + "/" + std::to_string(newest.GetDay()) + "/"
                                        + std::to_string(newest.GetYear()));
    EXPECT_EQ(table.CellText(0, 5), panel::FixedText(history.back().GetCloseValue(), 2));
    EXPECT_EQ(table.CellText(0, 7), "10000");
    // A row past either end gives an empty text instead of an index outside the series.
    EXPECT_EQ(table.CellText(500, 0), "");
    EXPECT_EQ(table.CellText(-1, 0), "");
}

TEST_F(DataTableTest, RowsAfterThePlayToDateAreBlank)
{
    const std::vector<PriceBar> history = History(500);
    // Bar 489 sits on row 499 - 489 = 10, so rows 0 to 9 hold the later bars. The table is not
    // rebuilt here: the blanks come from the date being compared when a cell is read.
    doc->SetPlayToDate(history[489].GetDate());
    for (int column = 0; column < table.ColumnCount(); ++column) {
        EXPECT_EQ(table.CellText(0, column), "") << column;
        EXPECT_EQ(table.CellText(9, column), "") << column;
    }
    EXPECT_EQ(table.CellText(10, 0), "490");
    const std::vector<std::string> lines = SplitText(table.CsvText(), '\n');
    EXPECT_EQ(lines[2], ",,,,,");
    EXPECT_EQ(lines[12].substr(0, lines[12].find(',')), table.CellText(10, 1));
}

// An overlay's column has no number, while a study in a window of its own carries the window's
// index, counted in the order the windows were added: RSI gets 0 and MACD gets 1.
TEST_F(DataTableTest, StudyColumnsFollowTheOverlaysByWindow)
{
    chart->MutablePrefs().BOOL_OVERLAY_SHOW_PSAR = true;
    ASSERT_TRUE(chart->AddIndicatorWindow(Study(STUDY_RSI)));
    ASSERT_TRUE(chart->AddIndicatorWindow(Study(STUDY_MACD)));
    ASSERT_TRUE(table.Rebuild());
    std::vector<std::string> headers;
    for (const panel::DataColumn& column : table.Columns())
        headers.push_back(column.header);
    const std::vector<std::string> expected = {"Day",  "Date", "Open",  "High",  "Low",    "Close",
                                               "Volume", "DSF", "PSAR", "RSI 0", "MACD 1", "MACD T 1"};
    EXPECT_EQ(headers, expected);
    // RSI reads as a whole percentage.
    const std::string rsi = table.CellText(0, 9);
    // An empty cell has no point either, so it has to be ruled out before the next check means
    // anything.
    ASSERT_FALSE(rsi.empty());
    EXPECT_EQ(rsi.find('.'), std::string::npos);
}

// The MACD columns hold the pair the chart draws: the histogram and its
// average (38, 39) with the standard calculation, the line and its trigger
// (37, 36) with extra smoothing.
TEST_F(DataTableTest, MacdColumnsShowThePairTheChartDraws)
{
    // The pointer is kept because the loop changes the calculation through it after the window has
    // been added.
    CP_IndSettings* macd = Study(STUDY_MACD);
    ASSERT_TRUE(chart->AddIndicatorWindow(macd));
    struct Case {
        int calculation;
        unsigned line, trigger;
    };
    // Calculation 2 comes after 1, so the columns must also switch back to the standard pair.
    for (const Case& c : {Case{0, 38, 39}, Case{1, 37, 36}, Case{2, 38, 39}}) {
        macd->m_settings.VAL_INDICATOR_CALC_MACD = c.calculation;
        ASSERT_TRUE(table.Rebuild());
        // -1 stands for a header that was not found, which the assertions below catch before the
        // value is used as a column.
        int lineColumn = -1, triggerColumn = -1;
        for (int column = 0; column < table.ColumnCount(); ++column) {
            const std::string& header = table.Columns()[static_cast<std::size_t>(column)].header;
            if (header == "MACD 0")
                lineColumn = column;
            if (header == "MACD T 0")
                triggerColumn = column;
        }
        ASSERT_GE(lineColumn, 0);
        ASSERT_GE(triggerColumn, 0);
        const int digits = chart->GetPriceDigits();
        for (int row : {0, 100, 400}) {
            // Rows 0, 100 and 400 are bars 499, 399 and 99.
            const int bar = 499 - row;
            const std::string line = panel::FixedText(macd->GetValue(chart.get(), c.line, bar), digits);
            const std::string trigger = panel::FixedText(macd->GetValue(chart.get(), c.trigger, bar), digits);
            EXPECT_EQ(table.CellText(row, lineColumn), line) << c.calculation << " row " << row;
            EXPECT_EQ(table.CellText(row, triggerColumn), trigger) << c.calculation << " row " << row;
        }
    }
}

TEST_F(DataTableTest, StudyLabelsOfEveryKind)
{
    struct Case {
        int kind;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {STUDY_WPR, {"%R 0"}},
        {STUDY_FSTO, {"FSTO %K 0", "FSTO %D 0"}},
        {STUDY_DMI, {"DMI+ 0", "DMI- 0", "DMI DX 0", "DMI ADX 0"}},
        {STUDY_VOL, {}},
        {STUDY_PRCB, {"%B 0"}},
    };
    for (const Case& c : cases) {
        // With the earlier windows gone, each study opens in window 0, which is why every label
        // ends in 0.
        chart->RemoveAllIndicatorWindows();
        ASSERT_TRUE(chart->AddIndicatorWindow(Study(c.kind)));
        // The columns are built straight from the chart, so the fixture's table needs no rebuild.
        const std::vector<panel::DataColumn> columns = panel::BuildDataColumns(*chart);
        std::vector<std::string> labels;
        // The first eight columns are the fixed ones. STUDY_VOL adds nothing after them, so its
        // list stays empty.
        for (std::size_t i = 8; i < columns.size(); ++i)
            labels.push_back(columns[i].header);
        EXPECT_EQ(labels, c.labels) << c.kind;
    }
}

TEST_F(DataTableTest, CsvHasLineFeedsAndNoDigitGroups)
{
    const std::string csv = table.CsvText();
    EXPECT_EQ(csv.find('\r'), std::string::npos);
    const std::vector<std::string> lines = SplitText(csv, '\n');
    ASSERT_EQ(lines.size(), 503u);  // two header lines, 500 rows, the empty rest after the last LF
    EXPECT_EQ(lines[0], "#GOOG");
    EXPECT_EQ(lines[1], "#Date,Open,High,Low,Close,Volume,SSTO %K,SSTO %D");
    EXPECT_EQ(lines[502], "");
    // The six fields are the date, four prices and the volume. The count also guards against digit
    // groups: a volume written as 2,500,000 would split into three fields and make eight.
    for (std::size_t i = 2; i < 502; ++i)
        ASSERT_EQ(SplitText(lines[i], ',').size(), 6u) << lines[i];
    const std::vector<PriceBar> history = History(500);
    EXPECT_EQ(SplitText(lines[2], ',')[5], std::to_string(history.back().GetVolumeValue()));
}

TEST_F(DataTableTest, CsvOfTheSampleHistoryReadsBackToTheSameNumbers)
{
    const std::vector<PriceBar> history = History(500);
    std::istringstream csv(table.CsvText());
    std::string line;
    // Both header lines are read and dropped before the rows.
    std::getline(csv, line);
    std::getline(csv, line);
    // The file starts with the newest bar, so the history is walked from its end.
    for (int i = 499; i >= 0; --i) {
        ASSERT_TRUE(std::getline(csv, line));
        const std::vector<std::string> f = SplitText(line, ',');
        ASSERT_EQ(f.size(), 6u);
        const PriceBar& bar = history[static_cast<std::size_t>(i)];
        const COleDateTime d = bar.GetDate();
        EXPECT_EQ(f[0], std::to_string(d.GetMonth()) + "/" + std::to_string(d.GetDay()) + "/"
                            + std::to_string(d.GetYear()));
        // The prices can only match because the sample history holds no more decimals than the
        // export writes.
        EXPECT_DOUBLE_EQ(qrn::ClassicAtof(f[1].c_str()), bar.GetOpenValue());
        EXPECT_DOUBLE_EQ(qrn::ClassicAtof(f[2].c_str()), bar.GetHighValue());
        EXPECT_DOUBLE_EQ(qrn::ClassicAtof(f[3].c_str()), bar.GetLowValue());
        EXPECT_DOUBLE_EQ(qrn::ClassicAtof(f[4].c_str()), bar.GetCloseValue());
        EXPECT_EQ(std::stoll(f[5]), bar.GetVolumeValue());
    }
}

// The export is the same bytes in every locale: the grid shows the dates as
// the user's locale writes them, the file in one form; every number keeps its
// point.
TEST_F(DataTableTest, CsvIsTheSameInEveryLocale)
{
    // The study window puts calculated values on the lines too, so their decimal points are
    // compared along with the prices.
    ASSERT_TRUE(chart->AddIndicatorWindow(Study(STUDY_SSTO)));
    ASSERT_TRUE(table.Rebuild());
    // The reference is taken before the date pictures and the locale change.
    const std::string plain = table.CsvText();
    // Only the date and time pictures differ from the English texts; the dots make a localized
    // date easy to recognise.
    class GermanDates : public gdi::EnglishLocaleTexts {
    public:
        std::string ShortDatePicture() const override { return "dd.MM.yyyy"; }
        std::string TimePicture() const override { return "HH:mm:ss"; }
    };
    gdi::SetLocaleTexts(std::make_shared<GermanDates>());
    for (const char* name : kNumberLocales) {
        ScopedLocale locale(name);
        ASSERT_TRUE(locale.Ok()) << name << " is not installed (scripts/setup.sh --tests generates it)";
        EXPECT_EQ(table.CsvText(), plain) << name;
    }
    const std::vector<std::string> lines = SplitText(plain, '\n');
    const std::string shown = table.CellText(0, 1);
    // The dots in the grid's date prove that the German picture is in force; without that, equal
    // exports would show nothing. The export's date field must have none.
    EXPECT_NE(shown.find('.'), std::string::npos) << shown;
    EXPECT_EQ(lines[2].substr(0, lines[2].find(',')).find('.'), std::string::npos) << lines[2];
}

// Both studies share window 0, one added with the window and one to it. Each brings a %K and a %D
// value: 6 + 2 * 2 = 10 fields.
TEST_F(DataTableTest, EachSlowStochasticAddsTwoValues)
{
    ASSERT_TRUE(chart->AddIndicatorWindow(Study(STUDY_SSTO)));
    ASSERT_TRUE(chart->GetIndicatorWindow(0)->AddIndicator(Study(STUDY_SSTO)));
    ASSERT_TRUE(table.Rebuild());
    const std::vector<std::string> lines = SplitText(table.CsvText(), '\n');
    EXPECT_EQ(SplitText(lines[2], ',').size(), 10u);
}

TEST_F(DataTableTest, ClipboardTextOfThreeRows)
{
    // The rows are passed out of order and must come out from the top down: rows 0, 2 and 4 are
    // bars 500, 498 and 496.
    const std::string text = table.ClipboardText({4, 0, 2});
    const std::vector<std::string> lines = SplitText(text, '\n');
    // Each row ends in CR LF. Splitting at the LF leaves the CR at the end of each line and an
    // empty fourth part.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[3], "");
    for (int i = 0; i < 3; ++i) {
        const std::string& l = lines[static_cast<std::size_t>(i)];
        ASSERT_FALSE(l.empty());
        EXPECT_EQ(l.back(), '\r');
        // Tabs stand between the cells only, with none after the last.
        EXPECT_EQ(std::count(l.begin(), l.end(), '\t'), table.ColumnCount() - 1);
    }
    EXPECT_EQ(SplitText(lines[0], '\t')[0], "500");
    EXPECT_EQ(SplitText(lines[1], '\t')[0], "498");
    EXPECT_EQ(SplitText(lines[2], '\t')[0], "496");
}

TEST_F(DataTableTest, EditableOnlyOnDailyAndOneMinuteCharts)
{
    // The columns on either side of the limits are tried: 2 (Open) to 6 (Volume) take edits, while
    // 1 (Date) and 7 (DSF) do not.
    EXPECT_FALSE(table.IsEditable(1));
    EXPECT_TRUE(table.IsEditable(2));
    EXPECT_TRUE(table.IsEditable(6));
    EXPECT_FALSE(table.IsEditable(7));
    // The new chart type counts at once, without a rebuild.
    chart->MutablePrefs().VAL_CHART_TYPE = TIMEFRAME_WEEKLY;
    EXPECT_FALSE(table.IsEditable(5));
}

TEST_F(DataTableTest, InvalidEditIsRefusedAndChangesNothing)
{
    const std::string before = table.CellText(0, 5);
    // Besides malformed text, a price of zero or below is refused, and so are an exponent form and
    // a wrongly grouped number.
    for (const char* text : {"abc", "12x", "", "-3", "0", "1e999", "1,234,5"}) {
        const panel::BarEditResult result = table.Edit(0, 5, text);
        // For empty text only the refusal is checked; the other texts must also come with a
        // message.
        if (std::string(text).empty()) {
            EXPECT_EQ(result.status, panel::BarEditResult::Refused) << text;
        } else {
            EXPECT_EQ(result.status, panel::BarEditResult::Refused) << text;
            EXPECT_NE(result.message.find("not a valid"), std::string::npos) << text;
        }
        EXPECT_EQ(table.CellText(0, 5), before);
    }
    // Column 6 is the volume, which takes whole numbers only.
    EXPECT_EQ(table.Edit(0, 6, "12.5").status, panel::BarEditResult::Refused);
    // A stored edit writes the price cache, so a missing file shows that none of the attempts got
    // through.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(chart->GetCacheFilePath())));
}

TEST_F(DataTableTest, UnchangedTextWritesNothing)
{
    EXPECT_EQ(table.Edit(0, 5, table.CellText(0, 5)).status, panel::BarEditResult::Unchanged);
    // The leading blank is ignored in the comparison, so this still counts as the text already
    // shown.
    EXPECT_EQ(table.Edit(0, 6, ' ' + table.CellText(0, 6)).status, panel::BarEditResult::Unchanged);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(chart->GetCacheFilePath())));
}

TEST_F(DataTableTest, ValidEditUpdatesDisplayedAndDailySeriesAndTheCache)
{
    const panel::BarEditResult close = table.Edit(0, 5, "123.45");
    EXPECT_EQ(close.status, panel::BarEditResult::Stored) << close.message;
    EXPECT_EQ(table.CellText(0, 5), "123.45");
    {
        // The handle on the daily series is released at the closing brace, before the next Edit
        // changes that series.
        const auto daily = chart->Daily();
        EXPECT_DOUBLE_EQ(daily->back().GetCloseValue(), 123.45);
    }
    EXPECT_TRUE(QFile::exists(QString::fromStdString(chart->GetCacheFilePath())));
    EXPECT_EQ(table.Edit(1, 6, "2500000").status, panel::BarEditResult::Stored);
    const auto daily = chart->Daily();
    // Row 1 is the bar before the newest, hence size() - 2.
    EXPECT_EQ(daily[daily->size() - 2].GetVolumeValue(), 2500000);
}

TEST_F(DataTableTest, DeletingTheChartLeavesRowsAndColumnsWithEmptyCells)
{
    const int columns = table.ColumnCount();
    ScriptedMessageBox boxes;
    ScopedService installed(boxes);
    // Answers for the questions asked on deletion; without a yes the chart could stay.
    boxes.Answer(IDYES).Answer(IDYES);
    doc->DeleteChart(chart->GetChartId(), 1);
    // The fixture still owns the chart, so the object lives on. What the table loses is the
    // document's entry: Rebuild fails and keeps the row and column counts of the last build, while
    // the cells read as empty.
    EXPECT_FALSE(table.Rebuild());
    EXPECT_EQ(table.RowCount(), 500);
    EXPECT_EQ(table.ColumnCount(), columns);
    EXPECT_EQ(table.CellText(0, 0), "");
}

TEST(DataPrintPages, HundredRowsOnFortyLinePagesPrintThirtySevenFirst)
{
    // A page of 40 lines takes 37 rows, so the first holds rows 0 to 36 and the second starts at
    // 37.
    const auto pages = panel::PaginateRows(100, 40, false, {});
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].size(), 37u);
    EXPECT_EQ(pages[0].front(), 0);
    EXPECT_EQ(pages[1].front(), 37);
    EXPECT_EQ(pages[2].back(), 99);
    // With a selection, only the chosen row numbers are printed, not the ten rows of the table.
    const auto chosen = panel::PaginateRows(10, 40, true, {2, 5});
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0], (std::vector<int>{2, 5}));
}

TEST(PanelNumberTexts, StrictReading)
{
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // Blanks around the number and a leading sign are accepted. "1e5" and "nan", which the C
    // library's strtod would read, are refused.
    const Case decimals[] = {{"12.5", 12.5}, {" 7 ", 7.0}, {"+3.25", 3.25}, {"-1", -1.0},
                             {"abc", std::nullopt}, {"1.2.3", std::nullopt}, {"", std::nullopt},
                             {"5x", std::nullopt}, {"1e5", std::nullopt}, {"nan", std::nullopt}};
    for (const Case& c : decimals)
        EXPECT_EQ(panel::ReadDecimal(c.text), c.value) << c.text;
    // The second argument is the group separator. Groups are optional, but a separator may not
    // lead or end the text, and with an empty separator a comma is refused like any other stray
    // character.
    EXPECT_EQ(panel::ReadWhole("1,234,567", ","), 1234567);
    EXPECT_EQ(panel::ReadWhole("1234", ","), 1234);
    EXPECT_EQ(panel::ReadWhole(",12", ","), std::nullopt);
    EXPECT_EQ(panel::ReadWhole("12,", ","), std::nullopt);
    EXPECT_EQ(panel::ReadWhole("1,234", ""), std::nullopt);
    EXPECT_EQ(panel::ReadWhole("12.0", ","), std::nullopt);
    // A point that groups digits in German, but not one that writes a decimal.
    EXPECT_EQ(panel::ReadWhole("1.234.567", "."), 1234567);
    // A middle group may have two digits, but the last must have three. So "12.5" is refused
    // rather than read as 125, and "1.2.345" fails on its one-digit middle group.
    EXPECT_EQ(panel::ReadWhole("12,34,567", ","), 1234567);
    EXPECT_EQ(panel::ReadWhole("12.5", "."), std::nullopt);
    EXPECT_EQ(panel::ReadWhole("1.2345", "."), std::nullopt);
    EXPECT_EQ(panel::ReadWhole("1.2.345", "."), std::nullopt);
    EXPECT_EQ(panel::FixedText(1234567.891, 2), "1234567.89");
    // 0.5 lies exactly halfway between 0 and 1 and goes to the even neighbour, as printf rounds
    // it.
    EXPECT_EQ(panel::FixedText(0.5, 0), "0");
    EXPECT_EQ(panel::WholeText(22351900), "22351900");
}

} // namespace
} // namespace qrn::test
