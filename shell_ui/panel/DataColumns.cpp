/*
 * Turns the preferences and studies of a chart into a flat list of column descriptions.
 * BuildDataColumns puts the fixed bar columns first, then the overlays switched on in the
 * preferences, then the studies, window by window. No values are read here: a column records the
 * series number, window, slot, scale and format with which DataTable later fetches and writes a
 * value. The list is a snapshot, so it has to be built again when the overlays or studies of the
 * chart change.
 */
#include "shell_ui/panel/DataColumns.h"

#include "chart/Chart.h"
#include "chart/IndicatorWindow.h"
#include "studies/MacdLines.h"
#include "studies/IndSettings.h"
#include "studies/StudyId.h"

#include <cstdio>

namespace panel {

namespace {

struct BarColumn {
    const char* header;
    int width;
    DataColumnKind kind;
};

// The order is part of the contract with the header: kFirstEditableColumn (2) must stay the
// position of Open and kLastEditableColumn (6) that of Volume. A column put in before Volume
// shifts the cells that accept edits.
constexpr BarColumn kBarColumns[] = {
    {"Day", 50, DataColumnKind::Day},     {"Date", 100, DataColumnKind::Date},
    {"Open", 70, DataColumnKind::Open},   {"High", 70, DataColumnKind::High},
    {"Low", 70, DataColumnKind::Low},     {"Close", 80, DataColumnKind::Close},
    {"Volume", 100, DataColumnKind::Volume}, {"DSF", 60, DataColumnKind::SplitFactor},
};

constexpr int kOverlayWidth = 60;

// Series, line and shift are handed on unchanged to GetOverlayValue when a cell is written, so
// they must be the numbers that function expects. Line -1 goes with the overlays that are given no
// line number here.
DataColumn OverlayColumn(const char* header, int series, int line, int shift = 0)
{
    DataColumn column;
    column.header = header;
    column.width = kOverlayWidth;
    column.kind = DataColumnKind::Overlay;
    column.series = series;
    column.line = line;
    column.shift = shift;
    return column;
}

void AddOverlayColumns(const ChartPreferences& p, std::vector<DataColumn>& out)
{
    // The offsets are copied into the columns now, so a changed offset reaches the table with the
    // next build. DataTable subtracts the shift from the bar index: with an offset of 3, the row
    // of bar 10 shows the value of bar 7.
    if (p.BOOL_OVERLAY_SHOW_ALLIGATOR) {
        out.push_back(OverlayColumn("All teeth", 50, -1, p.VAL_OVERLAY_ALL_OFFSET_TEETH));
        out.push_back(OverlayColumn("All lips", 7, -1, p.VAL_OVERLAY_ALL_OFFSET_LIPS));
        out.push_back(OverlayColumn("All jaws", 49, -1, p.VAL_OVERLAY_ALL_OFFSET_JAWS));
    }
    if (p.BOOL_OVERLAY_SHOW_BB) {
        out.push_back(OverlayColumn("BB up", 46, -1));
        out.push_back(OverlayColumn("BB", 0, -1));
        out.push_back(OverlayColumn("BB down", 47, -1));
    }
    if (p.BOOL_OVERLAY_SHOW_DON) {
        out.push_back(OverlayColumn("DON up", 1, -1));
        out.push_back(OverlayColumn("DON down", 48, -1));
    }
    if (p.BOOL_OVERLAY_SHOW_KLT) {
        out.push_back(OverlayColumn("Kelt up", 51, -1));
        out.push_back(OverlayColumn("Kelt down", 8, -1));
    }
    if (p.BOOL_OVERLAY_SHOW_MAC) {
        out.push_back(OverlayColumn("10x8 1", 42, 7));
        out.push_back(OverlayColumn("10x8 2", 43, 8));
        out.push_back(OverlayColumn("3x3 1", 44, 9));
        out.push_back(OverlayColumn("3x3 2", 45, 10));
    }
    if (p.BOOL_OVERLAY_SHOW_MA) {
        const char* names[] = {"MA1", "MA2", "MA3", "MA4", "MA5", "MA6"};
        for (int i = 0; i < 6; ++i)
            out.push_back(OverlayColumn(names[i], 35 + i, i));
        out.push_back(OverlayColumn("MAX", 41, -1));
    }
    if (p.BOOL_OVERLAY_SHOW_PVT_DAILY) {
        out.push_back(OverlayColumn("PPR2", 19, -1));
        out.push_back(OverlayColumn("PPR1", 17, -1));
        out.push_back(OverlayColumn("PP", 15, -1));
        out.push_back(OverlayColumn("PPS1", 16, -1));
        out.push_back(OverlayColumn("PPS2", 18, -1));
    }
    if (p.BOOL_OVERLAY_SHOW_PSAR)
        out.push_back(OverlayColumn("PSAR", 3, -1));
}

// One column of a study before it is tied to a window. The value read from the series is
// multiplied by scale and then written in the format, so a CMF of 0.25 with scale 100 and no
// decimals reads "25".
struct StudyColumnRow {
    const char* label;  // printf form with the window number
    int width;
    int series;
    double scale;
    StudyFormat format;
};

// The columns of a study kind; MACD shows the pair the chart draws.
std::vector<StudyColumnRow> StudyColumnsOf(const CP_IndSettings& study)
{
    using F = StudyFormat;
    // The series numbers are arguments for the study's GetValue and have a meaning only within
    // their own study kind: 44 is used here for ADMA, 43 for MOMMA. The SSTO pair 19 and 34 is
    // also written out in DataTable::CsvText, so both places must change together. A kind not
    // listed gets no columns.
    switch (study.m_studyId) {
    case STUDY_ATR: return {{"ATR %d", 70, 0, 1.0, F::PriceDigits}};
    case STUDY_WAD: return {{"AD %d", 60, 1, 1.0, F::PriceDigits}, {"ADMA %d", 95, 44, 1.0, F::PriceDigits}};
    case STUDY_CCI: return {{"CCI %d", 70, 2, 1.0, F::PriceDigits}};
    case STUDY_CMF: return {{"CMF %d", 80, 3, 100.0, F::NoDecimals}};
    case STUDY_DMI:
        return {{"DMI+ %d", 100, 40, 1.0, F::PriceDigits}, {"DMI- %d", 100, 41, 1.0, F::PriceDigits},
                {"DMI DX %d", 100, 4, 1.0, F::PriceDigits}, {"DMI ADX %d", 120, 42, 1.0, F::PriceDigits}};
    case STUDY_GTR: return {{"GTR %d", 70, 5, 1.0, F::PriceDigits}};
    case STUDY_HVOL: return {{"HVOL %d", 90, 6, 100.0, F::NoDecimals}};
    case STUDY_KST: return {{"KST %d", 70, 7, 10.0, F::PriceDigits}};
    case STUDY_MACD: {
        // The pair depends on the calculation setting of this very study, so two MACD studies with
        // different settings can read different series under the same kind of header.
        const studies::MacdLines drawn = studies::DrawnMacdLines(study.m_settings.VAL_INDICATOR_CALC_MACD);
        return {{"MACD %d", 90, static_cast<int>(drawn.line), 1.0, F::PriceDigits},
                {"MACD T %d", 105, static_cast<int>(drawn.trigger), 1.0, F::PriceDigits}};
    }
    case STUDY_MFI: return {{"MFI %d", 70, 9, 1.0, F::PriceDigits}};
    case STUDY_MOM: return {{"MOM %d", 80, 10, 1.0, F::PriceDigits}, {"MOMMA %d", 110, 43, 1.0, F::PriceDigits}};
    case STUDY_PPO: return {{"PPO %d", 80, 11, 1.0, F::PriceDigits}, {"PPO T %d", 90, 48, 1.0, F::PriceDigits}};
    case STUDY_PVO: return {{"PVO %d", 80, 12, 1.0, F::PriceDigits}, {"PVO T %d", 90, 47, 1.0, F::PriceDigits}};
    case STUDY_OBV: return {{"OBV %d", 80, 13, 1.0, F::GroupedWhole}};
    case STUDY_WPR: return {{"%%R %d", 70, 14, 1.0, F::PriceDigits}};
    case STUDY_ROC: return {{"ROC %d", 80, 15, 1.0, F::TwoDecimals}};
    case STUDY_RSI: return {{"RSI %d", 70, 16, 100.0, F::NoDecimals}};
    case STUDY_SRSI: return {{"SRSI %d", 80, 17, 100.0, F::NoDecimals}};
    case STUDY_FSTO:
        return {{"FSTO %%K %d", 130, 18, 1.0, F::TwoDecimals}, {"FSTO %%D %d", 130, 33, 1.0, F::TwoDecimals}};
    case STUDY_SSTO:
        return {{"SSTO %%K %d", 125, 19, 1.0, F::TwoDecimals}, {"SSTO %%D %d", 125, 34, 1.0, F::TwoDecimals}};
    case STUDY_TRIX: return {{"TRIX %d", 80, 20, 1.0, F::PriceDigits}};
    case STUDY_ULT: return {{"ULT %d", 70, 21, 1.0, F::PriceDigits}};
    case STUDY_PRCB: return {{"%%B %d", 70, 23, 1.0, F::PriceDigits}};
    case STUDY_BW: return {{"BW %d", 70, 24, 10.0, F::PriceDigits}};
    default: return {};
    }
}

void AddStudyColumns(const CChart& chart, std::vector<DataColumn>& out)
{
    // The window index is both the number in the header and the key for finding the study again. A
    // null window or study is skipped without renumbering those after it, so the recorded window
    // and slot still match the chart.
    for (int w = 0; w < chart.GetIndicatorWindowCount(); ++w) {
        const IndicatorWindow* window = chart.GetIndicatorWindow(w);
        if (!window)
            continue;
        for (int s = 0; s < window->GetIndicatorCount(); ++s) {
            const CP_IndSettings* study = window->GetIndicator(s);
            if (!study)
                continue;
            for (const StudyColumnRow& row : StudyColumnsOf(*study)) {
                char label[64];
                // The label is itself the format string, so it must hold exactly one %d, and a
                // literal percent sign is doubled: "%%R %d" in window 2 becomes "%R 2". Text
                // beyond 63 characters would be cut off.
                std::snprintf(label, sizeof label, row.label, w);
                DataColumn column;
                column.header = label;
                column.width = row.width;
                column.kind = DataColumnKind::Study;
                column.series = row.series;
                column.window = w;
                // Two studies of the same kind in one window get the same header text; the slot is
                // what tells their columns apart.
                column.slot = s;
                column.scale = row.scale;
                column.format = row.format;
                // Stochastic RSI needs two more arguments when its value is read; this flag makes
                // DataTable::StudyText pass them.
                column.stochasticRsi = study->m_studyId == STUDY_SRSI;
                out.push_back(column);
            }
        }
    }
}

bool IsPriceColumn(DataColumnKind kind)
{
    return kind == DataColumnKind::Open || kind == DataColumnKind::High || kind == DataColumnKind::Low ||
           kind == DataColumnKind::Close;
}

} // namespace

std::vector<DataColumn> InitialDataColumns()
{
    std::vector<DataColumn> columns;
    // Stops after Volume, leaving out the last entry, DSF. The limit counts entries of kBarColumns
    // and must follow if columns are added before Volume.
    for (int i = 0; i < 7; ++i) {
        DataColumn column;
        column.header = kBarColumns[i].header;
        column.width = kBarColumns[i].width;
        column.rightAligned = true;
        column.kind = kBarColumns[i].kind;
        columns.push_back(column);
    }
    return columns;
}

std::vector<DataColumn> BuildDataColumns(const CChart& chart)
{
    std::vector<DataColumn> columns;
    // The prices of a stock in another currency than dollars are its own:
    // their headers name the currency ("Close (JPY)").
    const PriceCurrency currency = chart.GetPriceCurrency();
    // These must be the first columns added, because the editable range is checked by position and
    // not by kind.
    for (const BarColumn& bar : kBarColumns) {
        DataColumn column;
        column.header = bar.header;
        if (!currency.IsDollar() && IsPriceColumn(bar.kind))
            column.header += " (" + currency.Code() + ")";
        column.width = bar.width;
        column.rightAligned = true;
        column.kind = bar.kind;
        columns.push_back(column);
    }
    AddOverlayColumns(chart.Prefs(), columns);
    AddStudyColumns(chart, columns);
    return columns;
}

} // namespace panel
