#include "painter/OrderLabelStack.h"

#include <algorithm>
#include <utility>

namespace painter {

namespace {

constexpr int kEdgeRoom = 3;  // between a text and the pane's left or right edge

// The slots of that side, highest price first.
std::vector<size_t> InPriceOrder(const std::vector<OrderLabelSlot>& slots, OrderLabelSide side)
{
    std::vector<size_t> out;
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].side == side)
            out.push_back(i);
    std::stable_sort(out.begin(), out.end(), [&](size_t a, size_t b) { return slots[a].price > slots[b].price; });
    return out;
}

// For each shown text (highest price first), how many left-out texts it
// counts: each left-out one on the nearest shown text of its price or
// higher, or, with none, on the nearest below it.
std::vector<int> CountsOnShown(const std::vector<OrderLabelSlot>& slots, const std::vector<size_t>& shown,
                               const std::vector<size_t>& hidden)
{
    std::vector<int> counts(shown.size(), 0);
    if (shown.empty())
        return counts;
    for (size_t h : hidden) {
        size_t carrier = 0;
        for (size_t s = 0; s < shown.size() && slots[shown[s]].price >= slots[h].price; ++s)
            carrier = s;
        ++counts[carrier];
    }
    return counts;
}

} // namespace

OrderLabelStack::OrderLabelStack(const CRect& pane, std::vector<CRect> taken, bool legendAtTop, Measure measure)
    : m_pane(pane), m_taken(std::move(taken)), m_legendAtTop(legendAtTop), m_measure(std::move(measure))
{
}

std::string OrderLabelStack::MoreText(int count)
{
    std::string text(1, '+');
    text += std::to_string(count);
    text += " more";
    return text;
}

std::string OrderLabelStack::TextOf(const OrderLabelSlot& slot, const OrderLabelPlace& place)
{
    if (!place.withText)
        return MoreText(place.more);
    return place.more > 0 ? slot.text + " " + MoreText(place.more) : slot.text;
}

std::vector<OrderLabelPlace> OrderLabelStack::Place(const std::vector<OrderLabelSlot>& slots)
{
    const std::vector<size_t> inside = InPriceOrder(slots, OrderLabelSide::kInside);
    const std::vector<CRect> others = m_taken;
    // The texts inside the pane come first: where they stand with no more
    // than the stacks' counts at the edges is kept free of the stacks' texts.
    m_insideRoom.clear();
    PlaceAll(slots, inside, 0);
    for (size_t i = 0; i < m_places.size(); ++i)
        if (slots[m_places[i].label].side == OrderLabelSide::kInside)
            m_insideRoom.push_back(BoxOf(i));
    m_taken = others;
    PlaceAll(slots, inside, slots.size());
    // Orders neither shown nor counted: first the stacks make way, keeping
    // their counts alone; then the orders' texts give way to one count of all.
    if (!CountTheRest(slots)) {
        Untake(0);
        PlaceAll(slots, inside, 0);
        if (!CountTheRest(slots)) {
            Untake(0);
            CountAll(slots);
        }
    }
    m_taken = others;
    // Drawn in the order given (the painter's order): a count in its left-out slot's turn.
    std::stable_sort(m_places.begin(), m_places.end(),
                     [](const OrderLabelPlace& a, const OrderLabelPlace& b) { return a.label < b.label; });
    return m_places;
}

// The stacks, of at most `mostShown` texts each besides their counts, then the texts inside the pane.
void OrderLabelStack::PlaceAll(const std::vector<OrderLabelSlot>& slots, const std::vector<size_t>& inside,
                               size_t mostShown)
{
    m_places.clear();
    m_aboveLowestTop.reset();
    m_belowHighestFoot.reset();
    PlaceStack(slots, OrderLabelSide::kAbove, mostShown);
    PlaceStack(slots, OrderLabelSide::kBelow, mostShown);
    PlaceInside(slots, inside);
}

std::optional<int> OrderLabelStack::FreeTop(int x, CSize size, int wanted, int low, int high, bool down,
                                            const std::vector<CRect>& also) const
{
    // A text wider than the pane has no place in it: it is left out, not cut.
    const int lowest = high - size.cy;
    if (lowest < low || size.cx > static_cast<int>(m_pane.Width()) - 2 * kEdgeRoom)
        return std::nullopt;
    int y = std::clamp(wanted, low, lowest);
    for (bool moved = true; moved;) {
        moved = false;
        const CRect box(x, y, x + size.cx, y + size.cy);
        for (const std::vector<CRect>* boxes : {&m_taken, &also}) {
            for (const CRect& text : *boxes) {
                CRect common;
                if (!common.IntersectRect(box, text))
                    continue;
                y = down ? static_cast<int>(text.bottom) : static_cast<int>(text.top) - size.cy;
                if (y < low || y > lowest)
                    return std::nullopt;
                moved = true;
                break;
            }
            if (moved)
                break;
        }
    }
    return y;
}

// As many of the nearest prices as there is room for, with the count of
// the others at the edge where not all fit; at least the count.
void OrderLabelStack::PlaceStack(const std::vector<OrderLabelSlot>& slots, OrderLabelSide side, size_t mostShown)
{
    const bool fromTop = side == OrderLabelSide::kAbove;
    std::vector<size_t> nearestFirst = InPriceOrder(slots, side);
    if (fromTop)
        std::reverse(nearestFirst.begin(), nearestFirst.end());
    for (size_t shown = std::min(mostShown, nearestFirst.size()) + 1; shown-- > 0;)
        if (TryStack(slots, nearestFirst, shown, fromTop))
            return;
}

// The stack from its edge inwards: the count, then the shown texts from the
// farthest price to the nearest. Only the count alone may stand in the
// texts' room inside the pane.
bool OrderLabelStack::TryStack(const std::vector<OrderLabelSlot>& slots, const std::vector<size_t>& nearestFirst,
                               size_t shown, bool fromTop)
{
    if (nearestFirst.empty())
        return true;
    std::vector<Line> lines;
    if (shown < nearestFirst.size())
        lines.push_back({nearestFirst.back(), static_cast<int>(nearestFirst.size() - shown)});
    for (size_t i = shown; i-- > 0;)
        lines.push_back({nearestFirst[i], 0});
    const size_t mark = m_places.size();
    int edge = static_cast<int>(fromTop ? m_pane.top : m_pane.bottom);
    for (const Line& line : lines) {
        if (!PlaceLine(slots, line, fromTop, edge, shown > 0)) {
            Untake(mark);
            return false;
        }
    }
    for (size_t i = mark; i < m_places.size(); ++i) {
        const CRect& box = BoxOf(i);
        if (fromTop)
            m_aboveLowestTop = std::max(m_aboveLowestTop.value_or(box.top), static_cast<int>(box.top));
        else
            m_belowHighestFoot = std::min(m_belowHighestFoot.value_or(box.bottom), static_cast<int>(box.bottom));
    }
    return true;
}

// One line of a stack, inside `edge` (the line before it) and its half of
// the pane and, unless told otherwise, clear of the texts inside the pane
// and not wholly beyond one of them.
bool OrderLabelStack::PlaceLine(const std::vector<OrderLabelSlot>& slots, const Line& line, bool fromTop, int& edge,
                                bool clearOfInside)
{
    const OrderLabelSlot& slot = slots[line.label];
    const CSize size = line.more > 0 ? m_measure(line.label, MoreText(line.more)) : slot.size;
    const int top = static_cast<int>(m_pane.top);
    const int bottom = static_cast<int>(m_pane.bottom);
    const int half = std::max(static_cast<int>(m_pane.Height()) / 2, static_cast<int>(size.cy));
    int low = fromTop ? std::max(top, edge) : std::max(top, bottom - half);
    int high = fromTop ? std::min(bottom, top + half) : std::min(bottom, edge);
    const std::vector<CRect> none;
    if (clearOfInside) {
        for (const CRect& text : m_insideRoom) {
            if (fromTop)
                high = std::min(high, static_cast<int>(text.bottom) - 1 + size.cy);
            else
                low = std::max(low, static_cast<int>(text.top) + 1 - size.cy);
        }
    }
    const int x = TextLeft(slot, size.cx);
    const std::optional<int> y =
        FreeTop(x, size, fromTop ? low : high - size.cy, low, high, fromTop, clearOfInside ? m_insideRoom : none);
    if (!y)
        return false;
    Take(line.label, line.more, line.more == 0, CPoint(x, *y), size);
    edge = fromTop ? *y + size.cy : *y;
    return true;
}

// The texts inside the pane, each left out in turn where it finds no room,
// until all those left find room.
void OrderLabelStack::PlaceInside(const std::vector<OrderLabelSlot>& slots, const std::vector<size_t>& inside)
{
    std::vector<size_t> shown = inside;
    std::vector<size_t> hidden;
    std::vector<int> counts(shown.size(), 0);
    while (!shown.empty()) {
        const std::optional<size_t> failed = TryInside(slots, shown, counts);
        if (!failed)
            return;
        hidden.push_back(shown[*failed]);
        shown.erase(shown.begin() + static_cast<std::ptrdiff_t>(*failed));
        counts = CountsOnShown(slots, shown, hidden);
    }
}

// Places the shown texts, highest price first; the first with no room when one has none.
std::optional<size_t> OrderLabelStack::TryInside(const std::vector<OrderLabelSlot>& slots,
                                                 const std::vector<size_t>& shown, const std::vector<int>& counts)
{
    const size_t mark = m_places.size();
    for (size_t s = 0; s < shown.size(); ++s) {
        const size_t label = shown[s];
        const OrderLabelSlot& slot = slots[label];
        const OrderLabelPlace place{label, counts[s], true, {}};
        const CSize size = SizeOf(slot, label, place);
        // Not wholly above a text of a higher price already placed.
        int low = m_aboveLowestTop ? *m_aboveLowestTop + 1 - size.cy : static_cast<int>(m_pane.top);
        for (size_t i = mark; i < m_places.size(); ++i)
            if (slots[m_places[i].label].price > slot.price)
                low = std::max(low, m_places[i].origin.y + 1 - size.cy);
        const std::optional<int> y = InsideTop(slots, label, size, low);
        if (!y) {
            Untake(mark);
            return s;
        }
        Take(label, counts[s], true, CPoint(TextLeft(slot, size.cx), *y), size);
    }
    return std::nullopt;
}

// Off the texts there, away from the legend first (down from a legend at
// the top, up from one at the foot), the other way where that has no room;
// never wholly under a text of a lower price.
std::optional<int> OrderLabelStack::InsideTop(const std::vector<OrderLabelSlot>& slots, size_t label, CSize size,
                                              int low) const
{
    const OrderLabelSlot& slot = slots[label];
    low = std::max(low, static_cast<int>(m_pane.top));
    int high = static_cast<int>(m_pane.bottom);
    if (m_belowHighestFoot)
        high = std::min(high, *m_belowHighestFoot - 1 + size.cy);
    const int x = TextLeft(slot, size.cx);
    const std::vector<CRect> none;
    std::optional<int> y = FreeTop(x, size, slot.wanted.y, low, high, m_legendAtTop, none);
    if (!y)
        y = FreeTop(x, size, slot.wanted.y, low, high, !m_legendAtTop, none);
    return y;
}

// The orders of each side that no place shows or counts (a side's texts
// and counts are placed all or none) on a count line of their own where the
// pane has room for it; false, with no such line placed, where it has none.
bool OrderLabelStack::CountTheRest(const std::vector<OrderLabelSlot>& slots)
{
    const OrderLabelSide sides[] = {OrderLabelSide::kAbove, OrderLabelSide::kInside, OrderLabelSide::kBelow};
    int rest[3] = {0, 0, 0};
    for (size_t s = 0; s < 3; ++s)
        rest[s] = static_cast<int>(InPriceOrder(slots, sides[s]).size());
    for (const OrderLabelPlace& place : m_places) {
        const size_t s = static_cast<size_t>(std::find(std::begin(sides), std::end(sides), slots[place.label].side) -
                                             std::begin(sides));
        rest[s] -= (place.withText ? 1 : 0) + place.more;
    }
    const size_t mark = m_places.size();
    for (size_t s = 0; s < 3; ++s) {
        if (rest[s] > 0 && !PlaceRestLine(slots, sides[s], rest[s])) {
            Untake(mark);
            return false;
        }
    }
    return true;
}

// One line counting every order, in the first order's font: on no text
// where the pane has room, else on the pane's other texts.
void OrderLabelStack::CountAll(const std::vector<OrderLabelSlot>& slots)
{
    const int all = static_cast<int>(slots.size());
    const int wanted = m_legendAtTop ? static_cast<int>(m_pane.bottom) : static_cast<int>(m_pane.top);
    if (!PlaceCountAnywhere(slots, 0, all, wanted))
        PlaceCountOverTexts(0, all);
}

// A side's uncounted orders on one count line: from the pane's top for
// those beyond it, from its foot for those beyond the foot, from the
// highest one's row for those inside it.
bool OrderLabelStack::PlaceRestLine(const std::vector<OrderLabelSlot>& slots, OrderLabelSide side, int rest)
{
    const std::vector<size_t> ordered = InPriceOrder(slots, side);
    const size_t label = side == OrderLabelSide::kBelow ? ordered.back() : ordered.front();
    int wanted = slots[label].wanted.y;
    if (side == OrderLabelSide::kAbove)
        wanted = static_cast<int>(m_pane.top);
    else if (side == OrderLabelSide::kBelow)
        wanted = static_cast<int>(m_pane.bottom);
    return PlaceCountAnywhere(slots, label, rest, wanted);
}

// A count line in the slot's font on no text, anywhere in the pane: beside
// the slot's marker, else at the pane's left or right edge, as near to
// `wanted` as there is room.
bool OrderLabelStack::PlaceCountAnywhere(const std::vector<OrderLabelSlot>& slots, size_t label, int count,
                                         int wanted)
{
    const CSize size = m_measure(label, MoreText(count));
    const int top = static_cast<int>(m_pane.top);
    const int bottom = static_cast<int>(m_pane.bottom);
    const std::vector<CRect> none;
    const int columns[] = {TextLeft(slots[label], size.cx), StayInside(static_cast<int>(m_pane.left), size.cx),
                           StayInside(static_cast<int>(m_pane.right), size.cx)};
    for (const int x : columns) {
        for (const bool down : {true, false}) {
            const std::optional<int> y = FreeTop(x, size, wanted, top, bottom, down, none);
            if (y) {
                Take(label, count, false, CPoint(x, *y), size);
                return true;
            }
        }
    }
    return false;
}

// The last resort of a pane whose other texts leave no room: the count line
// on them, at the pane's right end on the edge away from the legend, where
// the pane is tall and wide enough for it; otherwise no line at all.
void OrderLabelStack::PlaceCountOverTexts(size_t label, int count)
{
    const CSize size = m_measure(label, MoreText(count));
    if (size.cy > static_cast<int>(m_pane.Height()) || size.cx > static_cast<int>(m_pane.Width()) - 2 * kEdgeRoom)
        return;
    const int y = m_legendAtTop ? static_cast<int>(m_pane.bottom) - size.cy : static_cast<int>(m_pane.top);
    Take(label, count, false, CPoint(StayInside(static_cast<int>(m_pane.right), size.cx), y), size);
}

CSize OrderLabelStack::SizeOf(const OrderLabelSlot& slot, size_t label, const OrderLabelPlace& place) const
{
    if (place.withText && place.more == 0)
        return slot.size;
    return m_measure(label, TextOf(slot, place));
}

void OrderLabelStack::Take(size_t label, int more, bool withText, CPoint origin, CSize size)
{
    m_places.push_back({label, more, withText, origin});
    m_taken.push_back(CRect(origin, size));
}

// The places' boxes are the last of the texts taken.
const CRect& OrderLabelStack::BoxOf(size_t place) const
{
    return m_taken[m_taken.size() - m_places.size() + place];
}

// Back to the first `keep` places.
void OrderLabelStack::Untake(size_t keep)
{
    const size_t drop = m_places.size() - keep;
    m_places.resize(keep);
    m_taken.resize(m_taken.size() - drop);
}

// A text of that width where the slot's would stand: from its left, or up
// to its right end where it stands left of its marker; inside the pane.
int OrderLabelStack::TextLeft(const OrderLabelSlot& slot, int width) const
{
    return StayInside(slot.leftOfMarker ? slot.wanted.x + slot.size.cx - width : slot.wanted.x, width);
}

int OrderLabelStack::StayInside(int x, int width) const
{
    const int rightmost = static_cast<int>(m_pane.right) - kEdgeRoom - width;
    return std::max(std::min(x, rightmost), static_cast<int>(m_pane.left) + kEdgeRoom);
}

} // namespace painter
