/*
 * Writes the bars, overlays and studies of the active chart as table cells, CSV and clipboard
 * text, and puts typed corrections back into the bars. Rebuild fixes the columns and the row
 * count; the other methods fetch chart and bars anew, so a row the series no longer has gives
 * empty text. Row 0 is the last bar of the series, and bars later than the document's play-to date
 * are left blank. Edit checks the text, changes the displayed bar, then the stored bar behind it,
 * and finally writes the price cache.
 */
#include "shell_ui/panel/DataTable.h"

#include "chart/Chart.h"
#include "chart/ChartHost.h"
#include "chart/IndicatorWindow.h"
#include "foundation/Log.h"
#include "foundation/NumberText.h"
#include "platform/gdi/LocaleTexts.h"
#include "shell/QRNDoc.h"
#include "shell_ui/panel/NumberTexts.h"
#include "studies/IndSettings.h"
#include "studies/StudyId.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace panel {

namespace {

// The displayed bar of a row, copied under the series' lock; false when the
// row has no bar.
bool BarOfRow(const CChart& chart, int row, PriceBar& bar, int& index)
{
    const auto bars = chart.Bars();
    const int n = static_cast<int>(bars->size());
    // Turns the order round: with 10 bars, row 0 is index 9, row 9 is index 0, and row 10 gives -1
    // and is refused. The copy lets the caller format the bar after the lock is released.
    index = n - 1 - row;
    if (row < 0 || index < 0 || index >= n)
        return false;
    bar = bars[static_cast<std::size_t>(index)];
    return true;
}

// The play-to date on the chart's exchange clock, which its bars keep.
DATE PlayToOnChart(const CChart& chart, const QRNDoc& doc)
{
    return chart.ExchangeTimeOf(doc.GetPlayToDate()).Local().m_dt;
}

// A bar exactly at the play-to time still counts as visible. CsvText makes the same comparison on
// its own and must stay in step.
bool AfterPlayTo(const CChart& chart, const PriceBar& bar, const QRNDoc& doc)
{
    return bar.GetTimeValue() > PlayToOnChart(chart, doc);
}

bool IsStochastic(const CP_IndSettings* study)
{
    return study && study->m_studyId == STUDY_SSTO;
}

// An estimate of the length of a CSV row that saves reallocations; longer rows merely make the
// string grow.
constexpr std::size_t kCsvRowReserve = 96;

} // namespace

namespace {

// BarDateText and CsvDateText share this layout and differ in the texts they pass in. The time
// follows after a space for intraday bars; other bars get the date alone.
std::string DateText(const gdi::LocaleTexts& texts, const PriceBar& bar, bool intraday)
{
    const COleDateTime t(bar.GetTimeValue());
    std::string text = texts.FormatShortDate(t.GetYear(), t.GetMonth(), t.GetDay());
    if (intraday)
        text.append(1, ' ').append(texts.FormatTime(t.GetHour(), t.GetMinute(), t.GetSecond(), false));
    return text;
}

} // namespace

std::string BarDateText(const PriceBar& bar, bool intraday)
{
    return DateText(*gdi::GetLocaleTexts(), bar, intraday);
}

std::string CsvDateText(const PriceBar& bar, bool intraday)
{
    // Exported dates use fixed English texts, so a file does not change with the locale of the
    // machine that wrote it.
    static const gdi::EnglishLocaleTexts kExportTexts;
    return DateText(kExportTexts, bar, intraday);
}

// Turns a price as displayed back into the terms of the stored bar. On a forex symbol the display
// shift is taken off, for daily and intraday series alike; otherwise a daily price is converted by
// the split factor of the stored bar. Without an active host the price is returned as it came.
double StoredPriceOf(const CChart& chart, const PriceBar& stored, double shown, bool dailySeries)
{
    ChartHost* host = ChartHost::Active();
    if (!host)
        return shown;
    if (chart.IsForexSymbol())
        return shown - chart.GetDisplayPriceShift();
    if (!dailySeries)
        return shown;
    const int factor = stored.GetSplitFactorValue();
    // No conversion takes place when the chart has no split at the play-to date or the bar has
    // none of its own. Testing for factors of 0 or less also keeps the division below from
    // failing.
    if (chart.GetSplitFactorAt(host->GetPlayToDate()) == PriceBar::kNoSplit || factor <= 0
        || factor == PriceBar::kNoSplit)
        return shown;
    // With a factor of twice kNoSplit, a displayed 50 is stored as 25.
    return shown * PriceBar::kNoSplit / factor;
}

// The shared pointer keeps the chart alive while the caller works with it, even if the document
// switches charts meanwhile.
std::shared_ptr<CChart> DataTable::ActiveChart() const
{
    if (!m_doc || m_doc->GetActiveChartIndex() < 0)
        return nullptr;
    return m_doc->GetActiveChart();
}

// Without a chart the previous columns and row count stay as they were, and false tells the caller
// so. The grid's model has to be reset after a successful call.
bool DataTable::Rebuild()
{
    const std::shared_ptr<CChart> chart = ActiveChart();
    if (!chart)
        return false;
    m_columns = BuildDataColumns(*chart);
    const auto heldBars = chart->Bars();
    m_rowCount = static_cast<int>(heldBars->size());
    return true;
}

std::string DataTable::CellText(int row, int column) const
{
    if (column < 0 || column >= ColumnCount())
        return {};
    const std::shared_ptr<CChart> chart = ActiveChart();
    if (!chart)
        return {};
    PriceBar bar;
    int index = 0;
    if (!BarOfRow(*chart, row, bar, index) || AfterPlayTo(*chart, bar, *m_doc))
        return {};
    return FormatCell(*chart, m_columns[static_cast<std::size_t>(column)], bar, index);
}

// Finds the topmost row that shows a bar. With 10 bars of which the last 3 are after the play-to
// date, rows 0 to 2 are passed over and 3 is returned; -1 means no chart or no visible bar.
int DataTable::PlayToRow() const
{
    const std::shared_ptr<CChart> chart = ActiveChart();
    if (!chart)
        return -1;
    const auto bars = chart->Bars();
    // The series may have grown or shrunk since Rebuild, so the search stays within both counts.
    const int count = std::min(m_rowCount, static_cast<int>(bars->size()));
    for (int row = 0; row < count; ++row)
        if (!AfterPlayTo(*chart, bars[static_cast<std::size_t>(static_cast<int>(bars->size()) - 1 - row)], *m_doc))
            return row;
    return -1;
}

std::string DataTable::FormatCell(CChart& chart, const DataColumn& column, const PriceBar& bar, int index) const
{
    const int digits = chart.GetPriceDigits();
    switch (column.kind) {
    // Days count from the start of the series: with 10 bars, the top row reads 10 and the bottom
    // row 1.
    case DataColumnKind::Day: return std::to_string(index + 1);
    case DataColumnKind::Date: return BarDateText(bar, chart.IsIntradayTimeFrame());
    case DataColumnKind::Open: return FixedText(bar.GetOpenValue(), digits);
    case DataColumnKind::High: return FixedText(bar.GetHighValue(), digits);
    case DataColumnKind::Low: return FixedText(bar.GetLowValue(), digits);
    case DataColumnKind::Close: return FixedText(bar.GetCloseValue(), digits);
    case DataColumnKind::Volume: return FormatFixed(static_cast<double>(bar.GetVolumeValue()), 0);
    case DataColumnKind::SplitFactor: return std::to_string(bar.GetSplitFactorValue());
    case DataColumnKind::Overlay: {
        // With a shift of 3, bar 10 shows the overlay value of bar 7. Bar 2 would need bar -1, so
        // it falls back to its own index.
        int at = index - column.shift;
        if (at < 0)
            at = index;
        return FixedText(chart.MutablePrefs().GetOverlayValue(&chart, column.series, at, column.line), digits);
    }
    case DataColumnKind::Study: return StudyText(chart, column, index);
    }
    return {};
}

std::string DataTable::StudyText(CChart& chart, const DataColumn& column, int index) const
{
    // The study is looked up again by the window and slot noted when the columns were built. If it
    // has gone since, the cell is empty.
    CP_IndSettings* study = chart.GetIndicator(column.window, column.slot);
    if (!study)
        return {};
    double value = 0.0;
    // Stochastic RSI is asked with the RSI period and calculation from the study's current
    // settings; the other studies need just series and index.
    if (column.stochasticRsi)
        value = study->GetValue(&chart, static_cast<unsigned>(column.series), index,
                                study->m_settings.VAL_INDICATOR_PERIOD_SRSI_RSI, study->m_settings.VAL_INDICATOR_CALC_SRSI);
    else
        value = study->GetValue(&chart, static_cast<unsigned>(column.series), index);
    value *= column.scale;
    switch (column.format) {
    case StudyFormat::PriceDigits: return FixedText(value, chart.GetPriceDigits());
    case StudyFormat::NoDecimals: return FixedText(value, 0);
    case StudyFormat::TwoDecimals: return FixedText(value, 2);
    // Infinite and not-a-number values are written as 0 in this format.
    case StudyFormat::GroupedWhole: return FormatFixed(std::isfinite(value) ? value : 0.0, 0);
    }
    return {};
}

std::string DataTable::CsvText() const
{
    const std::shared_ptr<CChart> chart = ActiveChart();
    if (!chart)
        return {};
    std::vector<PriceBar> bars;
    {
        // The bars are copied in a scope of their own so that the hold on the series ends before
        // the studies are calculated below.
        const auto heldBars = chart->Bars();
        bars = *heldBars;
    }
    // Gathered once, in window and slot order, because each of these studies adds two fields to
    // every row.
    std::vector<CP_IndSettings*> stochastics;
    for (int w = 0; w < chart->GetIndicatorWindowCount(); ++w) {
        if (const IndicatorWindow* window = chart->GetIndicatorWindow(w)) {
            for (int s = 0; s < window->GetIndicatorCount(); ++s) {
                if (IsStochastic(window->GetIndicator(s)))
                    stochastics.push_back(window->GetIndicator(s));
            }
        }
    }
    const DATE playTo = PlayToOnChart(*chart, *m_doc);
    const bool intraday = chart->IsIntradayTimeFrame();
    const int digits = chart->GetPriceDigits();
    const int n = static_cast<int>(bars.size());

    std::string text = '#' + chart->GetSymbolCopy();
    text += "\n#Date,Open,High,Low,Close,Volume,SSTO %K,SSTO %D\n";
    text.reserve(text.size() + static_cast<std::size_t>(m_rowCount) * kCsvRowReserve);
    for (int row = 0; row < m_rowCount; ++row) {
        const int index = n - 1 - row;
        // Rows without a bar and bars after the play-to date keep their line. Five commas make six
        // empty fields, so the study values that follow stay in their columns.
        if (index >= 0 && index < n && bars[static_cast<std::size_t>(index)].GetTimeValue() <= playTo) {
            const PriceBar& bar = bars[static_cast<std::size_t>(index)];
            text += CsvDateText(bar, intraday);
            text += ',';
            text += FixedText(bar.GetOpenValue(), digits);
            text += ',';
            text += FixedText(bar.GetHighValue(), digits);
            text += ',';
            text += FixedText(bar.GetLowValue(), digits);
            text += ',';
            text += FixedText(bar.GetCloseValue(), digits);
            text += ',';
            text += WholeText(bar.GetVolumeValue());
        } else {
            text += ",,,,,";
        }
        for (CP_IndSettings* study : stochastics) {
            text += ',';
            // Series 19 and 34 are the ones the SSTO %K and %D columns of the table read.
            text += FixedText(study->GetValue(chart.get(), 19, index), 6);
            text += ',';
            text += FixedText(study->GetValue(chart.get(), 34, index), 6);
        }
        text += '\n';
    }
    return text;
}

// Takes the rows by value so that it can sort them and drop duplicates: 7, 5, 7 is copied as rows
// 5 and 7.
std::string DataTable::ClipboardText(std::vector<int> rows) const
{
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::string text;
    const int columns = ColumnCount();
    for (int row : rows) {
        for (int c = 0; c < columns; ++c) {
            text += CellText(row, c);
            // Tabs stand between cells, and a line break follows the last cell of each row, the
            // final row included.
            text += c + 1 < columns ? "\t" : "\r\n";
        }
    }
    return text;
}

// The test is by position, which works because the bar columns come first. Daily charts and
// one-minute charts accept corrections; in any other time frame the answer is false.
bool DataTable::IsEditable(int column) const
{
    if (column < kFirstEditableColumn || column > kLastEditableColumn || column >= ColumnCount())
        return false;
    const std::shared_ptr<CChart> chart = ActiveChart();
    return chart && (chart->GetTimeFrame() == TIMEFRAME_DAILY || chart->IsOneMinuteChart());
}

namespace {

// Puts the value into the field of the bar.
void SetField(PriceBar& bar, DataColumnKind field, double price, std::int64_t volume)
{
    switch (field) {
    case DataColumnKind::Open: bar.SetOpen(price); break;
    case DataColumnKind::High: bar.SetHigh(price); break;
    case DataColumnKind::Low: bar.SetLow(price); break;
    case DataColumnKind::Close: bar.SetClose(price); break;
    case DataColumnKind::Volume: bar.SetVolume(volume); break;
    default: break;
    }
}

std::string FieldName(DataColumnKind field)
{
    switch (field) {
    case DataColumnKind::Open: return "open";
    case DataColumnKind::High: return "high";
    case DataColumnKind::Low: return "low";
    case DataColumnKind::Close: return "close";
    default: return "volume";
    }
}

} // namespace

// Corrects one bar in up to three steps: the displayed bar, the stored bar, the cache file. The
// status records how far it got, so an early return further down still reports the steps already
// done.
BarEditResult DataTable::Edit(int row, int column, const std::string& text)
{
    BarEditResult result;
    const std::shared_ptr<CChart> chart = ActiveChart();
    if (!chart || !IsEditable(column))
        return result;
    if (Trimmed(text) == Trimmed(CellText(row, column)))
        return result;  // unchanged: nothing is written back rounded
    const DataColumnKind field = m_columns[static_cast<std::size_t>(column)].kind;

    double price = 0.0;
    std::int64_t volume = 0;
    if (field == DataColumnKind::Volume) {
        // The user's thousands separator is given to the reader. A volume of 0 is accepted,
        // whereas a price has to be above 0.
        const auto read = ReadWhole(text, NumberFormat::User().thousandsSeparator);
        if (!read || *read < 0) {
            result.status = BarEditResult::Refused;
            result.message = '"' + Trimmed(text) + "\" is not a valid volume.\nThe volume must be a whole number of 0 or more; the bar was not changed.";
            return result;
        }
        volume = *read;
    } else {
        const auto read = ReadDecimal(text);
        if (!read || *read <= 0.0) {
            result.status = BarEditResult::Refused;
            result.message = '"' + Trimmed(text) + "\" is not a valid " + FieldName(field)
                             + " price.\nThe price must be a number above 0; the bar was not changed.";
            return result;
        }
        price = *read;
    }

    // The displayed bar.
    COleDateTime time;
    {
        // The scope ends the hold on the displayed series before the views are redrawn and the
        // stored series is opened. The row is checked again because the series can have changed
        // since the edit box opened.
        const auto bars = chart->Bars();
        const int n = static_cast<int>(bars->size());
        const int index = n - 1 - row;
        if (row < 0 || index < 0 || index >= n)
            return result;
        PriceBar& bar = bars[static_cast<std::size_t>(index)];
        SetField(bar, field, price, volume);
        // The time is copied out, since the reference to the bar must not be used after the scope
        // ends. It is the key for finding the stored bar.
        time = COleDateTime(bar.GetTimeValue());
    }
    chart->RedrawViews();
    result.status = BarEditResult::Shown;

    // The stored bar behind it: the daily bar of the same day, or the
    // intraday bar at or after the bar's time on a one-minute chart.
    const bool daily = chart->GetTimeFrame() == TIMEFRAME_DAILY;
    {
        const auto held = daily ? chart->Daily() : chart->Intraday();
        std::vector<PriceBar>& series = *held;
        const std::size_t i = chart->FindBarAtTime(daily ? SERIES_DAILY : SERIES_INTRADAY, time);
        // No stored bar for this time: the result stays Shown, and the cache file is not written.
        if (i >= series.size())
            return result;
        PriceBar& stored = series[i];
        // The whole part of a DATE is the day: 45000.0 and 45000.625 are the same day, 45001.0 is
        // not. Without this test the correction could land on the bar of another day.
        if (daily && std::trunc(stored.GetTimeValue()) != std::trunc(time.m_dt))
            return result;
        if (daily)
            QRN_LOG_DEBUG("Save data for date %s\n", BarDateText(stored, false).c_str());
        // The typed price is in displayed terms and is converted for the stored bar; the volume
        // goes in as typed.
        SetField(stored, field, StoredPriceOf(*chart, stored, price, daily), volume);
    }
    if (chart->WriteCacheFile()) {
        result.status = BarEditResult::Stored;
    } else {
        // The bars in memory keep the correction even though the file could not be written, and
        // the message says so.
        result.status = BarEditResult::StoreFailed;
        result.message = "The correction is shown, but the price cache of " + chart->GetSymbolCopy()
                         + " could not be written.";
    }
    return result;
}

} // namespace panel
