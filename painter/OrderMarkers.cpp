// Paint step 13: the simulated account's positions and working orders on
// every chart of their symbol. Each order gets its marker at its price and
// time, a price line across the price pane, a cross when it is cancelled, a
// box when it is selected and a line to the mouse while it is dragged; the
// orders' texts follow once every marker is drawn, placed together so that
// none covers another (OrderLabelStack). The marker's geometry is the account's own (OrderMarker), which
// the order hit-test uses too.
#include "account/Account.h"
#include "account/AccountOrder.h"
#include "account/OrderMarker.h"
#include "chart/Chart.h"
#include "foundation/PreferenceStore.h"
#include "painter/OrderLabelStack.h"
#include "painter/PaintContext.h"
#include "painter/PaintObjects.h"
#include "painter/PaintSteps.h"
#include "painter/PainterHost.h"
#include "platform/core/ClassicNumbers.h"
#include "platform/gdi/DC.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace painter {

namespace {

constexpr int kStocksMode = 0;
constexpr int kForexMode = 1;
constexpr int kLeftButton = 0x01;  // VK_LBUTTON
constexpr int kLabelRoom = 3;      // between a label and the marker or the pane's edge

const char* const kOrderTypeNames[] = {"MKT", "MOO", "MOC", "MIT", "LMT", "STP"};

const char* OrderTypeName(int type)
{
    return type >= 0 && type < 6 ? kOrderTypeNames[type] : "";
}

bool DrawClosedOrders()
{
    int value = 0;
    GetPref("DRAW_CLOSED_ORDERS", &value, sizeof value, PREF_INT, -1);
    return value != 0;
}

std::string HolderText(const AccountOrder& order)
{
    if (order.IsUnconfirmed())
        return " Unconfirmed";
    return order.IsLocal() ? " Local" : " FXCM";
}

// The order's one-line text, built from the style's flags.
std::string OrderMarkerText(const AccountOrder& order, const OrderMarkerEvents& events, bool filledAtPlayTo,
                            int priceDigits, const PriceCurrency& currency)
{
    if (order.IsCancelled())
        return "Cancelled";
    const std::uint32_t flags = order.style.flags;
    std::string text;
    if (flags & ORDER_STYLE_SIDE) {
        if (filledAtPlayTo)
            text += order.IsBuy() ? "Long " : "Short ";
        else
            text += order.IsBuy() ? "Buy " : "Sell ";
    }
    char part[64];
    if (flags & ORDER_STYLE_QUANTITY) {
        qrn::ClassicSnprintf(part, sizeof part, "(%d) ", events.price.GetQuantity());
        text += part;
    }
    if (flags & ORDER_STYLE_TYPE) {
        text += OrderTypeName(order.GetOrderType());
        text += ' ';
    }
    if (flags & ORDER_STYLE_PRICE) {
        // A stock priced in another currency shows its price with the currency's sign.
        if (currency.IsDollar())
            qrn::ClassicSnprintf(part, sizeof part, "@ %.*f", std::clamp(priceDigits, 0, 10), events.price.GetPrice());
        text += currency.IsDollar() ? std::string(part) : "@ " + currency.PriceText(events.price.GetPrice(), priceDigits);
    }
    if (flags & ORDER_STYLE_STATUS)
        text += HolderText(order);
    return text;
}

void DrawMarkerFillAndCross(CDC& dc, const OrderMarkerGeometry& g, const AccountOrder& order,
                            const OrderMarkerEvents& events)
{
    if (events.filled) {
        const POINT triangle[3] = {g.apex, g.p1, g.p2};
        CRgn region;
        region.CreatePolygonRgn(triangle, 3, ALTERNATE);
        CBrush brush(order.style.filledColor);
        dc.FillRgn(&region, &brush);
    }
    if (order.IsCancelled()) {
        const CRect& c = g.crossBox;
        dc.MoveTo(c.left, c.top);
        dc.LineTo(c.right, c.bottom);
        dc.MoveTo(c.right, c.top);
        dc.LineTo(c.left, c.bottom);
    }
}

// Where an order's text would go: right of its marker, or left of it where
// the pane has no room on the right, at the marker's top kept inside the
// pane; the texts of prices beyond the pane's top or foot are stacked there.
painter::OrderLabelSlot LabelSlot(const PaintContext& context, const OrderMarkerGeometry& g, double price,
                                  const std::string& text, CSize size)
{
    const CRect& pane = context.geometry.pricePaneRect;
    int x = g.textOrigin.x;
    if (x + size.cx > pane.right - kLabelRoom) {
        x = g.box.left - kLabelRoom - size.cx;
        if (x < pane.left + kLabelRoom)
            x = std::max(static_cast<int>(pane.left) + kLabelRoom, static_cast<int>(pane.right) - kLabelRoom - size.cx);
    }
    const int y = std::clamp(static_cast<int>(g.textOrigin.y), static_cast<int>(pane.top),
                             std::max(static_cast<int>(pane.top), static_cast<int>(pane.bottom) - size.cy));
    const painter::OrderLabelSide side = g.apex.y < pane.top      ? painter::OrderLabelSide::kAbove
                                         : g.apex.y > pane.bottom ? painter::OrderLabelSide::kBelow
                                                                  : painter::OrderLabelSide::kInside;
    return {CPoint(x, y), size, side, price, text, x < g.textOrigin.x};
}

bool IsDragged(const PaintContext& context, const AccountOrder& order, const OrderMarkerEvents& events)
{
    return context.host.IsKeyDown(kLeftButton) && !events.filled && !order.IsCancelled() &&
           (order.IsSelected() || order.IsUnconfirmed());
}

// An order's text, drawn once every order's marker is: the texts are placed together.
struct OrderLabel {
    LOGFONT font;
    COLORREF color;
    painter::OrderLabelSlot slot;
};

void DrawOrder(PaintContext& context, const AccountOrder& order, std::vector<OrderLabel>& labels)
{
    if (!context.hasBook)
        return;
    const COleDateTime now = context.host.GetSimulationTime().NewYork();
    const OrderMarkerEvents events = SelectOrderMarkerEvents(order, now);
    // The clock stands before the order's placement: as the account's lists
    // at that time, the chart shows no such order.
    if (events.pending)
        return;
    CDC& dc = context.dc;
    const CRect& pane = context.geometry.pricePaneRect;
    CPen pen;
    PaintObjects::StoredPen(pen, order.style.outlinePen);
    CFont font;
    PaintObjects::PointFont(font, order.style.font, dc);
    SavedDC saved(dc);
    dc.SelectObject(&pen);
    dc.SetTextColor(order.style.fontColor);
    dc.SetBkMode(TRANSPARENT);
    dc.SelectObject(&font);
    ClipTo(dc, pane);

    // The order's times are the book's (New York's), the chart's axis its exchange's.
    const CPoint apex(context.chart.TimeToPoint(BookTime(OrderMarkerColumnTime(events.time.GetDate()))),
                      context.chart.PriceToPoint(events.price.GetPrice()));
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    const OrderMarkerGeometry g = ComputeOrderMarker(OrderMarkerShapeOf(order, events), apex, tm.tmAscent,
                                                     order.IsCancelled(), order.style.outlinePen.lopnWidth.x);
    const std::string text = OrderMarkerText(order, events, order.IsFilledAt(context.host.GetPlayToDate().NewYork()),
                                             context.chart.GetPriceDigits(), context.chart.GetPriceCurrency());

    DrawMarkerFillAndCross(dc, g, order, events);
    const POINT outline[4] = {g.apex, g.p1, g.p2, g.apex};
    dc.Polyline(outline, 4);
    if (IsDragged(context, order, events)) {
        dc.MoveTo(apex);
        dc.LineTo(std::clamp(context.mouse.x, pane.left, pane.right), apex.y);
    }
    if (apex.y >= pane.top && apex.y <= pane.bottom) {
        dc.MoveTo(pane.left, apex.y);
        dc.LineTo(pane.right, apex.y);
    }
    // A cancelled order's text goes with its cross: where its marker lies
    // beyond the pane, nothing is said of it (an order still in force gets its
    // text stacked at the pane's edge instead).
    const bool markerInPane =
        apex.x >= pane.left && apex.x <= pane.right && apex.y >= pane.top && apex.y <= pane.bottom;
    const bool told = order.IsCancelled() ? markerInPane : (order.style.flags & ORDER_STYLE_TEXT) != 0;
    if (told)
        labels.push_back({order.style.font, order.style.fontColor,
                          LabelSlot(context, g, events.price.GetPrice(), text, dc.GetTextExtent(text))});
    if (order.IsSelected()) {
        dc.SelectStockObject(HOLLOW_BRUSH);
        dc.Rectangle(g.box);
    }
}

CSize OrderTextSize(CDC& dc, const LOGFONT& stored, const std::string& text)
{
    CFont font;
    PaintObjects::PointFont(font, stored, dc);
    SavedDC saved(dc);
    dc.SelectObject(&font);
    return dc.GetTextExtent(text);
}

// Every order's text where it can be read, on the chart's background, none
// over another or over the pane's other texts.
void DrawOrderLabels(PaintContext& context, const std::vector<OrderLabel>& labels)
{
    if (labels.empty())
        return;
    CDC& dc = context.dc;
    const CRect& pane = context.geometry.pricePaneRect;
    std::vector<painter::OrderLabelSlot> slots;
    for (const OrderLabel& label : labels)
        slots.push_back(label.slot);
    const auto measure = [&](size_t i, const std::string& text) { return OrderTextSize(dc, labels[i].font, text); };
    painter::OrderLabelStack stack(pane, context.values.paneTexts, context.chart.Prefs().legendAtTop, measure);
    const std::vector<painter::OrderLabelPlace> places = stack.Place(slots);
    const COLORREF background = context.chart.Prefs().COLOR_CHART_BACKGROUND;
    SavedDC saved(dc);
    dc.SetBkMode(TRANSPARENT);
    ClipTo(dc, pane);
    for (const painter::OrderLabelPlace& place : places) {
        const OrderLabel& label = labels[place.label];
        const std::string text = painter::OrderLabelStack::TextOf(label.slot, place);
        CFont font;
        PaintObjects::PointFont(font, label.font, dc);
        SavedDC inFont(dc);
        dc.SelectObject(&font);
        dc.SetTextColor(label.color);
        // On the chart's background: no bar, grid line or marker under it crosses the text.
        const CRect box(place.origin, dc.GetTextExtent(text));
        dc.FillSolidRect(box, background);
        dc.TextOut(place.origin.x, place.origin.y, text);
        context.values.paneTexts.push_back(box);
    }
}

// Draws each position of the list, each followed by its closing order.
void DrawPositions(PaintContext& context, Account& account, const std::string& symbol,
                   const std::vector<AcctSequencePairs>& pairs, std::vector<OrderLabel>& labels)
{
    AccountOrder scratch;
    for (const AcctSequencePairs& pair : pairs) {
        if (!account.FindOrder(symbol, pair.id, pair.part, scratch))
            continue;
        DrawOrder(context, scratch, labels);
        if (const AccountOrder* closing = scratch.GetLinkedOrder())
            DrawOrder(context, *closing, labels);
    }
}

void DrawWorkingOrders(PaintContext& context, Account& account, const std::string& symbol,
                       const std::vector<AcctSequencePairs>& pairs, std::vector<OrderLabel>& labels)
{
    AccountOrder scratch;
    for (const AcctSequencePairs& pair : pairs) {
        scratch.SetSymbol(symbol);
        scratch.SetId(pair.id);
        if (account.GetOrder(scratch))
            DrawOrder(context, scratch, labels);
    }
}

} // namespace

void DrawOrders(PaintContext& context)
{
    const std::string symbol = context.chart.GetSymbolCopy();
    const bool closed = DrawClosedOrders();
    const int mode = context.host.GetAppMode();
    Account* account = context.hasBook ? context.host.GetAccount() : nullptr;
    if ((mode != kStocksMode && mode != kForexMode) || !account)
        return;
    std::vector<OrderLabel> labels;
    std::vector<AcctSequencePairs> pairs;
    if (closed)
        account->GetClosedPositions(symbol, pairs);
    account->GetOpenPositions(symbol, pairs);
    DrawPositions(context, *account, symbol, pairs, labels);
    pairs.clear();
    account->GetWorkingOrders(symbol, pairs);
    DrawWorkingOrders(context, *account, symbol, pairs, labels);
    DrawOrderLabels(context, labels);
}

} // namespace painter
