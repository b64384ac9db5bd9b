// The account's orders and positions on the chart: markers, texts, crosses,
// fills, the closed-positions preference, and the agreement between every
// drawn marker pixel and the account's order hit-test.
#include "account/Account.h"
#include "account/AccountOrder.h"
#include "chart/Chart.h"
#include "foundation/PreferenceStore.h"
#include "painter/PaintObjects.h"
#include "platform/core/ClassicNumbers.h"
#include "shell/QRNDoc.h"
#include "tests/painter/support/PaintFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

using namespace qrn::test;

namespace {

constexpr COLORREF kBackground = RGB(0, 0, 0);

class OrderMarkersTest : public PaintFixture {
protected:
    void SetUp() override
    {
        PaintFixture::SetUp();
        bars = SyntheticDailyBars(80);
        chart = AddDailyChart(bars, 5, "AAPL");
        chart->MutablePrefs().COLOR_CHART_BACKGROUND = kBackground;
        chart->RemoveAllIndicatorWindows();
    }

    AccountOrder Order(int id, bool buy, double price, int placedBar, int type = ORDER_LMT) const
    {
        AccountOrder order;
        order.SetId(id);
        order.SetPart(0);
        order.SetSymbol("AAPL");
        order.SetOrderType(type);
        order.SetBuy(buy);
        order.SetUnconfirmed(false);
        order.AddEvent(OrderEvent(bars[placedBar].GetDate(), price, 100, ORDER_EVENT_PLACEMENT));
        order.style.SetDefaults();
        return order;
    }

    static void Fill(AccountOrder& order, const COleDateTime& when, double price)
    {
        order.AddEvent(OrderEvent(when, price, order.GetEvent(0).GetQuantity(), ORDER_EVENT_FILL));
    }

    void Add(const AccountOrder& order)
    {
        doc->GetAccount()->AddOrder(order);
        doc->GetAccount()->RebuildPositions("AAPL");
    }

    // The outline triangles drawn, in paint order (apex, P1, P2, apex).
    static std::vector<std::vector<CPoint>> Triangles(const PaintSurface& surface)
    {
        std::vector<std::vector<CPoint>> out;
        for (const DcRecord& r : const_cast<PaintSurface&>(surface).Dc().RecordsOf("Polyline"))
            if (r.points.size() == 4 && r.points.front() == r.points.back())
                out.push_back(r.points);
        return out;
    }

    std::vector<PriceBar> bars;
    std::shared_ptr<CChart> chart;
};

TEST_F(OrderMarkersTest, CancelledOrderIsCrossedOutAndSaysCancelledWhateverItsTextFlag)
{
    AccountOrder order = Order(1, true, 150.0, 60);
    order.SetCancelled(true);
    order.SetCancelDate(bars[70].GetDate());
    order.style.flags &= ~ORDER_STYLE_TEXT;
    Add(order);
    PaintSurface surface(600, 400);
    Paint(*chart, surface);

    ASSERT_NE(surface.Dc().FindText("Cancelled"), nullptr);
    const auto triangles = Triangles(surface);
    ASSERT_EQ(triangles.size(), 1u);
    const CPoint apex = triangles[0][0];
    const int h = apex.x - triangles[0][1].x;
    const int m = triangles[0][1].y - apex.y;
    ASSERT_GT(m, 0);  // a buy points up: its base hangs below the price
    // The diagonals run 4 px outside the triangle's box.
    const CRect cross(apex.x - h - 4, apex.y - 4, apex.x + h + 4, apex.y + m + 4);
    std::vector<std::pair<CPoint, CPoint>> lines;
    for (const DcRecord& r : surface.Dc().RecordsOf("LineTo"))
        lines.emplace_back(r.points.front(), r.points.back());
    const auto has = [&](CPoint a, CPoint b) { return std::find(lines.begin(), lines.end(), std::pair(a, b)) != lines.end(); };
    EXPECT_TRUE(has(cross.TopLeft(), cross.BottomRight()));
    EXPECT_TRUE(has(CPoint(cross.right, cross.top), CPoint(cross.left, cross.bottom)));
    // No fill.
    EXPECT_EQ(surface.CountPixels(CRect(apex.x - h, apex.y, apex.x + h + 1, apex.y + m + 1), order.style.filledColor), 0);
}

// A cancelled order whose marker lies beyond the pane (its price below the
// bars shown, or its time before them) says nothing: its "Cancelled" is not
// stacked at the pane's edge as the text of an order in force is.
TEST_F(OrderMarkersTest, ACancelledOrderBeyondThePaneLeavesNoTextAtItsEdge)
{
    struct Case {
        const char* what;
        double price;
        int bar;
        bool cancelled;
        bool said;
    };
    const Case cases[] = {
        {"cancelled, below the pane's range", 20.0, 70, true, false},
        {"cancelled, above the pane's range", 900.0, 70, true, false},
        {"cancelled, in the pane", 150.0, 70, true, true},
        {"working, below the pane's range", 20.0, 70, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doc->GetAccount()->DeleteOrder("AAPL", 1);
        AccountOrder order = Order(1, true, c.price, c.bar);
        if (c.cancelled) {
            order.SetCancelled(true);
            order.SetCancelDate(bars[75].GetDate());
        }
        Add(order);
        PaintSurface surface(600, 400);
        Paint(*chart, surface);
        const bool said = surface.Dc().FindText(c.cancelled ? "Cancelled" : "Buy (100) LMT @ 20.00 Local") != nullptr;
        EXPECT_EQ(said, c.said);
    }
}

TEST_F(OrderMarkersTest, FilledBuyIsAnUpTriangleInTheFilledColourReadingLong)
{
    AccountOrder order = Order(1, true, 150.0, 50, ORDER_MKT);
    Fill(order, bars[52].GetDate(), 151.0);
    Add(order);
    PaintSurface surface(600, 400);
    Paint(*chart, surface);

    const auto triangles = Triangles(surface);
    ASSERT_EQ(triangles.size(), 1u);
    const CPoint apex = triangles[0][0];
    EXPECT_EQ(apex.x, chart->TimeToPoint(bars[52].GetDate()));
    EXPECT_EQ(apex.y, chart->PriceToPoint(151.0));
    const int m = triangles[0][1].y - apex.y;
    EXPECT_GT(m, 0);
    EXPECT_EQ(triangles[0][1].x + triangles[0][2].x, 2 * apex.x);
    EXPECT_EQ(surface.Pixel(apex.x, apex.y + m * 2 / 3), order.style.filledColor);
    const auto texts = surface.Dc().Texts();
    ASSERT_TRUE(std::any_of(texts.begin(), texts.end(), [](const std::string& t) { return t.rfind("Long ", 0) == 0; }));
    EXPECT_NE(surface.Dc().FindText("Long (100) MKT @ 151.00 Local"), nullptr);
}

// An order is drawn from its placement on, as the account reads it at the
// clock: played back before its placement, the chart shows neither its
// marker, its price line nor its text, and a click finds no order there.
TEST_F(OrderMarkersTest, AnOrderIsDrawnOnlyFromItsPlacementOn)
{
    AccountOrder order = Order(1, false, 140.0, 70);
    Fill(order, bars[72].GetDate(), 141.0);
    for (const int clockBar : {60, 69, 70}) {
        SCOPED_TRACE(clockBar);
        doc->SetAccount(std::make_unique<Account>());
        doc->SetPlayToDate(bars[clockBar].GetDate());
        PaintSurface without(600, 400);
        Paint(*chart, without);
        Add(order);
        PaintSurface with(600, 400);
        Paint(*chart, with);
        const bool drawn = clockBar >= 70;
        EXPECT_EQ(Triangles(with).size(), drawn ? 1u : 0u);
        EXPECT_EQ(with.Dc().FindText("Sell (100) LMT @ 140.00 Local") != nullptr, drawn);
        int changed = 0;
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 600; ++x)
                changed += with.Pixel(x, y) != without.Pixel(x, y) ? 1 : 0;
        EXPECT_EQ(changed > 0, drawn);
        const CPoint placed(chart->TimeToPoint(bars[70].GetDate()), chart->PriceToPoint(140.0));
        const COleDateTime clock = doc->GetSimulationTime().NewYork();
        EXPECT_EQ(doc->GetAccount()->HitTestOrder("AAPL", CPoint(placed.x + 2, placed.y - 2), clock), drawn ? 1 : -1);
    }
}

TEST_F(OrderMarkersTest, ClosedPositionsOnlyWithTheirPreferenceAndBeforeTheirClosingOrder)
{
    AccountOrder open = Order(1, true, 140.0, 30, ORDER_MKT);
    Fill(open, bars[31].GetDate(), 140.0);
    AccountOrder close = Order(2, false, 150.0, 40, ORDER_MKT);
    Fill(close, bars[41].GetDate(), 150.0);
    Add(open);
    Add(close);
    AccountOrder working = Order(3, true, 145.0, 75);
    Add(working);

    PaintSurface hidden(600, 400);
    Paint(*chart, hidden);
    EXPECT_EQ(Triangles(hidden).size(), 1u);  // the working order alone
    const auto orderTexts = [](const PaintSurface& surface) {
        std::vector<std::string> out;
        for (const std::string& t : const_cast<PaintSurface&>(surface).Dc().Texts())
            if (t.size() > 6 && t.compare(t.size() - 6, 6, " Local") == 0)
                out.push_back(t);
        return out;
    };
    EXPECT_EQ(orderTexts(hidden), std::vector<std::string>{"Buy (100) LMT @ 145.00 Local"});

    int one = 1;
    SetPref("DRAW_CLOSED_ORDERS", &one, sizeof one, PREF_INT, -1);
    PaintSurface shown(600, 400);
    Paint(*chart, shown);
    const auto triangles = Triangles(shown);
    ASSERT_EQ(triangles.size(), 3u);
    EXPECT_EQ(orderTexts(shown), (std::vector<std::string>{"Long (100) MKT @ 140.00 Local", "Short (100) MKT @ 150.00 Local",
                                                           "Buy (100) LMT @ 145.00 Local"}));
    // The position, its closing order, then the working order.
    EXPECT_EQ(triangles[0][0].x, chart->TimeToPoint(bars[31].GetDate()));
    EXPECT_EQ(triangles[1][0].x, chart->TimeToPoint(bars[41].GetDate()));
    EXPECT_EQ(triangles[2][0].x, chart->TimeToPoint(bars[75].GetDate()));
}

TEST_F(OrderMarkersTest, DraggedSelectedOrderDrawsALineToTheMouseStoppingAtThePaneEdge)
{
    AccountOrder order = Order(1, true, 150.0, 60);
    order.SetSelected(true);
    Add(order);
    host.keysDown.insert(0x01);  // the left mouse button
    PaintSurface surface(600, 400);
    Paint(*chart, surface, true, CPoint(2000, 100));

    const auto triangles = Triangles(surface);
    ASSERT_EQ(triangles.size(), 1u);
    const CPoint apex = triangles[0][0];
    const CRect pane = chart->GetArea(5);
    const auto lines = surface.Dc().RecordsOf("LineTo");
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const DcRecord& r) {
        return r.points.front() == apex && r.points.back() == CPoint(pane.right, apex.y);
    }));
    // The selection box is the grown triangle box.
    const auto boxes = surface.Dc().RecordsOf("Rectangle");
    const int h = apex.x - triangles[0][1].x;
    const int m = triangles[0][1].y - apex.y;
    EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(), [&](const DcRecord& r) {
        return r.rect == CRect(apex.x - h - 2, apex.y - 2, apex.x + h + 2, apex.y + m + 2);
    }));
}

// Every pixel a marker adds to the chart lies in the box the account's
// hit-test finds the order by.
TEST_F(OrderMarkersTest, EveryMarkerPixelLiesInsideTheHitTestBox)
{
    std::mt19937 random(24);
    int trialsWithPixels = 0;
    for (int trial = 0; trial < 40; ++trial) {
        const bool buy = random() % 2;
        const int placed = 10 + static_cast<int>(random() % 60);
        const double price = 105.0 + static_cast<double>(random() % 700) / 10.0;
        const int kind = static_cast<int>(random() % 5);  // working, filled, unconfirmed, cancelled, pending
        AccountOrder order = Order(100 + trial, buy, price, placed);
        if (kind == 1)
            Fill(order, bars[placed + 2].GetDate(), price);
        order.SetUnconfirmed(kind == 2);
        if (kind == 3) {
            order.SetCancelled(true);
            order.SetCancelDate(bars[placed + 5].GetDate());
        }
        order.SetSelected(random() % 2);
        order.style.flags &= ~ORDER_STYLE_TEXT;  // the text is not part of the marker
        order.style.font.lfHeight = 60 + static_cast<int>(random() % 120);
        order.style.outlinePen.lopnWidth.x = 1 + static_cast<int>(random() % 3);
        doc->SetPlayToDate(kind == 4 ? bars[placed - 5].GetDate() : bars.back().GetDate());

        PaintSurface empty(600, 400);
        Paint(*chart, empty);
        doc->SetAccount(std::make_unique<Account>());
        Add(order);
        PaintSurface surface(600, 400);
        Paint(*chart, surface);
        const COleDateTime clock = doc->GetSimulationTime().NewYork();
        const int priceRow = chart->PriceToPoint(price);
        const int halfPen = order.style.outlinePen.lopnWidth.x / 2 + 1;
        // A cancelled order's text is drawn whatever its flags: right of its marker.
        CRect text(600, 400, 600, 400);
        if (const DcRecord* cancelled = surface.Dc().FindText("Cancelled"))
            text = cancelled->rect;
        int checked = 0;
        for (int y = 0; y < 400; ++y) {
            if (std::abs(y - priceRow) <= halfPen)
                continue;  // the price line runs across the pane
            for (int x = 0; x < 600; ++x) {
                if (surface.Pixel(x, y) == empty.Pixel(x, y) || text.PtInRect(CPoint(x, y)))
                    continue;
                ++checked;
                ASSERT_EQ(doc->GetAccount()->HitTestOrder("AAPL", CPoint(x, y), clock), order.GetId())
                    << "trial " << trial << " kind " << kind << " pixel " << x << "," << y << " apex "
                    << Triangles(surface).at(0)[0].x << "," << Triangles(surface).at(0)[0].y << " p1 "
                    << Triangles(surface).at(0)[1].x << "," << Triangles(surface).at(0)[1].y;
            }
        }
        trialsWithPixels += checked > 0 ? 1 : 0;  // a marker off the visible prices is clipped away
        doc->SetAccount(std::make_unique<Account>());
    }
    EXPECT_GE(trialsWithPixels, 30);
}

} // namespace

// Every order's text stands whole inside the price pane and on no other
// text: beside its marker, left of it where the pane ends on the right, and
// at the pane's top or foot for a price beyond the pane's range.
TEST_F(OrderMarkersTest, EveryOrderTextStandsWholeInsideThePaneAndOnNoOtherText)
{
    struct Case {
        const char* what;
        double price;
        int bar;
        int type;
    };
    const Case cases[] = {
        {"a stop order at the newest bar, next to the axis", 175.0, 79, ORDER_STP},
        {"a limit order below the pane's range", 20.0, 70, ORDER_LMT},
        {"a limit order above the pane's range", 900.0, 70, ORDER_LMT},
        {"a limit order just below the pane's foot", 0.0, 79, ORDER_LMT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doc->GetAccount()->DeleteOrder("AAPL", 1);
        double price = c.price;
        if (price == 0.0) {
            // A row or two under the pane's last row: the marker is cut, the text must not be.
            PaintSurface probe(600, 400);
            Paint(*chart, probe);
            price = chart->PointToPrice(10, chart->GetArea(5).bottom + 2);
        }
        Add(Order(1, true, price, c.bar, c.type));
        PaintSurface surface(600, 400);
        Paint(*chart, surface);
        const CRect pane = chart->GetArea(5);
        std::optional<CRect> label;
        std::vector<CRect> others;
        for (const DcRecord& r : surface.Dc().RecordsOf("TextOut")) {
            if (r.text.rfind("Buy (100) ", 0) == 0)
                label = surface.TextBox(r);
            else if (pane.PtInRect(r.points.front()))
                others.push_back(surface.TextBox(r));
        }
        ASSERT_TRUE(label.has_value());
        const CRect box = *label;
        EXPECT_GE(box.left, pane.left);
        EXPECT_LE(box.right, pane.right);
        EXPECT_GE(box.top, pane.top);
        EXPECT_LE(box.bottom, pane.bottom);
        for (const CRect& other : others) {
            CRect common;
            EXPECT_FALSE(common.IntersectRect(box, other)) << "over a text at " << other.left << "," << other.top;
        }
    }
}

namespace {

struct ShownLabel {
    std::string text;
    CRect box;
};

// The order labels and "+N more" lines drawn in the pane, and every other text there.
void SortPaneTexts(PaintSurface& surface, const CRect& pane, std::vector<ShownLabel>& labels, std::vector<CRect>& others)
{
    for (const DcRecord& r : surface.Dc().RecordsOf("TextOut")) {
        const bool order = r.text.rfind("Buy (", 0) == 0 || r.text.rfind("Sell (", 0) == 0;
        const bool more = !r.text.empty() && r.text.front() == '+' && r.text.size() > 5 &&
                          r.text.compare(r.text.size() - 5, 5, " more") == 0;
        if (order || more)
            labels.push_back({r.text, surface.TextBox(r)});
        else if (pane.PtInRect(r.points.front()))
            others.push_back(surface.TextBox(r));
    }
}

// The number a "+N more" line gives, or 0 for any other text.
int MoreCount(const std::string& text)
{
    return text.front() == '+' ? std::atoi(text.c_str() + 1) : 0;
}

} // namespace

// Orders whose prices lie beyond the price pane, or so close that their
// texts would meet, get their texts stacked inside the pane, each whole, on
// no other text; where the stack has no room for all, the texts of the
// orders nearest to the pane stand and one line says how many more there are.
TEST_F(OrderMarkersTest, LabelsThatWouldMeetAreStackedWholeInsideThePane)
{
    struct Case {
        const char* what;
        bool legendAtTop;
        int above, inside, below;
        int height;
        bool more;
    };
    const Case cases[] = {
        {"four above and four below the pane, legend at the top", true, 4, 0, 4, 400, false},
        {"four above and four below the pane, legend at the foot", false, 4, 0, 4, 400, false},
        {"three at close prices inside the pane and three beyond each edge", true, 3, 3, 3, 400, false},
        {"more beyond each edge than the pane has lines for", true, 30, 0, 30, 300, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doc->SetAccount(std::make_unique<Account>());
        chart->MutablePrefs().legendAtTop = c.legendAtTop;
        std::vector<std::string> aboveTexts, belowTexts, insideTexts;  // nearest to the pane first
        int id = 1;
        for (int i = 0; i < c.above; ++i) {
            Add(Order(id++, false, 400.0 + i, 60 + i % 10));
            aboveTexts.push_back("Sell (100) LMT @ " + std::to_string(400 + i) + ".00 Local");
        }
        for (int i = 0; i < c.below; ++i) {
            Add(Order(id++, true, 50.0 - i, 60 + i % 10));
            belowTexts.push_back("Buy (100) LMT @ " + std::to_string(50 - i) + ".00 Local");
        }
        for (int i = 0; i < c.inside; ++i) {
            Add(Order(id++, true, 150.0 + 0.05 * i, 62));
            char price[16];
            qrn::ClassicSnprintf(price, sizeof price, "%.2f", 150.0 + 0.05 * i);
            insideTexts.push_back(std::string("Buy (100) LMT @ ") + price + " Local");
        }
        PaintSurface surface(600, c.height);
        Paint(*chart, surface);
        const CRect pane = chart->GetArea(5);
        ASSERT_LT(chart->PriceToPoint(400.0), pane.top);
        ASSERT_GT(chart->PriceToPoint(50.0), pane.bottom);

        std::vector<ShownLabel> labels;
        std::vector<CRect> others;
        SortPaneTexts(surface, pane, labels, others);
        for (size_t i = 0; i < labels.size(); ++i) {
            const CRect& box = labels[i].box;
            EXPECT_TRUE(box.left >= pane.left && box.right <= pane.right && box.top >= pane.top &&
                        box.bottom <= pane.bottom)
                << labels[i].text << " leaves the pane";
            CRect common;
            for (size_t j = i + 1; j < labels.size(); ++j)
                EXPECT_FALSE(common.IntersectRect(box, labels[j].box)) << labels[i].text << " meets " << labels[j].text;
            for (const CRect& other : others)
                EXPECT_FALSE(common.IntersectRect(box, other)) << labels[i].text << " meets a text at " << other.left << ","
                                                               << other.top;
        }

        // Each edge shows its nearest orders whole, then how many more it has.
        int mores = 0;
        for (const auto* group : {&aboveTexts, &belowTexts, &insideTexts}) {
            size_t shown = 0;
            while (shown < group->size() && std::count_if(labels.begin(), labels.end(), [&](const ShownLabel& l) {
                                                 return l.text == (*group)[shown];
                                             }) == 1)
                ++shown;
            for (size_t i = shown; i < group->size(); ++i)
                EXPECT_TRUE(std::none_of(labels.begin(), labels.end(),
                                         [&](const ShownLabel& l) { return l.text == (*group)[i]; }))
                    << (*group)[i] << " shown while a nearer order's text is not";
            if (shown < group->size()) {
                const int hidden = static_cast<int>(group->size() - shown);
                EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                                        [&](const ShownLabel& l) { return MoreCount(l.text) == hidden; }))
                    << "no line says +" << hidden << " more";
                EXPECT_GE(shown, 3u) << "the stack shows a few orders";
                ++mores;
            }
        }
        EXPECT_EQ(mores, c.more ? 2 : 0);
        EXPECT_EQ(std::count_if(labels.begin(), labels.end(), [](const ShownLabel& l) { return MoreCount(l.text) > 0; }),
                  mores);
    }
}

namespace {

// An order's text or a count as drawn, and the price it stands for.
struct ReadLabel {
    std::string text;
    CRect box;
    double price;  // a count line: above every price at the pane's top half, below every price at its foot half
    int more;      // the count it gives, alone ("+2 more") or after an order's text
};

bool IsOrderText(const std::string& t)
{
    for (const char* side : {"Buy (", "Sell (", "Long (", "Short ("})
        if (t.rfind(side, 0) == 0)
            return true;
    return false;
}

bool IsCountLine(const std::string& t)
{
    return t.size() > 6 && t.front() == '+' && t.compare(t.size() - 5, 5, " more") == 0;
}

// The count at a text's end ("... +2 more"), 0 for none.
int TrailingCount(const std::string& t)
{
    if (t.size() < 7 || t.compare(t.size() - 5, 5, " more") != 0)
        return 0;
    const size_t plus = t.rfind('+');
    return plus == std::string::npos ? 0 : std::atoi(t.c_str() + plus + 1);
}

std::vector<ReadLabel> ReadLabels(PaintSurface& surface, const CRect& pane, std::vector<CRect>& others)
{
    std::vector<ReadLabel> labels;
    const int middle = (pane.top + pane.bottom) / 2;
    for (const DcRecord& r : surface.Dc().RecordsOf("TextOut")) {
        const CRect box = surface.TextBox(r);
        if (IsCountLine(r.text)) {
            const double beyond = (box.top + box.bottom) / 2 < middle ? 1e9 : -1e9;
            labels.push_back({r.text, box, beyond, TrailingCount(r.text)});
        } else if (IsOrderText(r.text)) {
            const size_t at = r.text.find("@ ");
            labels.push_back({r.text, box, at == std::string::npos ? 0.0 : qrn::ClassicAtof(r.text.c_str() + at + 2),
                              TrailingCount(r.text)});
        } else if (pane.PtInRect(r.points.front())) {
            others.push_back(box);
        }
    }
    return labels;
}

std::string PriceText(double price)
{
    char text[32];
    qrn::ClassicSnprintf(text, sizeof text, "%.2f", price);
    return text;
}

} // namespace

// Over pane heights, screen scales and sets of orders: every order's text
// and count stands whole in the pane on no other text; no text stands
// wholly above the text of a higher price; the stack beyond each edge shows
// its nearest prices and has its count at its own edge, beyond its own
// texts; a text inside the pane with no room is counted on a shown one.
TEST_F(OrderMarkersTest, OrderTextsKeepPriceOrderAndNeverMeetAtAnyPaneHeightAndScale)
{
    enum class Set { LongOverLimitsBelow, ShortUnderLimitsAbove, CloseOrdersInsideAndBeyond, ManyBeyondEachEdge };
    struct Row {
        const char* what;
        Set set;
    };
    const Row rows[] = {
        {"a long position near the foot, buy limits at 5 and 10 below the pane", Set::LongOverLimitsBelow},
        {"a short position near the top, sell limits above the pane", Set::ShortUnderLimitsAbove},
        {"eight orders at close prices in the pane, three beyond each edge", Set::CloseOrdersInsideAndBeyond},
        {"thirty orders above the pane, twenty below", Set::ManyBeyondEachEdge},
    };
    for (const Row& row : rows)
        for (const int height : {400, 250, 160, 110})
            for (const double scale : {1.0, 1.25, 2.0})
                for (const bool legendAtTop : {true, false}) {
                    SCOPED_TRACE(std::string(row.what) + ", height " + std::to_string(height) + ", scale " +
                                 std::to_string(scale) + (legendAtTop ? ", legend at the top" : ", legend at the foot"));
                    doc->SetAccount(std::make_unique<Account>());
                    chart->MutablePrefs().legendAtTop = legendAtTop;
                    CRect pane;
                    {
                        PaintSurface probe(600, height, RGB(255, 0, 255), scale);
                        Paint(*chart, probe);
                        pane = chart->GetArea(5);
                    }
                    // The texts of each group, nearest to the pane first.
                    std::vector<std::string> aboveTexts, belowTexts, insideTexts;
                    int id = 1;
                    const auto position = [&](bool buy, double price) {
                        AccountOrder order = Order(id++, buy, price, 60, ORDER_MKT);
                        Fill(order, bars[61].GetDate(), price);
                        Add(order);
                        insideTexts.push_back(std::string(buy ? "Long" : "Short") + " (100) MKT @ " + PriceText(price));
                    };
                    const auto limit = [&](bool buy, double price, int bar, std::vector<std::string>& texts) {
                        Add(Order(id++, buy, price, bar));
                        texts.push_back(std::string(buy ? "Buy" : "Sell") + " (100) LMT @ " + PriceText(price));
                    };
                    switch (row.set) {
                    case Set::LongOverLimitsBelow:
                        position(true, std::round(chart->PointToPrice(10, pane.bottom - 4) * 100.0) / 100.0);
                        limit(true, 10.0, 79, belowTexts);
                        limit(true, 5.0, 79, belowTexts);
                        break;
                    case Set::ShortUnderLimitsAbove:
                        position(false, std::round(chart->PointToPrice(10, pane.top + 4) * 100.0) / 100.0);
                        limit(false, 400.0, 79, aboveTexts);
                        limit(false, 410.0, 79, aboveTexts);
                        break;
                    case Set::CloseOrdersInsideAndBeyond:
                        for (int i = 0; i < 8; ++i)
                            limit(i % 2 == 0, 150.0 - 0.05 * i, 70 + i % 3, insideTexts);
                        for (int i = 0; i < 3; ++i) {
                            limit(false, 400.0 + i, 75, aboveTexts);
                            limit(true, 50.0 - i, 75, belowTexts);
                        }
                        break;
                    case Set::ManyBeyondEachEdge:
                        for (int i = 0; i < 30; ++i)
                            limit(false, 400.0 + i, 60 + i % 20, aboveTexts);
                        for (int i = 0; i < 20; ++i)
                            limit(true, 50.0 - i, 60 + i % 20, belowTexts);
                        break;
                    }
                    PaintSurface surface(600, height, RGB(255, 0, 255), scale);
                    Paint(*chart, surface);
                    ASSERT_EQ(chart->GetArea(5), pane);
                    std::vector<CRect> others;
                    const std::vector<ReadLabel> labels = ReadLabels(surface, pane, others);

                    for (size_t i = 0; i < labels.size(); ++i) {
                        const ReadLabel& a = labels[i];
                        EXPECT_TRUE(a.box.left >= pane.left && a.box.right <= pane.right && a.box.top >= pane.top &&
                                    a.box.bottom <= pane.bottom)
                            << a.text << " leaves the pane";
                        CRect common;
                        for (const CRect& other : others)
                            EXPECT_FALSE(common.IntersectRect(a.box, other)) << a.text << " meets another text";
                        for (size_t j = 0; j < labels.size(); ++j) {
                            const ReadLabel& b = labels[j];
                            if (j > i) {
                                EXPECT_FALSE(common.IntersectRect(a.box, b.box)) << a.text << " meets " << b.text;
                            }
                            if (a.price < b.price) {
                                EXPECT_FALSE(a.box.bottom <= b.box.top)
                                    << a.text << " stands above " << b.text << " (" << a.box.top << " over " << b.box.top
                                    << ")";
                            }
                        }
                    }

                    const auto drawn = [&](const std::string& text) {
                        return std::find_if(labels.begin(), labels.end(), [&](const ReadLabel& l) {
                            return l.text.rfind(text + " Local", 0) == 0;
                        });
                    };
                    // Each stack: its nearest prices, then one count line at its own edge.
                    for (const bool top : {true, false}) {
                        const std::vector<std::string>& group = top ? aboveTexts : belowTexts;
                        size_t shown = 0;
                        while (shown < group.size() && drawn(group[shown]) != labels.end())
                            ++shown;
                        for (size_t i = shown; i < group.size(); ++i)
                            EXPECT_TRUE(drawn(group[i]) == labels.end()) << group[i] << " shown, a nearer one not";
                        std::vector<const ReadLabel*> counts;
                        for (const ReadLabel& l : labels)
                            if (IsCountLine(l.text) && (l.price > 0) == top)
                                counts.push_back(&l);
                        const int hidden = static_cast<int>(group.size() - shown);
                        EXPECT_EQ(counts.size(), hidden > 0 ? 1u : 0u) << (top ? "top" : "foot") << " count lines";
                        if (counts.size() != 1 || hidden == 0)
                            continue;
                        EXPECT_EQ(counts.front()->more, hidden);
                        for (size_t i = 0; i < shown; ++i) {
                            const CRect& box = drawn(group[i])->box;
                            EXPECT_TRUE(top ? counts.front()->box.bottom <= box.top : counts.front()->box.top >= box.bottom)
                                << counts.front()->text << " is not at the edge beyond " << group[i];
                        }
                    }
                    // Inside the pane: each text shown or counted on one that is.
                    int insideHidden = 0, insideCounted = 0;
                    for (const std::string& text : insideTexts) {
                        const auto label = drawn(text);
                        if (label == labels.end())
                            ++insideHidden;
                        else
                            insideCounted += label->more;
                    }
                    EXPECT_EQ(insideCounted, insideHidden);
                    EXPECT_LT(insideHidden, static_cast<int>(insideTexts.size()) + (insideTexts.empty() ? 1 : 0))
                        << "no text inside the pane shown";
                }
}

// In a pane narrower than an order's text the text is left out, never cut
// by the pane's edge: every order text and count drawn stands whole inside
// the pane, however narrow; a wide pane shows all three.
TEST_F(OrderMarkersTest, AnOrderTextWiderThanThePaneIsLeftOutNotCut)
{
    for (const int width : {600, 150}) {
        SCOPED_TRACE("surface width " + std::to_string(width));
        doc->SetAccount(std::make_unique<Account>());
        Add(Order(1, false, 400.0, 60));  // beyond the top
        Add(Order(2, true, 150.0, 60));   // inside
        Add(Order(3, true, 50.0, 60));    // beyond the foot
        PaintSurface surface(width, 300);
        Paint(*chart, surface);
        const CRect pane = chart->GetArea(5);
        int shown = 0;
        for (const DcRecord& r : surface.Dc().RecordsOf("TextOut")) {
            if (!IsOrderText(r.text) && !IsCountLine(r.text))
                continue;
            const CRect box = surface.TextBox(r);
            EXPECT_TRUE(box.left >= pane.left && box.right <= pane.right)
                << r.text << " from " << box.left << " to " << box.right << ", the pane " << pane.left << " to "
                << pane.right;
            shown += IsOrderText(r.text) ? 1 : 0;
        }
        if (width == 600) {
            EXPECT_EQ(shown, 3);
        }
    }
}

// Over pane sizes, legends and sets of orders: each order is read or
// counted, the shown texts and the counts drawn adding up to the number of
// orders, each whole inside the pane, even where no text inside the pane has
// room or a stack has no room for its count. Only a pane too short or too
// narrow for the count line of every order may show no text of the orders.
TEST_F(OrderMarkersTest, EveryOrderIsShownOrCountedAtAnyPaneSize)
{
    enum class Set { CloseInside, ManyBeyondEachEdge, SomeEverywhere, AboveOnly };
    struct Row {
        const char* what;
        Set set;
    };
    const Row rows[] = {
        {"eight orders at close prices inside the pane", Set::CloseInside},
        {"thirty orders above the pane, twenty below", Set::ManyBeyondEachEdge},
        {"four inside, five above and five below", Set::SomeEverywhere},
        {"twelve orders above the pane", Set::AboveOnly},
    };
    struct Size {
        int width, height;
    };
    const Size sizes[] = {{600, 400}, {600, 110}, {150, 300}, {150, 110}, {110, 90}, {600, 75}, {600, 60}, {95, 60}};
    int fallbacks = 0;
    for (const Row& row : rows)
        for (const Size& size : sizes)
            for (const bool legendAtTop : {true, false})
                for (const bool longLegend : {false, true}) {
                    SCOPED_TRACE(std::string(row.what) + ", " + std::to_string(size.width) + " x " +
                                 std::to_string(size.height) +
                                 (legendAtTop ? ", legend at the top" : ", legend at the foot") +
                                 (longLegend ? ", with overlay rows" : ""));
                    doc->SetAccount(std::make_unique<Account>());
                    ChartPrefsData& p = chart->MutablePrefs();
                    p.legendAtTop = legendAtTop;
                    p.BOOL_CHART_SHOW_HUD = true;
                    p.BOOL_OVERLAY_SHOW_BB = p.BOOL_OVERLAY_SHOW_DON = p.BOOL_OVERLAY_SHOW_PSAR = longLegend;
                    int id = 1;
                    const auto limit = [&](bool buy, double price, int bar) { Add(Order(id++, buy, price, bar)); };
                    switch (row.set) {
                    case Set::CloseInside:
                        for (int i = 0; i < 8; ++i)
                            limit(i % 2 == 0, 150.0 - 0.05 * i, 70 + i % 3);
                        break;
                    case Set::ManyBeyondEachEdge:
                        for (int i = 0; i < 30; ++i)
                            limit(false, 400.0 + i, 60 + i % 20);
                        for (int i = 0; i < 20; ++i)
                            limit(true, 50.0 - i, 60 + i % 20);
                        break;
                    case Set::SomeEverywhere:
                        for (int i = 0; i < 4; ++i)
                            limit(true, 150.0 + 0.05 * i, 62);
                        for (int i = 0; i < 5; ++i) {
                            limit(false, 400.0 + i, 75);
                            limit(true, 50.0 - i, 75);
                        }
                        break;
                    case Set::AboveOnly:
                        for (int i = 0; i < 12; ++i)
                            limit(false, 400.0 + i, 60 + i);
                        break;
                    }
                    const int orders = id - 1;
                    PaintSurface surface(size.width, size.height);
                    Paint(*chart, surface);
                    const CRect pane = chart->GetArea(5);

                    int read = 0;
                    for (const DcRecord& r : surface.Dc().RecordsOf("TextOut")) {
                        if (!IsOrderText(r.text) && !IsCountLine(r.text))
                            continue;
                        read += (IsOrderText(r.text) ? 1 : 0) + TrailingCount(r.text);
                        const CRect box = surface.TextBox(r);
                        EXPECT_TRUE(box.left >= pane.left && box.right <= pane.right && box.top >= pane.top &&
                                    box.bottom <= pane.bottom)
                            << r.text << " leaves the pane";
                    }
                    // The one line that would count every order, in the orders' font.
                    CFont font;
                    PaintObjects::PointFont(font, Order(1, true, 150.0, 60).style.font, surface.Dc());
                    CFont* old = surface.Dc().SelectObject(&font);
                    const CSize line = surface.Dc().GetTextExtent("+" + std::to_string(orders) + " more");
                    surface.Dc().SelectObject(old);
                    if (line.cy <= pane.Height() && line.cx <= pane.Width() - 6) {
                        EXPECT_EQ(read, orders) << "orders neither shown nor counted in a pane of " << pane.Width()
                                                << " x " << pane.Height();
                    } else {
                        // Lines of fewer orders may still stand; where none does, no text at all.
                        EXPECT_TRUE(read == orders || read == 0) << read << " of " << orders << " orders read";
                        fallbacks += read == 0 ? 1 : 0;
                    }
                }
    EXPECT_GT(fallbacks, 0) << "no pane too small for one line";
}
