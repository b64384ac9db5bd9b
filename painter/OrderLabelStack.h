// Where the orders' texts stand in the price pane, so that each can be read
// and they read in price order: no text stands wholly above the text of a
// higher price, and none covers another or the pane's other texts (the
// legend's first).
//
// Texts of prices beyond the pane's top are stacked at its top and those
// beyond its foot at its foot, each stack within its half of the pane and
// in price order: the nearest prices innermost, the farthest at the edge. A
// stack with no room for all shows its nearest prices and, at its edge, a
// line saying how many more orders lie that way ("+3 more").
//
// A text whose price lies in the pane stands beside its marker, moved off
// the texts already there, between the two stacks. One with no room at all
// is left out and counted on the text of the nearest higher price shown
// ("Buy (100) LMT @ 150.00 Local +2 more").
//
// Every order is shown or counted. Orders that would be neither (no text
// inside the pane has room, or a stack has no room even for its count) are
// counted on a line of their own wherever the pane has room for it. Where it
// has none, the stacks keep their counts alone to make room; where that is
// not enough, the orders' texts give way to one line counting every order,
// and where the pane's other texts leave no room for that line it stands on
// them, at the pane's edge away from the legend. Only a pane too short or
// too narrow for that one line shows no text of the orders at all.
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
    double price;  // orders the texts: a higher price above
    std::string text;
    bool leftOfMarker;  // the text ends left of its marker (no room right of it)
};

struct OrderLabelPlace {
    size_t label;   // the slot whose text, or whose font and colour for a "+N more" line
    int more;       // the number of texts this line counts as left out, 0 for none
    bool withText;  // the slot's own text (followed by the count where there is one)
    CPoint origin;
};

class OrderLabelStack {
public:
    // The size of a text in the font of that slot.
    using Measure = std::function<CSize(size_t label, const std::string& text)>;

    OrderLabelStack(const CRect& pane, std::vector<CRect> taken, bool legendAtTop, Measure measure);

    // Where each text shown stands, in the order of the slots.
    std::vector<OrderLabelPlace> Place(const std::vector<OrderLabelSlot>& slots);

    static std::string MoreText(int count);
    // What a place writes.
    static std::string TextOf(const OrderLabelSlot& slot, const OrderLabelPlace& place);

private:
    struct Line {
        size_t label;
        int more;
    };

    // The top nearest `wanted` from which the box is free, moving one way, within [low, high).
    std::optional<int> FreeTop(int x, CSize size, int wanted, int low, int high, bool down,
                               const std::vector<CRect>& also) const;
    void PlaceAll(const std::vector<OrderLabelSlot>& slots, const std::vector<size_t>& inside, size_t mostShown);
    void PlaceStack(const std::vector<OrderLabelSlot>& slots, OrderLabelSide side, size_t mostShown);
    bool TryStack(const std::vector<OrderLabelSlot>& slots, const std::vector<size_t>& nearestFirst, size_t shown,
                  bool fromTop);
    bool PlaceLine(const std::vector<OrderLabelSlot>& slots, const Line& line, bool fromTop, int& edge,
                   bool clearOfInside);
    void PlaceInside(const std::vector<OrderLabelSlot>& slots, const std::vector<size_t>& inside);
    bool CountTheRest(const std::vector<OrderLabelSlot>& slots);
    void CountAll(const std::vector<OrderLabelSlot>& slots);
    bool PlaceRestLine(const std::vector<OrderLabelSlot>& slots, OrderLabelSide side, int rest);
    bool PlaceCountAnywhere(const std::vector<OrderLabelSlot>& slots, size_t label, int count, int wanted);
    void PlaceCountOverTexts(size_t label, int count);
    std::optional<size_t> TryInside(const std::vector<OrderLabelSlot>& slots, const std::vector<size_t>& shown,
                                    const std::vector<int>& counts);
    std::optional<int> InsideTop(const std::vector<OrderLabelSlot>& slots, size_t label, CSize size, int low) const;
    CSize SizeOf(const OrderLabelSlot& slot, size_t label, const OrderLabelPlace& place) const;
    void Take(size_t label, int more, bool withText, CPoint origin, CSize size);
    void Untake(size_t keep);
    const CRect& BoxOf(size_t place) const;
    int TextLeft(const OrderLabelSlot& slot, int width) const;
    int StayInside(int x, int width) const;

    CRect m_pane;
    std::vector<CRect> m_taken;
    bool m_legendAtTop;
    Measure m_measure;
    std::vector<OrderLabelPlace> m_places;
    std::vector<CRect> m_insideRoom;       // where the texts inside the pane stand beside the counts alone
    std::optional<int> m_aboveLowestTop;   // the lowest top in the stack beyond the top
    std::optional<int> m_belowHighestFoot; // the highest foot in the stack beyond the foot
};

} // namespace painter
