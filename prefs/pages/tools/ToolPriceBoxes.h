// The typed prices of the dollar calculator and the risk/reward tool. A box
// stands for one stored price and one anchor: a typed price is stored as
// typed, marks the prices as typed, and moves the anchor to that price at
// its own time. The move is made only where it is sound: the anchor exists,
// the tool lies on the active chart, the chart can place the anchor's time
// (bar spacing of at least one pixel) and the price (above 0 on a
// logarithmic scale); otherwise only the price is stored.
#pragma once

#include "prefs/Fields.h"
#include "prefs/PrefsBook.h"

#include <QString>

#include <optional>

class DrawingTool;
class DrawingTool_Line;
class QLineEdit;

namespace prefs {

struct PriceBox {
    int id;      // the edit
    int price;   // stored price 1 to 4
    int anchor;  // the anchor it moves
};

// The slot of PageKey("PRICE_<n>") on a calculator tool.
std::optional<FieldSlot> PriceBoxSlot(const BookSource& book, DrawingTool& tool, const PriceBox& box);

double StoredPrice(const DrawingTool_Line& line, int price);
// The stored price as the box shows it: with the active chart's price digits.
QString PriceText(double price, int digits);

} // namespace prefs
