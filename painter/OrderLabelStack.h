// Where the orders' texts stand in the price pane, so that each can be read.
// A text whose price lies in the pane stands beside its marker, moved off
// the texts already there (the legend's first). Texts of prices beyond the
// pane's top are stacked line under line from the top down, those beyond its
// foot line over line from the foot up, each stack the nearest prices first
// and within its half of the pane; a stack with no room for all ends with a
// line saying how many more orders lie that way ("+3 more").
#pragma once

#include "platform/core/WinTypes.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace painter {

enum class OrderLabelSide { kInside, kAbove, kBelow };

struct OrderLabelSlot {
    CPoint wanted;  // top-left beside the marker; its top is kept inside the pane
    CSize size;
    OrderLabelSide side;
    int priceRow;  // the price's row, which orders each stack
};

struct OrderLabelPlace {
    size_t label;     // the slot whose text, or whose font and colour for a "+N more" line
    int more;         // 0: the slot's own text; else the number of texts left out
    CPoint origin;
};

class OrderLabelStack {
public:
    // The size of a text in the font of that slot.
    using Measure = std::function<CSize(size_t label, const std::string& text)>;

    OrderLabelStack(const CRect& pane, std::vector<CRect> taken, bool legendAtTop, Measure measure);

    // The texts inside the pane first, in their order, then the stack beyond the top and the one beyond the foot.
    std::vector<OrderLabelPlace> Place(const std::vector<OrderLabelSlot>& slots);

    static std::string MoreText(int count);

private:
    // The top nearest `wanted` from which the box is free, moving one way, within [low, high).
    std::optional<int> FreeTop(int x, CSize size, int wanted, int low, int high, bool down) const;
    void PlaceInside(const std::vector<OrderLabelSlot>& slots, size_t index);
    void PlaceStack(const std::vector<OrderLabelSlot>& slots, OrderLabelSide side);
    bool PlaceInStack(size_t label, int more, CPoint wanted, CSize size, bool fromTop);
    void Take(size_t label, int more, CPoint origin, CSize size);
    void Untake();
    int StayInside(int x, int width) const;

    CRect m_pane;
    std::vector<CRect> m_taken;
    bool m_legendAtTop;
    Measure m_measure;
    std::vector<OrderLabelPlace> m_places;
};

} // namespace painter
