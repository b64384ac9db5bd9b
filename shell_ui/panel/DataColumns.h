// The columns of the Data tab for one chart: the bar columns, one column per
// line of every overlay the chart shows, and the columns of every study in
// its indicator windows. Each column records where its values come from, so
// two studies of one kind in a window each keep their own columns.
#pragma once

#include <string>
#include <vector>

class CChart;

namespace panel {

enum class DataColumnKind { Day, Date, Open, High, Low, Close, Volume, SplitFactor, Overlay, Study };

// How a study column writes its value.
enum class StudyFormat {
    PriceDigits,   // "%0.*f" with the chart's price digits
    NoDecimals,    // "%0.0f"
    TwoDecimals,   // "%0.2f"
    GroupedWhole,  // fixed notation without decimals in the user's locale
};

struct DataColumn {
    std::string header;
    int width = 60;             // at 96 dots per inch
    bool rightAligned = false;
    DataColumnKind kind = DataColumnKind::Day;
    // Overlay: the overlay series, its line argument and the Alligator shift.
    int series = 0;
    int line = -1;
    int shift = 0;
    // Study: its window and slot, the scale applied and the format.
    int window = -1;
    int slot = -1;
    double scale = 1.0;
    StudyFormat format = StudyFormat::PriceDigits;
    bool stochasticRsi = false;  // asked with the study's RSI period and calculation
};

// The first editable column (Open) and the last (Volume).
constexpr int kFirstEditableColumn = 2;
constexpr int kLastEditableColumn = 6;

// The seven columns "Day" to "Volume" an empty tab shows.
std::vector<DataColumn> InitialDataColumns();
// Every column of the chart's table, in display order.
std::vector<DataColumn> BuildDataColumns(const CChart& chart);

} // namespace panel
