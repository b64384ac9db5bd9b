/*
 * Works out where an order's triangle marker, its text, its cross and its hit area lie, without
 * drawing or keeping state. The events chosen for the simulation time decide the shape; the shape,
 * the apex and the font's ascent decide the geometry. SelectOrderMarkerEvents therefore comes
 * first, its result goes to OrderMarkerShapeOf, and that shape goes to ComputeOrderMarker.
 */
#include "account/OrderMarker.h"

#include "account/AccountOrder.h"

#include <algorithm>

namespace {

constexpr int kBoxGrowth = 2;
constexpr int kCrossGrowth = 2;
constexpr int kTextGap = 3;
constexpr int kMinimumMarker = 4;
// The working-event kind the marker draws like an unconfirmed order.
constexpr int kHeldEventKind = 2;

} // namespace

// Drops the seconds, so at a simulation time of 10:15:00 an event of 10:15:40 already counts as
// reached.
COleDateTime OrderMarkerColumnTime(const COleDateTime& date)
{
    return COleDateTime(date.GetYear(), date.GetMonth(), date.GetDay(), date.GetHour(), date.GetMinute(), 0);
}

OrderMarkerEvents SelectOrderMarkerEvents(const AccountOrder& order, const COleDateTime& simulationTime)
{
    OrderMarkerEvents events;
    events.filled = order.IsFilledAt(simulationTime) && !order.IsCancelled();
    if (events.filled) {
        events.price = order.GetFillEventAsOf(simulationTime, false);
        events.time = order.GetFillEventAsOf(simulationTime, true);
    } else {
        events.price = order.GetEventAt(simulationTime, false);
        events.time = order.GetEventAt(simulationTime, true);
    }
    // The chosen event still lies ahead of the clock, so the first event stands in for both. The
    // order needs at least one event.
    if (OrderMarkerColumnTime(events.price.GetDate()) > simulationTime) {
        events.pending = true;
        events.price = order.GetEvent(0);
        events.time = events.price;
    }
    return events;
}

OrderMarkerShape OrderMarkerShapeOf(const AccountOrder& order, const OrderMarkerEvents& events)
{
    // Pending outranks unconfirmed, and both outrank the side.
    if (events.pending)
        return OrderMarkerShape::Pending;
    if (order.IsUnconfirmed() || events.price.GetKind() == kHeldEventKind)
        return OrderMarkerShape::Unconfirmed;
    return order.IsBuy() ? OrderMarkerShape::Buy : OrderMarkerShape::Sell;
}

int OrderMarkerSize(int fontAscent)
{
    // An ascent of 12 gives 10; an ascent of 5 gives the minimum, 4.
    return std::max(fontAscent - 2, kMinimumMarker);
}

OrderMarkerGeometry ComputeOrderMarker(OrderMarkerShape shape, CPoint apex, int fontAscent, bool cancelled,
                                       int penWidth)
{
    const int m = OrderMarkerSize(fontAscent);
    const int h = m / 2;
    const int x = apex.x;
    const int y = apex.y;
    OrderMarkerGeometry g;
    g.apex = apex;
    switch (shape) {
    case OrderMarkerShape::Pending:
    case OrderMarkerShape::Unconfirmed:
        g.p1 = CPoint(x + m, y - h);
        g.p2 = CPoint(x + m, y + h);
        g.box = CRect(x, y - h, x + m, y + h);
        break;
    case OrderMarkerShape::Buy:
        g.p1 = CPoint(x - h, y + m);
        g.p2 = CPoint(x + h, y + m);
        g.box = CRect(x - h, y, x + h, y + m);
        break;
    case OrderMarkerShape::Sell:
        g.p1 = CPoint(x - h, y - m);
        g.p2 = CPoint(x + h, y - m);
        g.box = CRect(x - h, y - m, x + h, y);
        break;
    }
    const bool pending = shape == OrderMarkerShape::Pending;
    if (pending) {
        g.textOrigin = CPoint(x + m, y - h);
    } else {
        // A buy at apex (100, 50) with ascent 12 has the box 95, 50, 105, 60. It grows to 93, 48,
        // 107, 62, and the text starts at (110, 48).
        g.box.InflateRect(kBoxGrowth, kBoxGrowth);
        g.textOrigin = CPoint(g.box.right + kTextGap, g.box.top);
    }
    g.crossBox = g.box;
    g.crossBox.InflateRect(kCrossGrowth, kCrossGrowth);

    // The triangle lies inside the box; the selection box's outline stays
    // inside it too. A cross's second diagonal starts on the cross box's
    // right edge, and a wide pen strokes half its width outside every line.
    const bool crossed = cancelled && !pending;
    g.hitBox = crossed ? g.crossBox : g.box;
    if (pending)  // the ungrown box: the triangle's far edge lies on its right
        g.hitBox.right += 1, g.hitBox.bottom += 1;
    // CRect's point test leaves out the right and bottom edges, so one more pixel takes in lines
    // drawn there.
    if (crossed)
        g.hitBox.right += 1, g.hitBox.bottom += 1;
    // A pen of width 1 adds nothing; width 3 adds one pixel around.
    const int stroke = std::max(penWidth, 1) / 2;
    if (stroke > 0) {
        g.hitBox.InflateRect(stroke, stroke);
        g.hitBox.right += 1;
        g.hitBox.bottom += 1;
    }
    return g;
}
