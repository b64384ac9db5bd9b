// Every overlay and study calculator run with each of its numeric settings set
// to the values a damaged book, a hand-edited settings file or a careless edit
// can hand it: zero, negative, huge. The calculators finish, stay inside the
// chart's bars and store only finite numbers, whatever they are given.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "foundation/SettingRows.h"
#include "studies/ChartPreferences.h"
#include "studies/ChartPrefsTables.h"
#include "studies/IndSettings.h"
#include "studies/IndSettingsTable.h"
#include "studies/StudyId.h"
#include "tests/studies/IndCalcTestSupport.h"
#include "tests/studies/IndTestSupport.h"

namespace {

using settings::FieldType;
using settings::SettingRow;

constexpr std::int32_t kIntValues[] = {0, -1, -100000, std::numeric_limits<std::int32_t>::min(), 100000, 100000000,
                                       std::numeric_limits<std::int32_t>::max()};
constexpr double kRealValues[] = {0.0, -1.0, -1e300, 1e-300, 1e300, std::numeric_limits<double>::max()};

// A run of 80 daily bars that rise, fall and swing, with a flat stretch.
std::vector<PriceBar> SwingingBars()
{
    std::vector<qrn::test::Ohlcv> rows;
    for (int i = 0; i < 80; ++i) {
        const double mid = i >= 40 && i < 48 ? 50.0 : 50.0 + 10.0 * std::sin(i * 0.3) + 0.2 * i;
        rows.push_back({mid - 0.5, mid + 1.0 + (i % 3), mid - 1.0 - (i % 2), mid + 0.5, 1000 + 37 * i});
    }
    return qrn::test::MakeBars(rows);
}

bool IsNumeric(FieldType type)
{
    return type == FieldType::Int || type == FieldType::IntArray || type == FieldType::Double ||
           type == FieldType::DoubleArray;
}

// Writes value into every element of the row's member.
void SetRow(void* base, const SettingRow& row, double value)
{
    char* at = settings::RowAddress(base, row);
    for (int i = 0; i < row.count; ++i) {
        if (row.type == FieldType::Int || row.type == FieldType::IntArray) {
            const auto v = static_cast<std::int32_t>(value);
            std::memcpy(at + 4 * i, &v, 4);
        } else {
            std::memcpy(at + 8 * i, &value, 8);
        }
    }
}

std::vector<double> ValuesOf(const SettingRow& row)
{
    std::vector<double> values;
    if (row.type == FieldType::Int || row.type == FieldType::IntArray) {
        for (std::int32_t v : kIntValues) values.push_back(v);
    } else {
        for (double v : kRealValues) values.push_back(v);
    }
    return values;
}

// The first fault of a series: a value that is not finite, or more values
// than the chart has bars.
std::string FaultOf(const std::vector<double>& series, std::size_t bars)
{
    if (series.size() > bars) return "holds " + std::to_string(series.size()) + " values for " + std::to_string(bars) + " bars";
    for (std::size_t i = 0; i < series.size(); ++i) {
        if (!std::isfinite(series[i])) return "holds a value that is not finite at bar " + std::to_string(i);
    }
    return {};
}

class ExtremeOverlaySettingsTest : public ::testing::Test {
protected:
    void SetUp() override { ChartPreferences::SetCalculatorHook(nullptr); }
    qrn::test::ScopedSettingsFolder m_settings;
};

// Every calculator of the price pane with one setting at a time set to each
// extreme value.
TEST_F(ExtremeOverlaySettingsTest, EveryCalculatorServesEveryStoredValue)
{
    const std::vector<PriceBar> bars = SwingingBars();
    std::set<OverlayCalc> calcs;
    for (int id = 0; id < ChartPreferences::kSeriesCount; ++id) calcs.insert(ChartPreferences::CalculatorOf(id));
    calcs.erase(OverlayCalc::kNone);
    int runs = 0;
    for (const SettingRow& row : chartprefs::SettingFields()) {
        if (!IsNumeric(row.type)) continue;
        for (double value : ValuesOf(row)) {
            ChartPreferences prefs;
            prefs.ResetSettings(false, 0, false);
            SetRow(static_cast<ChartPrefsData*>(&prefs), row, value);
            for (OverlayCalc calc : calcs) {
                std::vector<PriceBar> copy = bars;
                SignalStore marks(copy.size());
                OverlayBars view;
                view.bars = copy;
                view.marks = &marks;
                const std::vector<int> lines = calc == OverlayCalc::kMovingAverage
                                                   ? std::vector<int>{0, 1, 2, 3, 4, 5, 7, 8, 9, 10}
                                                   : std::vector<int>{-1};
                for (int line : lines) prefs.RunOverlayCalculator(view, calc, line);
                ++runs;
            }
            for (int id = 0; id < ChartPreferences::kSeriesCount; ++id) {
                const std::string fault = FaultOf(prefs.series[static_cast<std::size_t>(id)], bars.size());
                EXPECT_TRUE(fault.empty()) << row.key << " = " << value << ": series " << id << " " << fault;
            }
            EXPECT_LE(prefs.zigZagPivots.size(), bars.size()) << row.key << " = " << value;
            EXPECT_LE(prefs.rlglStates.size(), bars.size()) << row.key << " = " << value;
        }
    }
    EXPECT_GT(runs, 1000);
}

// Every study kind with one of its settings at a time set to each extreme
// value.
TEST(ExtremeStudySettingsTest, EveryCalculatorServesEveryStoredValue)
{
    qrn::test::ScopedSettingsFolder settingsFolder;
    qrn::test::StudyChart chart(SwingingBars());
    int runs = 0;
    for (int kind = 0; kind <= STUDY_PROFILE; ++kind) {
        for (const SettingRow& row : GetIndFields(kind)) {
            if (!IsNumeric(row.type)) continue;
            for (double value : ValuesOf(row)) {
                std::unique_ptr<CP_IndSettings> ind(CP_IndSettings::Create());
                ind->m_studyId = kind;
                SetRow(&ind->m_settings, row, value);
                ind->InvalidateSeries(-1, true);
                indcalc::RunStudy(*ind, chart.View(), kind);
                ++runs;
                for (int id = 0; id < kIndSeriesCount; ++id) {
                    const std::string fault = FaultOf(ind->Series(id), chart.bars.size());
                    EXPECT_TRUE(fault.empty()) << "kind " << kind << " " << row.key << " = " << value << ": series "
                                               << id << " " << fault;
                }
            }
        }
    }
    EXPECT_GT(runs, 500);
}

} // namespace
