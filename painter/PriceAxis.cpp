/*
 * Draws the horizontal price grid and the price axis in two separate passes, each on its own
 * short-lived object. The grid pass paints the axis background, so it has to come before the axis
 * pass, which writes on it. The axis pass measures the ruler font, places the price boxes with
 * that height, and then draws scale labels that avoid the boxes and buttons. With a book open it
 * goes on to the bid, ask and last lines, the buttons, the words, the boxes and the cursor, later
 * items covering earlier ones. Both passes take their rows from the same step and rounding, so
 * labels stand on grid lines.
 */
#include "painter/PriceAxis.h"

#include "chart/Chart.h"
#include "chart/IndicatorWindow.h"
#include "painter/studies/StudyDrawers.h"
#include "painter/LabelSpread.h"
#include "painter/PaintContext.h"
#include "painter/PaintObjects.h"
#include "painter/PaintSteps.h"
#include "painter/PainterHost.h"
#include "painter/PixelMath.h"
#include "platform/core/ClassicNumbers.h"
#include "platform/framework/KeyboardState.h"
#include "chart/ChartAreas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Also the inset of a price box that was moved off its row, and the distance the grid lines reach
// into the axis.
constexpr int kTickLength = 4;
constexpr int kLabelIndent = 5;
constexpr int kLabelGap = 2;
constexpr int kHandleSize = 4;
// Used as a row: the automatic step is the price difference between this row and one spacing below
// it.
constexpr int kAutoRulingColumn = 10;
// The price lines are drawn for kLineAndBox alone, while the boxes need just a setting other than
// kLineOff.
enum LineSetting { kLineOff = 0, kLineAndBox = 1, kBoxOnly = 2 };
enum ForexDisplay { kAverage = 0, kSell = 1, kBuy = 2 };

// fmod keeps the sign of the value, so a negative remainder is lifted by one step: -0.3 with step
// 1 gives 0.7.
double PositiveMod(double value, double step)
{
    double m = std::fmod(value, step);
    if (m < 0.0)
        m += step;
    return m;
}

} // namespace

namespace painter {

void DrawPriceGrid(PaintContext& context)
{
    PriceAxis(context).DrawGrid();
}

void DrawPriceAxis(PaintContext& context)
{
    PriceAxis(context).DrawAxis();
}

} // namespace painter

PriceAxis::PriceAxis(PaintContext& context)
    : m_context(context), m_dc(context.dc), m_currency(context.chart.GetPriceCurrency())
{
}

// The value is cut before it is formatted, because %.*f would round it: 1.2399 at 2 digits gives
// "$ 1.23", not "$ 1.24".
std::string PriceAxis::PriceLabel(double value, int digits)
{
    char text[64];
    qrn::ClassicSnprintf(text, sizeof text, "%s %.*f", "$", digits, painter::TruncateToDigits(value, digits));
    return text;
}

std::string PriceAxis::PriceLabel(double value, int digits, const PriceCurrency& currency)
{
    if (currency.IsDollar())
        return PriceLabel(value, digits);
    return currency.PriceText(painter::TruncateToDigits(value, digits), digits);
}

std::string PriceAxis::PriceLabel(double value) const
{
    return PriceLabel(value, m_context.AxisDigits(), m_currency);
}

// Measured between the axis's top two rows and used for the whole height, also where the scale is
// logarithmic.
double PriceAxis::PricePerPixel() const
{
    const PaintGeometry& g = m_context.geometry;
    const int top = g.priceAxisRect.top;
    return std::fabs(g.PriceAtRow(top) - g.PriceAtRow(top + 1));
}

// The ruling preference has two meanings: with automatic scaling it is the number of divisions of
// the axis height, otherwise it is the price step itself. A result of 0 means no usable step, and
// GridRows then returns no rows.
double PriceAxis::PriceStep() const
{
    const PaintGeometry& g = m_context.geometry;
    const ChartPrefsData& prefs = m_context.chart.Prefs();
    const int frame = std::clamp(g.timeFrame, 0, 7);
    const double v = prefs.VAL_CHART_VERT_RULING[frame];
    double step = v;
    if (prefs.BOOL_CHART_H_SCALE_AUTO[frame]) {
        // The count is held between 1 and a million, so the cast to int is in range and the
        // division below never meets zero; a value that is not finite counts as 1.
        const double n = std::isfinite(v) ? std::max(1.0, std::trunc(std::min(v, 1e6))) : 1.0;
        // A height of 400 with 8 divisions gives a spacing of 50, so the step is the price
        // difference between rows 10 and 60. More divisions than pixels give spacing 0 and so step
        // 0.
        const int spacing = g.priceAxisRect.Height() / static_cast<int>(n);
        step = std::fabs(g.PriceAtRow(kAutoRulingColumn) - g.PriceAtRow(kAutoRulingColumn + spacing));
    }
    return std::isfinite(step) && step > 0.0 ? step : 0.0;
}

// Walks down the axis and picks the rows whose price lies at most one pixel's worth above a
// multiple of the step. With step 1 and 0.1 per pixel, a row at 5.07 leaves 0.07 and is taken,
// while the next at 4.97 leaves 0.97 and is not.
std::vector<int> PriceAxis::GridRows() const
{
    std::vector<int> rows;
    const double step = PriceStep();
    if (step <= 0.0)
        return rows;
    const double p = PricePerPixel();
    const PaintGeometry& g = m_context.geometry;
    for (int y = g.priceAxisRect.top; y < g.pricePaneRect.bottom; ++y) {
        if (PositiveMod(g.PriceAtRow(y), step) <= p) {
            rows.push_back(y);
            // Two neighbouring rows can both pass the test, as 5.10 and 5.00 do when a pixel is
            // worth 0.1, so the row after a hit is skipped to keep one line for one multiple.
            ++y;
        }
    }
    return rows;
}

// Called by both passes: the grid pass measures from the axis's top and stays on the axis, the
// axis pass measures from the pane's top and lets a hot margin's line run across the pane.
void PriceAxis::DrawMarginHandles(int top, bool fromPane)
{
    const PaintGeometry& g = m_context.geometry;
    const COLORREF shade = PaintObjects::RulerShade(m_context.chart.Prefs().COLOR_RULER_BG);
    // The order matters: the index is also the hot-area number, 0 for the top margin and 1 for the
    // bottom one.
    const int rows[] = {g.TopMarginRow(top), g.BottomMarginRow(top)};
    {
        CPen dotted(PS_DOT, 1, shade);
        SavedDC saved(m_dc);
        m_dc.SelectObject(&dotted);
        for (int i = 0; i < 2; ++i) {
            const bool hot = fromPane && m_context.chart.IsHotArea(i);
            m_dc.MoveTo(hot ? g.pricePaneRect.left : g.priceAxisRect.left, rows[i]);
            m_dc.LineTo(g.priceAxisRect.right, rows[i]);
        }
    }
    SavedDC saved(m_dc);
    CPen pen(PS_SOLID, 1, shade);
    CBrush brush(shade);
    m_dc.SelectObject(&pen);
    m_dc.SelectObject(&brush);
    const int left = g.priceAxisRect.left;
    for (int y : rows) {
        // The tip touches the axis's left edge on the margin row and the handle opens 4 pixels to
        // the right, 4 up and 4 down.
        const POINT triangle[] = {{left, y}, {left + kHandleSize, y - kHandleSize}, {left + kHandleSize, y + kHandleSize}};
        m_dc.Polygon(triangle, 3);
    }
}

void PriceAxis::DrawGrid()
{
    const PaintGeometry& g = m_context.geometry;
    const ChartPrefsData& prefs = m_context.chart.Prefs();
    // Filled before the check for bars, so a chart without data still gets its axis background.
    m_dc.FillSolidRect(g.priceAxisRect, prefs.COLOR_RULER_BG);
    if (!m_context.BarsLoaded())
        return;
    {
        SavedDC saved(m_dc);
        CPen dotted(PS_DOT, 1, PaintObjects::RulerShade(prefs.COLOR_RULER_BG));
        m_dc.SelectObject(&dotted);
        m_dc.MoveTo(g.priceTallButtonRect.left, g.priceTallButtonRect.top);
        m_dc.LineTo(g.priceShortButtonRect.left, g.priceShortButtonRect.bottom);
    }
    DrawMarginHandles(g.priceAxisRect.top, false);

    SavedDC saved(m_dc);
    CPen grid;
    PaintObjects::FlatPen(grid, 1, prefs.COLOR_CHART_GRID_LINES);
    m_dc.SelectObject(&grid);
    // The clip reaches 4 pixels into the axis because each grid line starts there and so also
    // makes a tick.
    ClipTo(m_dc, CRect(g.pricePaneRect.left, g.pricePaneRect.top, g.priceAxisRect.left + kTickLength,
                       g.pricePaneRect.bottom));
    const double step = PriceStep();
    const int digits = m_context.AxisDigits();
    for (int y : GridRows()) {
        // The line goes to the row of the rounded price rather than to y, which may lie slightly
        // off the multiple; DrawLabels rounds the same way before it places its ticks.
        const auto row = g.PriceRow(painter::RoundToTick(g.PriceAtRow(y), step, digits));
        if (!row)
            continue;
        m_dc.MoveTo(g.priceAxisRect.left + kTickLength, *row);
        m_dc.LineTo(g.pricePaneRect.left, *row);
    }
}

// Expects DrawAxis to have selected the ruler pen and font, measured the text height and placed
// the tags; with no tags placed, labels would avoid the buttons alone.
void PriceAxis::DrawLabels()
{
    const PaintGeometry& g = m_context.geometry;
    const double step = PriceStep();
    const int digits = m_context.AxisDigits();
    const int h = m_textHeight;
    // A label's figures stand below the font's internal leading and above
    // its descent; a box that reaches only into those margins cuts nothing.
    TEXTMETRIC metrics{};
    m_dc.GetTextMetrics(&metrics);
    const int inkFromTop = std::max(0, static_cast<int>(metrics.tmInternalLeading));
    const int inkFromBottom = std::max(0, static_cast<int>(metrics.tmDescent) / 2);
    std::vector<std::pair<int, int>> covered = TagBands();
    const std::array<std::pair<int, int>, 2> buttons = ButtonBands();
    covered.insert(covered.end(), buttons.begin(), buttons.end());
    // Shrinks the label to its figures and tests it against half-open bands. With internal leading
    // 3 and descent 4, a label on rows 100 to 114 counts as 103 to 112, so a band ending at 103
    // does not hide it.
    const auto underTag = [&](int top, int bottom) {
        top += inkFromTop;
        bottom -= inkFromBottom;
        return std::any_of(covered.begin(), covered.end(),
                           [&](const std::pair<int, int>& band) { return top < band.second && bottom > band.first; });
    };
    bool first = true;
    int previousBottom = 0;
    for (int y : GridRows()) {
        const double r = painter::TruncateToDigits(painter::RoundToTick(g.PriceAtRow(y), step, digits), digits);
        const auto yr = g.PriceRow(r);
        if (!yr)
            continue;
        // A row this close to the last label's foot loses its tick as well as its label. The
        // comparison starts once a first label has been written.
        if (!first && y < previousBottom + kLabelGap)
            continue;
        const int bottom = *yr + h / 2;
        m_dc.MoveTo(g.priceAxisRect.left + kTickLength, *yr);
        m_dc.LineTo(g.priceAxisRect.left, *yr);
        // A label the last-price or bid/ask box or an axis button would cut is left out; its tick stays.
        if (underTag(bottom - h, bottom))
            continue;
        const std::string label = PriceLabel(r);
        CRect box(g.priceAxisRect.left + kLabelIndent, bottom - h, 0, bottom);
        box.right = box.left + m_dc.GetTextExtent(label).cx;
        m_dc.DrawText(label, box, DT_SINGLELINE | DT_VCENTER);
        // Updated for written labels only, so a label left out under a box does not hold back the
        // next row.
        first = false;
        previousBottom = bottom;
    }
}

// Works out the two prices from the current bar's close and the symbol's spread. Nothing comes
// back outside forex, with the setting off, or when the current bar is not among the bars.
std::optional<PriceAxis::BidAsk> PriceAxis::BidAskPrices() const
{
    const ChartPrefsData& prefs = m_context.chart.Prefs();
    if (!m_context.forex || prefs.VAL_CHART_SHOW_BIDASK_LINE == kLineOff || !m_context.bars.Contains(m_context.currentBar))
        return std::nullopt;
    BidAsk out;
    out.digits = std::clamp(m_context.chart.GetPriceDigits(), 0, 10);
    const double unit = std::pow(10.0, out.digits);
    const int spread = m_context.host.GetPipSpread(m_context.symbol);
    double c = std::trunc(unit * m_context.bars.At(m_context.currentBar).GetCloseValue());
    if (prefs.VAL_CHART_FXDISP_AS == kBuy)
        c -= spread;
    else if (prefs.VAL_CHART_FXDISP_AS == kSell)
        c += spread;
    const double d = c / unit;
    // A pip here is ten units of the last digit, so 0.0001 at 5 digits.
    const double pip = std::pow(10.0, 1 - out.digits);
    // By default the two prices stand half a spread either side of d: 1.10000 with a spread of 2
    // pips gives buy 1.1001 and sell 1.0999.
    out.buy = d + pip * spread / 2.0;
    out.sell = d - pip * spread / 2.0;
    // In these two display modes d is itself the sell or the buy price, so the centred pair is
    // replaced and the other side stands a whole spread away.
    if (prefs.VAL_CHART_FXDISP_AS == kSell) {
        out.sell = d;
        out.buy = d + pip * spread;
    } else if (prefs.VAL_CHART_FXDISP_AS == kBuy) {
        out.buy = d;
        out.sell = d - pip * spread;
    }
    return out;
}

// Not tied to forex. The box-only setting still yields a price, which PlaceTags needs;
// DrawLastLine checks for the line setting itself.
std::optional<double> PriceAxis::LastPrice() const
{
    if (m_context.chart.Prefs().VAL_CHART_SHOW_LAST_LINE == kLineOff || !m_context.bars.Contains(m_context.currentBar))
        return std::nullopt;
    return m_context.bars.At(m_context.currentBar).GetCloseValue();
}

// The boxes of the buy, last and sell prices (those shown), each wanted
// where its price row puts it (buy above its row, sell below, last centred),
// set apart where they would overlap and kept on the axis between its upper
// and lower buttons with their captions. A box that cannot stand at its
// price is left out (its line still reaches the axis): one whose price row
// lies under a button, or that setting apart moves more than its own height
// off its row. A box over a button's caption hides the caption.
std::vector<PriceAxis::Tag> PriceAxis::PlaceTags() const
{
    std::vector<Tag> tags;
    if (!m_context.hasBook)
        return tags;
    const PaintGeometry& g = m_context.geometry;
    const ChartPrefsData& prefs = m_context.chart.Prefs();
    const int h = m_textHeight;
    const int digits = std::clamp(m_context.chart.GetPriceDigits(), 0, 10);
    // With a text height of 14 and a price on row 200, the buy box wants rows 186 to 200, the sell
    // box 200 to 214 and the last box 193 to 207.
    if (const std::optional<BidAsk> prices = BidAskPrices()) {
        if (const auto y = g.PriceRow(prices->buy))
            tags.push_back({prefs.PEN_CHART_BIDASK_LINE, *y, *y - h, *y - h, PriceLabel(prices->buy, digits, m_currency)});
        if (const auto y = g.PriceRow(prices->sell))
            tags.push_back({prefs.PEN_CHART_BIDASK_LINE, *y, *y, *y, PriceLabel(prices->sell, digits, m_currency)});
    }
    if (const std::optional<double> last = LastPrice()) {
        if (const auto y = g.PriceRow(*last))
            tags.push_back({prefs.PEN_CHART_LAST_LINE, *y, *y - h / 2, *y - h / 2, PriceLabel(*last, digits, m_currency)});
    }
    // Spans are built in the order of the tags, so tops[i] belongs to tags[i].
    std::vector<painter::LabelSpan> spans;
    for (const Tag& tag : tags)
        spans.push_back({tag.wantedTop, h});
    const auto [low, high] = FreeStrip();
    const std::vector<int> tops = painter::SpreadLabels(spans, low, high);
    std::vector<Tag> placed;
    for (size_t i = 0; i < tags.size(); ++i) {
        tags[i].top = tops[i];
        const bool inStrip = tops[i] >= low && tops[i] + h <= high;
        const bool rowInStrip = tags[i].row >= low && tags[i].row < high;
        // Measured from the box's centre: with height 14 and row 200, tops from 179 to 207 pass. A
        // buy box wanted at 186 may therefore move 7 pixels up but 21 down.
        const bool atItsPrice = std::abs(tops[i] + h / 2 - tags[i].row) <= h;
        if (inStrip && rowInStrip && atItsPrice)
            placed.push_back(tags[i]);
    }
    return placed;
}

// The rows of the axis between its upper and lower buttons (top inclusive,
// bottom exclusive); the buttons' captions there give way to a price box.
std::pair<int, int> PriceAxis::FreeStrip() const
{
    const PaintGeometry& g = m_context.geometry;
    const int top = std::max(g.priceUpButtonRect.bottom, g.priceTallButtonRect.bottom);
    const int foot = std::min(g.priceDownButtonRect.top, g.priceShortButtonRect.top);
    // Where the buttons meet or overlap the strip becomes empty instead of inverted, and PlaceTags
    // then keeps no box, since no row can lie in it.
    return {top, std::max(top, foot)};
}

// The rows the last-price, buy and sell boxes cover on the axis (top
// inclusive, bottom exclusive), as they are placed.
std::vector<std::pair<int, int>> PriceAxis::TagBands() const
{
    // Reads the tags already placed, so it is empty until DrawAxis has stored them. The scale
    // labels and the zoom buttons' captions both give way to these rows.
    std::vector<std::pair<int, int>> bands;
    for (const Tag& tag : m_tags)
        bands.emplace_back(tag.top, tag.top + m_textHeight);
    return bands;
}

// The rows the axis buttons and their captions take at the top and the foot of the axis.
std::array<std::pair<int, int>, 2> PriceAxis::ButtonBands() const
{
    const PaintGeometry& g = m_context.geometry;
    // Unlike FreeStrip this counts the captions too: a scale label yields to a caption, whereas a
    // price box covers it. At the foot a text height above the lower buttons is kept clear as
    // well.
    const int top = std::max({g.priceUpButtonRect.bottom, g.priceTallButtonRect.bottom, g.priceUpLabelRect.bottom,
                              g.priceTallLabelRect.bottom});
    const int foot = std::min({g.priceDownButtonRect.top - m_textHeight, g.priceShortButtonRect.top - m_textHeight,
                               g.priceDownLabelRect.top, g.priceShortLabelRect.top});
    return {std::pair<int, int>{g.priceAxisRect.top, top}, std::pair<int, int>{foot, g.pricePaneRect.bottom}};
}

// The bid and ask lines across the pane, each broken around its word where the word stands on it.
void PriceAxis::DrawBidAskLines(const std::vector<Word>& words)
{
    const ChartPrefsData& prefs = m_context.chart.Prefs();
    if (prefs.VAL_CHART_SHOW_BIDASK_LINE != kLineAndBox)
        return;
    const PaintGeometry& g = m_context.geometry;
    SavedDC saved(m_dc);
    CPen pen;
    PaintObjects::StoredPen(pen, prefs.PEN_CHART_BIDASK_LINE);
    m_dc.SelectObject(&pen);
    for (const Word& word : words) {
        m_dc.MoveTo(g.pricePaneRect.left, word.y);
        // A word that was moved off its line leaves the line whole. Otherwise, with the word at
        // column 576 and 20 wide, the line stops before 575 and resumes at 596.
        if (word.top <= word.y && word.y < word.top + word.size.cy) {
            m_dc.LineTo(word.left - 1, word.y);
            m_dc.MoveTo(word.left + word.size.cx, word.y);
        }
        m_dc.LineTo(g.priceAxisRect.left, word.y);
    }
}

// The words "Buy" and "Sell" at the right end of the pane, each centred on its
// line where the other leaves room, on the chart's background so no line crosses them.
std::vector<PriceAxis::Word> PriceAxis::PlaceWords() const
{
    std::vector<Word> words;
    const std::optional<BidAsk> prices = BidAskPrices();
    if (!prices || !m_context.hasBook)
        return words;
    const PaintGeometry& g = m_context.geometry;
    std::vector<painter::LabelSpan> spans;
    for (const auto& [text, price] : {std::pair<const char*, double>{"Buy", prices->buy}, {"Sell", prices->sell}}) {
        const auto y = g.PriceRow(price);
        if (!y)
            continue;
        // Measured with the font now selected, so the words must be drawn with that same font for
        // the gaps in the lines to fit.
        Word word{text, *y, m_dc.GetTextExtent(text)};
        word.left = g.pricePaneRect.right - word.size.cx - 4;
        word.top = *y - word.size.cy / 2;
        // Span and word are added together, after the check for a row, so the indexes still match
        // when one price has no row.
        spans.push_back({word.top, word.size.cy});
        words.push_back(word);
    }
    const std::vector<int> tops = painter::SpreadLabels(spans, g.pricePaneRect.top, g.pricePaneRect.bottom);
    for (size_t i = 0; i < words.size(); ++i)
        words[i].top = tops[i];
    return words;
}

void PriceAxis::DrawWords(const std::vector<Word>& words)
{
    const ChartPrefsData& prefs = m_context.chart.Prefs();
    SavedDC saved(m_dc);
    CPen pen;
    PaintObjects::StoredPen(pen, prefs.PEN_CHART_BIDASK_LINE);
    m_dc.SelectObject(&pen);
    // Opaque text lets each word clear what already stands in its cell, which is why the words
    // come after the lines and the overlay tags.
    m_dc.SetBkMode(OPAQUE);
    m_dc.SetBkColor(prefs.COLOR_CHART_BACKGROUND);
    for (const Word& word : words)
        m_dc.TextOut(word.left, word.top, word.text);
}

void PriceAxis::DrawLastLine()
{
    const ChartPrefsData& prefs = m_context.chart.Prefs();
    if (prefs.VAL_CHART_SHOW_LAST_LINE != kLineAndBox)
        return;
    const std::optional<double> v = LastPrice();
    // An empty price and a price without a row end the same way, with no line.
    const auto y = v ? m_context.geometry.PriceRow(*v) : std::nullopt;
    if (!y)
        return;
    const PaintGeometry& g = m_context.geometry;
    SavedDC saved(m_dc);
    CPen pen;
    PaintObjects::StoredPen(pen, prefs.PEN_CHART_LAST_LINE);
    m_dc.SelectObject(&pen);
    m_dc.MoveTo(g.pricePaneRect.left, *y);
    m_dc.LineTo(g.priceAxisRect.left, *y);
}

// The boxes, over everything else on the axis. A box set apart from its
// price row reaches back to that row at the axis's edge.
void PriceAxis::DrawTagBoxes()
{
    const PaintGeometry& g = m_context.geometry;
    const int h = m_textHeight;
    for (const Tag& tag : m_tags) {
        SavedDC saved(m_dc);
        const COLORREF color = tag.pen.lopnColor;
        CRect box(g.priceAxisRect.left, tag.top, g.priceAxisRect.right, tag.top + h);
        // A box at its wanted place fills the axis's width. A moved one starts 4 pixels further
        // in, which leaves room for the pointer back to its row.
        if (tag.top != tag.wantedTop) {
            box.left += kTickLength;
            CPen outline(PS_SOLID, 1, color);
            CBrush fill(color);
            m_dc.SelectObject(&outline);
            m_dc.SelectObject(&fill);
            // Where the price's row lies under a button, the pointer ends at the button's edge.
            const auto [low, high] = FreeStrip();
            // PlaceTags keeps a tag only if its row lies in the strip, so the strip has at least
            // one row here and clamp gets its bounds in the right order.
            const int row = std::clamp(tag.row, low, high - 1);
            const POINT pointer[] = {{g.priceAxisRect.left, row}, {box.left, box.top}, {box.left, box.bottom - 1}};
            m_dc.Polygon(pointer, 3);
        }
        m_dc.FillSolidRect(box, color);
        m_dc.SetBkMode(OPAQUE);
        CRect text = box;
        // The text starts 5 pixels into the axis for a box in place and 6 for a moved one (4 of
        // inset plus 2).
        text.left = std::max(g.priceAxisRect.left + kLabelIndent, box.left + 2);
        m_dc.DrawText(tag.text, text, DT_SINGLELINE | DT_VCENTER);
    }
}

void PriceAxis::DrawCursor()
{
    CChart& chart = m_context.chart;
    const ChartPrefsData& prefs = chart.Prefs();
    // Holding Ctrl shows both the line and the box, whatever the cursor setting says.
    const bool control = m_context.host.IsKeyDown(VK_CONTROL);
    if (prefs.VAL_CHART_SHOW_CURSOR_LINE == kLineOff && !control)
        return;
    const CPoint mouse = m_context.mouse;
    const bool overPane = chart.IsPointInArea(mouse.x, mouse.y, AREA_PRICE_PANE);
    const bool overAxis = chart.IsPointInArea(mouse.x, mouse.y, AREA_PRICE_AXIS);
    const int window = chart.FindIndicatorWindowAtPoint(mouse.x, mouse.y);
    if (!overPane && !overAxis && window < 0)
        return;
    const PaintGeometry& g = m_context.geometry;
    SavedDC saved(m_dc);
    CFont bold;
    PaintObjects::BoldPointFont(bold, prefs.FONT_RULER_FG, m_dc);
    m_dc.SelectObject(&bold);
    // Measured again because the bold font is one point larger than the one m_textHeight was taken
    // from.
    const int h2 = PaintObjects::TextHeight(m_dc);
    // DrawAxis has clipped to the price pane's rows, so over an indicator window the clip is
    // replaced by that area's rows; the saved state brings the old clip back.
    if (window >= 0)
        ClipTo(m_dc, CRect(g.indicatorAreaRect.left, g.indicatorAreaRect.top, g.priceAxisRect.right,
                           g.indicatorAreaRect.bottom));
    if (overAxis)
        return;  // over the axis itself the box stays empty
    const LOGPEN& stored = prefs.PEN_CHART_CURSOR_LINE;
    if (prefs.VAL_CHART_SHOW_CURSOR_LINE == kLineAndBox || control) {
        CPen pen;
        PaintObjects::StoredPen(pen, stored);
        SavedDC line(m_dc);
        m_dc.SelectObject(&pen);
        m_dc.MoveTo(mouse);
        m_dc.LineTo(g.priceAxisRect.left, mouse.y);
    }
    // Adding the full height to the top keeps an odd height whole: 15 pixels at row 200 cover 193
    // to 208, where half a height either way would give 14.
    const CRect box(g.priceAxisRect.left, mouse.y - h2 / 2, g.priceAxisRect.right, mouse.y - h2 / 2 + h2);
    m_dc.FillSolidRect(box, stored.lopnColor);
    m_dc.SetBkMode(OPAQUE);
    std::string label;
    // The price scale holds for the price pane alone; over an indicator window the label comes
    // from the study drawers.
    if (overPane)
        label = PriceLabel(g.PriceAtRow(mouse.y));
    else
        label = painter::IndicatorCursorLabel(chart, mouse);
    CRect text = box;
    text.left += 2;
    m_dc.DrawText(label, text, DT_SINGLELINE | DT_VCENTER);
}

void PriceAxis::DrawAxis()
{
    if (!m_context.BarsLoaded())
        return;
    const PaintGeometry& g = m_context.geometry;
    const ChartPrefsData& prefs = m_context.chart.Prefs();
    // The clip takes in the pane as well as the axis, because the bid, ask and last lines and the
    // hot margin lines cross the pane.
    ClipTo(m_dc, CRect(g.pricePaneRect.left, g.priceAxisRect.top, g.priceAxisRect.right, g.pricePaneRect.bottom));
    CPen ruler;
    PaintObjects::FlatPen(ruler, 1, prefs.COLOR_RULER_FG);
    m_dc.SelectObject(&ruler);
    CFont font;
    PaintObjects::PointFont(font, prefs.FONT_RULER_FG, m_dc);
    m_dc.SelectObject(&font);
    m_dc.SetTextColor(prefs.COLOR_RULER_FG);
    m_dc.SetBkMode(TRANSPARENT);
    // Has to follow the font selection and come before PlaceTags: the box heights, the bands and
    // the label positions are computed from it.
    m_textHeight = PaintObjects::TextHeight(m_dc);

    // Placed before the labels, which are left out where a box will stand, although the boxes
    // themselves are painted near the end.
    m_tags = PlaceTags();
    DrawLabels();
    if (m_context.hasBook) {
        // Lines first, then the buttons and tags of the axis, then the words
        // and price boxes over them all, so that nothing covers a price.
        const std::vector<Word> words = PlaceWords();
        DrawBidAskLines(words);
        DrawLastLine();
        // Stays set through the four DrawAxisButton calls below, since it selects the glyph strip,
        // and is cleared before the step ends so that it does not carry over into later steps.
        m_context.values.priceAxisButtons = true;
        // Handed over for DrawZoomButtons and cleared straight after it, so later callers of the
        // button code see no price boxes.
        m_context.values.priceBoxRows = TagBands();
        painter::DrawZoomButtons(m_context);
        m_context.values.priceBoxRows.clear();
        painter::DrawOverlayTags(m_context);
        painter::DrawAxisButton(m_context, 0, g.priceTallButtonRect);
        painter::DrawAxisButton(m_context, 1, g.priceShortButtonRect);
        painter::DrawAxisButton(m_context, 2, g.priceUpButtonRect);
        painter::DrawAxisButton(m_context, 3, g.priceDownButtonRect);
        m_context.values.priceAxisButtons = false;
        // In opaque mode GDI fills the gaps of a dotted pen with the background colour, so
        // transparent mode is set again before the margin lines.
        m_dc.SetBkMode(TRANSPARENT);
        DrawMarginHandles(g.pricePaneRect.top, true);
        DrawWords(words);
        DrawTagBoxes();
        m_dc.SetBkMode(TRANSPARENT);
        DrawCursor();
    }
    // The border does not depend on a book and uses the ruler pen selected at the top.
    if (prefs.BOOL_CHART_SHOW_BOARDER) {
        m_dc.MoveTo(g.priceAxisRect.left, g.priceAxisRect.top);
        m_dc.LineTo(g.priceAxisRect.left, g.priceAxisRect.bottom);
    }
}
