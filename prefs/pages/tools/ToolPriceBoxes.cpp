/*
 * Connects a typed price box to a line tool. Reading takes the stored price; writing first tries
 * to move the box's anchor on the active chart, then marks the prices as manual and stores the
 * value, whether or not the anchor could move.
 */
#include "prefs/pages/tools/ToolPriceBoxes.h"

#include "chart/Chart.h"
#include "prefs/adapt/FieldText.h"
#include "tools/DrawingTool_Line.h"

#include <QString>

#include <algorithm>

namespace prefs {

namespace {

void SetStoredPrice(DrawingTool_Line& line, int price, double value)
{
    switch (price) {
    case 1: line.SetPrice1(value); break;
    case 2: line.SetPrice2(value); break;
    case 3: line.SetPrice3(value); break;
    default: line.SetPrice4(value); break;
    }
}

// Moves the anchor to the price at the anchor's own time where the active
// chart can place both.
void MoveAnchor(const BookSource& book, DrawingTool_Line& line, int anchor, double value)
{
    PrefsBook* open = book ? book() : nullptr;
    const std::shared_ptr<CChart> chart = open ? ActiveChartOf(*open) : nullptr;
    if (!chart || line.GetChart() != chart.get() || anchor >= line.GetPointCount())
        return;
    // A logarithmic scale has no place for zero or a negative price.
    if (chart->IsLogScale() && value <= 0)
        return;
    const int x = chart->TimeToPoint(line.GetPoint(anchor).GetTime(line.GetReference()));
    if (x < 0)
        return;
    line.MovePoint(anchor, x, chart->PriceToPoint(value), false);
}

} // namespace

double StoredPrice(const DrawingTool_Line& line, int price)
{
    switch (price) {
    case 1: return line.GetPrice1();
    case 2: return line.GetPrice2();
    case 3: return line.GetPrice3();
    default: return line.GetPrice4();
    }
}

// Digits are held to 0 to 10: -1 shows none, 12 shows ten.
QString PriceText(double price, int digits)
{
    return QString::fromStdString(FixedText(price, std::clamp(digits, 0, 10)));
}

std::optional<FieldSlot> PriceBoxSlot(const BookSource& book, DrawingTool& tool, const PriceBox& box)
{
    auto* line = dynamic_cast<DrawingTool_Line*>(&tool);
    if (!line)
        return std::nullopt;
    // The slot keeps a bare pointer to the tool, so it must not outlive it; box and book are
    // copied.
    return RealAccessor([line, box] { return StoredPrice(*line, box.price); },
                        [line, box, book](double value) {
                            // The typed price is stored last, so it stands whatever the move does
                            // to the stored prices.
                            MoveAnchor(book, *line, box.anchor, value);
                            line->SetManualPrices(true);
                            SetStoredPrice(*line, box.price, value);
                        });
}

} // namespace prefs
