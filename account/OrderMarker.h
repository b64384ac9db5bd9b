// Where an order's marker stands on its chart and what it covers. The chart
// painter draws the marker from this geometry and the order hit-test finds
// the order from the same geometry, so a click on any pixel of a drawn marker
// selects its order.
#pragma once

#include "account/OrderEvent.h"
#include "platform/core/OleDateTime.h"
#include "platform/core/WinTypes.h"

class AccountOrder;

// The events an order's marker shows at a simulation time.
struct OrderMarkerEvents {
    OrderEvent price;      // price and quantity, split adjustments folded in
    OrderEvent time;       // the event as recorded: its date places the marker
    bool filled = false;   // filled by the time and not cancelled
    bool pending = false;  // placed after the time (neither drawn nor hit); both events its first
};

OrderMarkerEvents SelectOrderMarkerEvents(const AccountOrder& order, const COleDateTime& simulationTime);

// The time a marker's column is taken from: the event's date with the seconds cleared.
COleDateTime OrderMarkerColumnTime(const COleDateTime& date);

enum class OrderMarkerShape {
    Pending,      // left-pointing outline at the price, not grown
    Unconfirmed,  // left-pointing at the price
    Buy,          // pointing up, tip on the price
    Sell,         // pointing down, tip on the price
};

OrderMarkerShape OrderMarkerShapeOf(const AccountOrder& order, const OrderMarkerEvents& events);

struct OrderMarkerGeometry {
    // The triangle P0 = P3 = apex, P1, P2.
    CPoint apex;
    CPoint p1;
    CPoint p2;
    // The selection box (grown by 2 px except for pending orders).
    CRect box;
    // The box whose diagonals cross a cancelled order out.
    CRect crossBox;
    CPoint textOrigin;
    // Every pixel the marker, its selection box and its cross may cover
    // (right and bottom edges excluded, as CRect::PtInRect takes them).
    CRect hitBox;
};

// The marker size M for a label font of that ascent: ascent - 2, at least 4.
int OrderMarkerSize(int fontAscent);

// The geometry of a marker with its apex at (x, y); cancelled widens the hit
// box to the cross, penWidth to the outline's stroke.
OrderMarkerGeometry ComputeOrderMarker(OrderMarkerShape shape, CPoint apex, int fontAscent, bool cancelled,
                                       int penWidth);
