// The dollar calculator and the risk/reward tool: price moves as money,
// percent or pips. Forex amounts are scaled by the open book's account size
// and the split factor of the daily bar; a missing daily bar (or a factor
// that is not positive) counts as 1, and a missing account leaves the size
// out, so no amount turns negative or infinite.
#include "painter/tools/ToolPainter.h"
#include "painter/tools/ToolRenderers.h"
#include "painter/tools/ToolText.h"
#include "tools/DrawingTool_Line.h"

#include <algorithm>
#include <cmath>

namespace toolrender {

namespace {

// Measures the price distance between anchors and writes it beside them. Both tools follow the
// same path: take the scope's points, replace their rows when the line holds manual prices, draw
// the strokes and handles, and stop there unless text is wanted. DollarValueText and Amounts then
// turn differences into money, percent or pips, and MoveMoneyText formats money. Rows must be
// replaced before the handles and strokes, or these would stand at the old prices. Differences are
// absolute, so the direction of a move does not show in the amounts.
constexpr int kTickHalf = 5;
constexpr int kTextGap = 10;
constexpr int kRiskBoxWidth = 50;
// An account of exactly this size is measured against the full margin; another positive size is
// measured against the mini margin.
constexpr int kFullLotSize = 100000;
constexpr double kFullLotMargin = 1000.0;
constexpr double kMiniLotMargin = 50.0;
constexpr int kSplitFactorField = 8;

double BarFactor(ToolChartView& chart, const COleDateTime& time)
{
    const double f = chart.GetDailyBarValue(kSplitFactorField, time);
    // The finite test is there for infinity, which would pass the comparison with 0 and spoil the
    // products.
    return std::isfinite(f) && f > 0.0 ? f : 1.0;
}

bool HasAccountSize(const ToolAccountInfo& account)
{
    return account.hasBook && account.hasAccount && account.accountSize > 0;
}

// A difference that is not a finite number becomes 0, so one bad price gives a zero amount and
// does not spread through the later products.
double Absolute(double v) { return std::isfinite(v) ? std::fabs(v) : 0.0; }

// A move's money in the account's dollars: "$12.34"; for a stock priced in
// another currency at the rate of the book's time, and while that is not
// known in the stock's own currency ("¥1850.00"). "(n)" after it for a
// quantity above 1.
std::string MoveMoneyText(const ToolChartView& chart, double amount, int quantity = 1)
{
    const PriceCurrency currency = chart.GetPriceCurrency();
    // Empty after the next step means that the rate is not known, which is different from a rate
    // of 1; the text then stays in the price's own currency.
    std::optional<double> rate = 1.0;
    if (!currency.IsDollar())
        rate = chart.DollarsPerPriceUnitNow();
    std::string text = rate ? FormatToolText("$%.2f", PrintableValue(amount * *rate))
                            : currency.PriceText(PrintableValue(amount), 2);
    // The quantity is only printed here. The caller must already have multiplied the amount by it.
    if (quantity > 1)
        text += FormatToolText(" (%d)", quantity);
    return text;
}

void DrawTextAt(CDC& dc, const std::string& text, int left, int y, int h)
{
    const int w = dc.GetTextExtent(text).cx;
    CRect box(left, y - h / 2, left + w, y + h / 2);
    // DT_VCENTER works only together with DT_SINGLELINE.
    dc.DrawText(text, &box, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

// The dollar calculator's middle text for a move from a to b.
std::string DollarValueText(ToolChartView& chart, const DrawingTool& tool, double a, double b,
                            const COleDateTime& later)
{
    // The percent flag is tested before the pips flag, so it wins when both are set; with neither
    // the text is money. An empty result means that there is nothing to show for this kind of
    // symbol.
    const ToolAccountInfo account = chart.GetAccountInfo();
    const double d = Absolute(a - b);
    // In forex mode a move of 0.0050 with an account size of 100000 and a factor of 1 gives 500.
    // Outside it the money of one unit is the plain price difference.
    auto money = [&] {
        double m = d;
        if (account.forexMode) {
            if (HasAccountSize(account))
                m *= account.accountSize;
            m *= BarFactor(chart, later);
        }
        return m;
    };
    if (tool.HasFlag(TOOL_FLAG_PERCENT)) {
        if (account.forexMode) {
            double margin = 0.0;
            if (HasAccountSize(account))
                margin = account.accountSize == kFullLotSize ? kFullLotMargin : kMiniLotMargin;
            // Those 500 against a margin of 1000 give 50.00%. Without an account size the margin
            // is 0, and the test avoids dividing by it.
            const double percent = margin == 0.0 ? 0.0 : money() / margin * 100.0;
            return FormatToolText("%.2f%% - ROM ", PrintableValue(percent));
        }
        // The percentage is relative to the first price, so a zero there has no answer. The order
        // counts: 50 to 55 is 10.00%, 55 to 50 is 9.09%.
        if (a == 0.0 || !std::isfinite(a))
            return {};
        return FormatToolText("%.2f%% ", PrintableValue(Absolute(b - a) / a * 100.0));
    }
    if (tool.HasFlag(TOOL_FLAG_PIPS)) {
        if (!account.forexMode)
            return {};
        // With 4 pip digits a difference of 0.0050 is 50.0 pips. The account size and the bar's
        // factor play no part.
        return FormatToolText("%.1f ", PrintableValue(std::pow(10.0, chart.GetPipDigits()) * d));
    }
    double m = money();
    // A quantity of 1 or less counts as a single unit and is not printed; 3 units of 2.50 read
    // "$7.50 (3)".
    const int quantity = tool.GetOptional();
    if (!account.forexMode)
        return MoveMoneyText(chart, quantity > 1 ? m * quantity : m, quantity);
    if (quantity > 1)
        return FormatToolText("$%.2f (%d)", PrintableValue(m * quantity), quantity);
    return FormatToolText("$%.2f", PrintableValue(m));
}

} // namespace

void DrawDollarCalcTool(ToolPainter& painter, DrawingTool& tool)
{
    if (tool.Points().size() < 2)
        return;
    CDC& dc = painter.Dc();
    ToolChartView& chart = painter.Chart();
    ToolScope scope(painter, tool);
    std::vector<CPoint>& pts = scope.Points();
    const auto* line = dynamic_cast<const DrawingTool_Line*>(&tool);
    const bool manual = line && line->HasManualPrices();
    if (manual) {
        // Only the rows follow the manual prices; the columns stay with the anchors. This changes
        // the scope's points, so a and b are copied afterwards.
        pts[0].y = chart.PriceToPoint(line->GetPrice1());
        pts[1].y = chart.PriceToPoint(line->GetPrice2());
    }
    const CPoint a = pts[0];
    const CPoint b = pts[1];
    dc.SetBkMode(TRANSPARENT);
    painter.SetHandles(tool, pts);
    dc.MoveTo(a);
    dc.LineTo(b);
    dc.MoveTo(a.x - kTickHalf, a.y);
    dc.LineTo(a.x + kTickHalf, a.y);
    dc.MoveTo(b.x - kTickHalf, b.y);
    dc.LineTo(b.x + kTickHalf, b.y);
    if (!tool.HasFlag(TOOL_FLAG_SHOW_TEXT))
        return;
    dc.SetTextColor(tool.GetFontColor());
    dc.SelectObject(painter.PointFont(tool.GetFont()));
    const int h = dc.GetTextExtent("Mg").cy;
    const int digits = chart.GetPriceDigits();
    // Manual prices are printed as entered. Reading them back from a whole pixel row would round
    // them to what that row stands for.
    const double pa = manual ? line->GetPrice1() : chart.PointToPrice(a.x, a.y);
    const double pb = manual ? line->GetPrice2() : chart.PointToPrice(b.x, b.y);
    DrawTextAt(dc, FormatToolText("%0.*f", digits, PrintableValue(pa)), a.x + kTextGap, a.y, h);
    DrawTextAt(dc, FormatToolText("%0.*f", digits, PrintableValue(pb)), b.x + kTextGap, b.y, h);
    const COleDateTime t0 = tool.Points()[0].GetTime(tool.GetReference());
    const COleDateTime t1 = tool.Points()[1].GetTime(tool.GetReference());
    // The anchors may have been placed in either order, so the later time is picked here; it
    // selects the daily bar for the factor.
    const std::string value = DollarValueText(chart, tool, pa, pb, t0 > t1 ? t0 : t1);
    const CPoint m((a.x + b.x) / 2, (a.y + b.y) / 2);
    DrawTextAt(dc, value, m.x + kTextGap, m.y, h);
}

namespace {

// The amounts start as price differences and become money only for a forex symbol with an open
// book. The pip fields stay 0 otherwise.
struct RiskRewardAmounts {
    double reward = 0.0;
    double risk = 0.0;
    double secondReward = 0.0;
    double rewardPips = 0.0;
    double riskPips = 0.0;
    double secondRewardPips = 0.0;
};

// Price differences, turned into money and pips for a forex pair in an open book.
RiskRewardAmounts Amounts(ToolChartView& chart, const DrawingTool& tool, const std::vector<CPoint>& p)
{
    RiskRewardAmounts r;
    const auto* line = dynamic_cast<const DrawingTool_Line*>(&tool);
    // Manual price 2 belongs to point 0, price 3 to point 1, price 1 to point 2 and price 4 to
    // point 3. Prices 1.12, 1.10, 1.09 and 1.07 give a reward of 0.02, a risk of 0.01 and a second
    // reward of 0.02, the last measured from the risk level.
    if (line && line->HasManualPrices()) {
        r.risk = Absolute(line->GetPrice2() - line->GetPrice3());
        r.reward = Absolute(line->GetPrice2() - line->GetPrice1());
        r.secondReward = Absolute(line->GetPrice3() - line->GetPrice4());
    } else {
        auto price = [&](const CPoint& pt) { return chart.PointToPrice(pt.x, pt.y); };
        r.risk = Absolute(price(p[0]) - price(p[1]));
        r.reward = Absolute(price(p[0]) - price(p[2]));
        r.secondReward = Absolute(price(p[1]) - price(p[3]));
    }
    const ToolAccountInfo account = chart.GetAccountInfo();
    if (!chart.IsForexSymbol() || !account.hasBook)
        return r;
    const double pip = std::pow(10.0, chart.GetPipDigits());
    const double factor = BarFactor(chart, tool.Points()[0].GetTime(tool.GetReference()));
    auto scale = [&](double& amount, double& pips) {
        // The pips must be taken before the amount is scaled in place. With 4 pip digits and a
        // size of 10000, 0.0050 gives 50 pips and then 50 in money.
        pips = pip * amount;
        if (HasAccountSize(account))
            amount *= account.accountSize;
        amount *= factor;
    };
    scale(r.risk, r.riskPips);
    scale(r.reward, r.rewardPips);
    scale(r.secondReward, r.secondRewardPips);
    return r;
}

void DrawSpanText(CDC& dc, const std::string& text, CRect box, COLORREF colour)
{
    // The right edge passed in is replaced by the text's width, so only the left edge and the two
    // rows of the caller's box count.
    box.right = box.left + dc.GetTextExtent(text).cx;
    // A span may run upwards, with its first row below its second; this puts top and bottom in
    // order before the text is centred between them.
    box.NormalizeRect();
    dc.SetBkColor(colour);
    dc.DrawText(text, &box, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
}

} // namespace

void DrawRiskRewardTool(ToolPainter& painter, DrawingTool& tool)
{
    if (tool.Points().size() < 4)
        return;
    CDC& dc = painter.Dc();
    ToolChartView& chart = painter.Chart();
    ToolScope scope(painter, tool);
    // A copy, so the manual rows set below do not reach the scope's points. The size test above
    // guarantees the four elements.
    std::vector<CPoint> p(scope.Points().begin(), scope.Points().begin() + 4);
    const auto* line = dynamic_cast<const DrawingTool_Line*>(&tool);
    if (line && line->HasManualPrices()) {
        p[0].y = chart.PriceToPoint(line->GetPrice2());
        p[1].y = chart.PriceToPoint(line->GetPrice3());
        p[2].y = chart.PriceToPoint(line->GetPrice1());
        p[3].y = chart.PriceToPoint(line->GetPrice4());
    }
    dc.SetBkMode(TRANSPARENT);
    const int x0 = p[0].x;
    // The second point is drawn in the first one's column, whatever its own x, so their ticks line
    // up. Points 2 and 3 keep their own columns.
    painter.SetHandles(tool, {p[0], CPoint(x0, p[1].y), p[2], p[3]});
    const CPoint ticks[] = {p[0], CPoint(x0, p[1].y), p[2], p[3]};
    for (const CPoint& t : ticks) {
        dc.MoveTo(t.x - kTickHalf, t.y);
        dc.LineTo(t.x + kTickHalf, t.y);
    }
    dc.MoveTo(p[2].x, p[2].y);
    dc.LineTo(p[2].x, p[3].y);
    if (!tool.HasFlag(TOOL_FLAG_SHOW_TEXT))
        return;

    // The background colour set in DrawSpanText shows only in opaque mode, so the transparent mode
    // used for the strokes has to be changed here.
    dc.SetBkMode(OPAQUE);
    dc.SetTextColor(tool.GetFontColor());
    dc.SelectObject(painter.PointFont(tool.GetFont()));
    const int left = x0 + kTextGap;
    const int right = left + kRiskBoxWidth;
    const RiskRewardAmounts r = Amounts(chart, tool, p);
    // A negative quantity counts as 0, which makes the money texts zero. The pip texts do not use
    // the quantity.
    const int quantity = std::max(0, tool.GetOptional());
    std::string reward;
    std::string risk;
    std::string second;
    if (tool.HasFlag(TOOL_FLAG_PRICE_DIFFERENCE)) {
        reward = MoveMoneyText(chart, quantity * r.reward);
        risk = MoveMoneyText(chart, quantity * r.risk);
        // The brackets go round the money alone, which is why the quantity is appended here and
        // not passed on: a risk of 10 for 2 units reads "($20.00) (2)".
        risk.insert(risk.begin(), '(');
        risk.push_back(')');
        if (quantity > 1)
            risk.append(FormatToolText(" (%d)", quantity));
        second = MoveMoneyText(chart, quantity * r.secondReward);
    } else {
        reward = FormatToolText("%.1f", PrintableValue(r.rewardPips));
        risk = FormatToolText("%.1f", PrintableValue(r.riskPips));
        second = FormatToolText("%.1f", PrintableValue(r.secondRewardPips));
    }
    const COLORREF rewardColour = line ? line->GetRewardColor() : RGB(46, 139, 87);
    const COLORREF riskColour = line ? line->GetRiskColor() : RGB(255, 0, 0);
    // The three spans stack without gaps: point 2 to point 0, point 0 to point 1, and point 1 to
    // point 3. Both rewards share one colour.
    DrawSpanText(dc, reward, CRect(left, p[2].y, right, p[0].y), rewardColour);
    DrawSpanText(dc, risk, CRect(left, p[0].y, right, p[1].y), riskColour);
    DrawSpanText(dc, second, CRect(left, p[1].y, right, p[3].y), rewardColour);
}

} // namespace toolrender
