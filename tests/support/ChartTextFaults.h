// The texts of a painted chart that a user cannot read whole: in the caption,
// a text that runs under the caption's buttons, past its own box or into
// another text, a change figure rounded short of its two decimals, and a
// change figure left out while the caption has room for it; on the time axis, a button caption ("Left", "Right", "Zoom
// out", "Zoom in") that runs into another or onto a button, and a label a
// tick is drawn through; in a legend, an item cut with "..." or past the
// right edge of its pane. The chart's
// paint is read from the records of a recording device context; the chart's
// areas are those of that paint.
#pragma once

#include <string>
#include <vector>

class CChart;
class CRecordingDC;

namespace qrn::test {

// One line per fault, naming the text and what is wrong.
std::vector<std::string> ChartTextFaults(CRecordingDC& dc, const CChart& chart);

} // namespace qrn::test
