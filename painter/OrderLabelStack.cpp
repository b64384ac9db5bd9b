#include "painter/OrderLabelStack.h"

#include <algorithm>
#include <utility>

namespace painter {

namespace {

constexpr int kEdgeRoom = 3;  // between a text and the pane's left or right edge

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

std::vector<OrderLabelPlace> OrderLabelStack::Place(const std::vector<OrderLabelSlot>& slots)
{
    m_places.clear();
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].side == OrderLabelSide::kInside)
            PlaceInside(slots, i);
    PlaceStack(slots, OrderLabelSide::kAbove);
    PlaceStack(slots, OrderLabelSide::kBelow);
    return m_places;
}

std::optional<int> OrderLabelStack::FreeTop(int x, CSize size, int wanted, int low, int high, bool down) const
{
    const int lowest = high - size.cy;
    if (lowest < low)
        return std::nullopt;
    int y = std::clamp(wanted, low, lowest);
    for (bool moved = true; moved;) {
        moved = false;
        const CRect box(x, y, x + size.cx, y + size.cy);
        for (const CRect& text : m_taken) {
            CRect common;
            if (!common.IntersectRect(box, text))
                continue;
            y = down ? static_cast<int>(text.bottom) : static_cast<int>(text.top) - size.cy;
            if (y < low || y > lowest)
                return std::nullopt;
            moved = true;
            break;
        }
    }
    return y;
}

// Off the texts there, away from the legend first (down from a legend at
// the top, up from one at the foot), the other way where that has no room.
void OrderLabelStack::PlaceInside(const std::vector<OrderLabelSlot>& slots, size_t index)
{
    const OrderLabelSlot& slot = slots[index];
    const int x = slot.wanted.x;
    const int top = static_cast<int>(m_pane.top);
    const int bottom = static_cast<int>(m_pane.bottom);
    std::optional<int> y = FreeTop(x, slot.size, slot.wanted.y, top, bottom, m_legendAtTop);
    if (!y)
        y = FreeTop(x, slot.size, slot.wanted.y, top, bottom, !m_legendAtTop);
    const int wanted = std::clamp(static_cast<int>(slot.wanted.y), top, std::max(top, bottom - slot.size.cy));
    Take(index, 0, CPoint(x, y.value_or(wanted)), slot.size);
}

void OrderLabelStack::PlaceStack(const std::vector<OrderLabelSlot>& slots, OrderLabelSide side)
{
    const bool fromTop = side == OrderLabelSide::kAbove;
    std::vector<size_t> stack;
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].side == side)
            stack.push_back(i);
    // The nearest price first.
    std::stable_sort(stack.begin(), stack.end(), [&](size_t a, size_t b) {
        return fromTop ? slots[a].priceRow > slots[b].priceRow : slots[a].priceRow < slots[b].priceRow;
    });
    size_t shown = 0;
    for (; shown < stack.size(); ++shown) {
        const OrderLabelSlot& slot = slots[stack[shown]];
        if (!PlaceInStack(stack[shown], 0, slot.wanted, slot.size, fromTop))
            break;
    }
    // The line saying how many more: in place of the farthest text shown where it has no room of its own.
    while (shown < stack.size()) {
        const size_t first = stack[shown];
        const int more = static_cast<int>(stack.size() - shown);
        if (PlaceInStack(first, more, slots[first].wanted, m_measure(first, MoreText(more)), fromTop) || shown == 0)
            break;
        Untake();
        --shown;
    }
}

bool OrderLabelStack::PlaceInStack(size_t label, int more, CPoint wanted, CSize size, bool fromTop)
{
    const int top = static_cast<int>(m_pane.top);
    const int bottom = static_cast<int>(m_pane.bottom);
    const int half = std::max(static_cast<int>(m_pane.Height()) / 2, static_cast<int>(size.cy));
    const int low = fromTop ? top : std::max(top, bottom - half);
    const int high = fromTop ? std::min(bottom, top + half) : bottom;
    const int x = StayInside(wanted.x, size.cx);
    const std::optional<int> y = FreeTop(x, size, fromTop ? low : high - size.cy, low, high, fromTop);
    if (!y)
        return false;
    Take(label, more, CPoint(x, *y), size);
    return true;
}

void OrderLabelStack::Take(size_t label, int more, CPoint origin, CSize size)
{
    m_places.push_back({label, more, origin});
    m_taken.push_back(CRect(origin, size));
}

void OrderLabelStack::Untake()
{
    m_places.pop_back();
    m_taken.pop_back();
}

int OrderLabelStack::StayInside(int x, int width) const
{
    const int rightmost = static_cast<int>(m_pane.right) - kEdgeRoom - width;
    return std::max(std::min(x, rightmost), static_cast<int>(m_pane.left) + kEdgeRoom);
}

} // namespace painter
