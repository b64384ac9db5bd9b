// The texts of the charts a chart view shows in its grid that a user cannot
// read whole (see tests/support/ChartTextFaults.h): each chart is painted
// again at its cell, as the view paints it, on a device context that records
// every text.
#pragma once

#include <string>
#include <vector>

class ChartView;
class QRNDoc;

namespace qrn::test {

std::vector<std::string> CutChartTexts(ChartView& view, const QRNDoc& book);

} // namespace qrn::test
