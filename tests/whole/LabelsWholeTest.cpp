// What a user reads on the sample book's charts: the last price on the price
// axis (and, with forex, the buy and sell prices beside it) and every order's
// label stand whole and unhidden, over stocks through the web service, over
// stocks through the data server (Control held at the logon) and over forex.
// A price box is found by its colour: it must be a whole box of the axis
// font's height, holding nothing but its colour and its text (no button, no
// caption, no other box over any of it). A last price whose row lies under
// the axis's buttons (a short pane) shows no box at all, so with the Account
// tab open a chart may show none. An order's label is found by its text: the
// pixels its letters fill must all show the label's colour.
#include "account/OrderDisplayStyle.h"
#include "chart/Chart.h"
#include "platform/gdi/BackBuffer.h"
#include "platform/gdi/DC.h"
#include "tests/whole/ForexAccountFixture.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

// The order panel of the Account tab once the main window fills the screen.
constexpr QPoint kQuantityBox(90, 217);
constexpr QPoint kOrderTypeBox(160, 217);
constexpr QPoint kRateBox(310, 217);

QRgb Rgb(COLORREF c)
{
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

// A pixel of a box of colour `box` or of its text of colour `text` (or a
// blend of the two, where the text's edges are smoothed).
bool BoxOrText(QRgb p, QRgb box, QRgb text)
{
    const auto between = [](int v, int a, int b) { return v >= std::min(a, b) - 4 && v <= std::max(a, b) + 4; };
    return between(qRed(p), qRed(box), qRed(text)) && between(qGreen(p), qGreen(box), qGreen(text)) &&
           between(qBlue(p), qBlue(box), qBlue(text));
}

bool NearlyText(QRgb p, QRgb text)
{
    return std::abs(qRed(p) - qRed(text)) < 40 && std::abs(qGreen(p) - qGreen(text)) < 40 &&
           std::abs(qBlue(p) - qBlue(text)) < 40;
}

// A price box as the screenshot shows it.
struct Box {
    QRect rect;          // the part every row of the box covers
    int rowsLeftSpread;  // how far its rows' left ends differ (a pointer adds up to 4 px)
    int rowsRightSpread;
    int textPixels;
};

// The boxes of that colour: runs of box-or-text pixels at least `minWidth`
// long, joined over the rows where they overlap.
std::vector<Box> FindBoxes(const QImage& shot, QRgb box, QRgb text, int minWidth)
{
    struct Run {
        int y, left, right;
    };
    std::vector<std::vector<Run>> groups;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width();) {
            if (!BoxOrText(shot.pixel(x, y), box, text)) {
                ++x;
                continue;
            }
            // The run ends at its outermost pixels of the box's own colour: its
            // text stands inside it, and light pixels next to it are no box.
            int end = x, first = -1, last = -1;
            while (end < shot.width() && BoxOrText(shot.pixel(end, y), box, text)) {
                if (shot.pixel(end, y) == box) {
                    first = first < 0 ? end : first;
                    last = end;
                }
                ++end;
            }
            if (first >= 0 && last + 1 - first >= minWidth) {
                const Run run{y, first, last + 1};
                auto joined = std::find_if(groups.begin(), groups.end(), [&](const std::vector<Run>& g) {
                    const Run& last = g.back();
                    return last.y == y - 1 && last.left < run.right && run.left < last.right;
                });
                if (joined != groups.end())
                    joined->push_back(run);
                else
                    groups.push_back({run});
            }
            x = end;
        }
    }
    std::vector<Box> boxes;
    for (const std::vector<Run>& g : groups) {
        int maxLeft = g.front().left, minLeft = maxLeft, maxRight = g.front().right, minRight = maxRight;
        for (const Run& r : g) {
            maxLeft = std::max(maxLeft, r.left);
            minLeft = std::min(minLeft, r.left);
            maxRight = std::max(maxRight, r.right);
            minRight = std::min(minRight, r.right);
        }
        Box b{QRect(QPoint(maxLeft, g.front().y), QPoint(minRight - 1, g.back().y)), maxLeft - minLeft,
              maxRight - minRight, 0};
        for (int y = b.rect.top(); y <= b.rect.bottom(); ++y)
            for (int x = b.rect.left(); x <= b.rect.right(); ++x)
                b.textPixels += NearlyText(shot.pixel(x, y), text) ? 1 : 0;
        boxes.push_back(b);
    }
    return boxes;
}

// The height of a text cell in a stored font, as the chart draws it.
int TextHeight(const LOGFONT& stored)
{
    QImage scratch(8, 8, QImage::Format_RGB32);
    CDC dc(&scratch);
    CFont font;
    font.CreatePointFontIndirect(&stored, &dc);
    dc.SelectObject(&font);
    return dc.GetTextExtent("Mg").cy;
}

// The pixels a text's letters fill wholly (ink) or leave untouched within
// the text's box (gaps), drawn in a stored font as the chart draws an
// order's label on a screen of that scale, relative to the screen pixel of
// the text's origin. On a scaled screen a text's letters fall on its pixels
// as its origin's logical place does between them: `shift` logical pixels
// past a place that is a whole screen pixel.
std::vector<QPoint> TextPixels(const LOGFONT& stored, const std::string& text, double ratio, bool ink,
                               QPoint shift = QPoint(0, 0))
{
    const QPoint at = QPoint(8, 8) + shift;  // 8 is a whole screen pixel at the scales used
    QImage image = BackBufferImage(QSize(600, 60), ratio, QImage::Format_RGB32);
    image.fill(Qt::black);
    CSize extent;
    {
        CDC dc(&image);
        CFont font;
        font.CreatePointFontIndirect(&stored, &dc);
        dc.SelectObject(&font);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(255, 255, 255));
        dc.TextOut(at.x(), at.y(), text);
        extent = dc.GetTextExtent(text);
    }
    const auto screen = [&](int logical) { return static_cast<int>(std::floor(logical * ratio)); };
    const int left = screen(at.x()), top = screen(at.y());
    const int right = screen(at.x() + extent.cx), bottom = screen(at.y() + extent.cy);
    std::vector<QPoint> pixels;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const bool inBox = x >= left && x < right && y >= top && y < bottom;
            if (ink ? image.pixel(x, y) == qRgb(255, 255, 255) : inBox && image.pixel(x, y) == qRgb(0, 0, 0))
                pixels.emplace_back(x - left, y - top);
        }
    return pixels;
}

// The letters' pixels of a text at scale 1.
std::vector<QPoint> LetterPixels(const LOGFONT& stored, const std::string& text)
{
    return TextPixels(stored, text, 1.0, true);
}

// Where the letters' pixels best show the colour (the text's origin), and
// the share of them that do there (places where a tenth of them do not are
// not counted further).
struct Match {
    double share = 0.0;
    QPoint origin;
};

Match BestPlace(const QImage& shot, const std::vector<QPoint>& letters, QRgb color,
                const std::vector<QPoint>& gaps = {}, QRect within = QRect())
{
    if (within.isNull())
        within = shot.rect();
    Match best;
    if (letters.empty())
        return best;
    const int allowed = static_cast<int>(letters.size()) / 10;
    int bestCount = 0;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x) {
            int misses = 0;
            // A quick look at a few letter pixels first: most places show none of them.
            bool any = false;
            for (size_t k = 0; k < letters.size() && k < 40 && !any; k += 10) {
                const int px = x + letters[k].x(), py = y + letters[k].y();
                any = px >= 0 && py >= 0 && px < shot.width() && py < shot.height() && shot.pixel(px, py) == color;
            }
            if (!any)
                continue;
            for (const QPoint& p : letters) {
                const int px = x + p.x(), py = y + p.y();
                if (px < 0 || py < 0 || px >= shot.width() || py >= shot.height() || shot.pixel(px, py) != color) {
                    if (++misses > allowed)
                        break;
                }
            }
            // Where a tenth of the text's gaps show the colour too, the letters lie on a patch of it.
            int filledGaps = 0;
            for (size_t k = 0; k < gaps.size() && misses <= allowed; ++k) {
                const int px = x + gaps[k].x(), py = y + gaps[k].y();
                if (px >= 0 && py >= 0 && px < shot.width() && py < shot.height() && shot.pixel(px, py) == color &&
                    ++filledGaps > static_cast<int>(gaps.size()) / 10)
                    misses = static_cast<int>(letters.size());
            }
            const int count = static_cast<int>(letters.size()) - misses;
            if (count > bestCount) {
                bestCount = count;
                best.origin = QPoint(x, y);
            }
        }
    best.share = static_cast<double>(bestCount) / static_cast<double>(letters.size());
    return best;
}

double BestMatch(const QImage& shot, const std::vector<QPoint>& letters, QRgb color)
{
    return BestPlace(shot, letters, color).share;
}

class LabelsWholeTest : public ForexAccountFixture {
protected:
    explicit LabelsWholeTest(WholeProgram::Options options = {}) : ForexAccountFixture(std::move(options))
    {
        const CChart chart;  // the factory look of a chart
        const ChartPrefsData& p = chart.Prefs();
        lastColor = Rgb(p.PEN_CHART_LAST_LINE.lopnColor);
        bidAskColor = Rgb(p.PEN_CHART_BIDASK_LINE.lopnColor);
        rulerText = Rgb(p.COLOR_RULER_FG);
        boxHeight = TextHeight(p.FONT_RULER_FG);
        style.SetDefaults();
    }

    bool FillScreen()
    {
        const QString frame = program.WaitForWindow("^QRN KV");
        return !frame.isEmpty() &&
               program.Display().XDoTool({"windowsize", "--sync", frame, "1280", "800"}).has_value() &&
               program.WindowGeometry(frame) == QRect(0, 0, 1280, 800);
    }

    // Whole boxes of that colour: of the axis font's height, every row
    // covering the box, the price written in it.
    std::vector<Box> WholeBoxes(const QImage& shot, QRgb color) const
    {
        std::vector<Box> whole;
        for (const Box& b : FindBoxes(shot, color, rulerText, kMinBoxWidth)) {
            if (b.rect.height() == boxHeight && b.rowsLeftSpread <= kPointerWidth && b.rowsRightSpread == 0 &&
                b.textPixels > 15)
                whole.push_back(b);
        }
        return whole;
    }

    // Every box of that colour is whole, and there are `count` of them.
    void ExpectWholeBoxes(const QImage& shot, QRgb color, size_t count, const char* what) const
    {
        ExpectWholeBoxes(shot, color, count, count, what);
    }
    // The same with from `least` to `most` of them.
    void ExpectWholeBoxes(const QImage& shot, QRgb color, size_t least, size_t most, const char* what) const
    {
        const std::vector<Box> found = FindBoxes(shot, color, rulerText, kMinBoxWidth);
        EXPECT_GE(found.size(), least) << what;
        EXPECT_LE(found.size(), most) << what;
        for (const Box& b : found) {
            EXPECT_EQ(b.rect.height(), boxHeight) << what << " at " << b.rect.left() << "," << b.rect.top();
            EXPECT_LE(b.rowsLeftSpread, kPointerWidth) << what << " at " << b.rect.left() << "," << b.rect.top();
            EXPECT_EQ(b.rowsRightSpread, 0) << what << " at " << b.rect.left() << "," << b.rect.top();
            EXPECT_GT(b.textPixels, 15) << what << " at " << b.rect.left() << "," << b.rect.top();
        }
    }

    // The first screenshot in which `count` whole last-price boxes show.
    QImage ChartsWithPrices(size_t count)
    {
        return program.ScreenshotWhen([&](const QImage& shot) { return WholeBoxes(shot, lastColor).size() >= count; },
                                      90s);
    }

    // Through the Account tab's order panel: a buy of 10 of the order type
    // (the entry that many steps down from "Market") at the price.
    bool PlaceBuy(int typeSteps, const char* price)
    {
        if (!Click(kQuantityBox) || !program.Display().XDoTool({"click", "--repeat", "3", "1"}) ||
            !program.Type("10") || !Click(kOrderTypeBox))
            return false;
        for (int i = 0; i < std::abs(typeSteps); ++i)
            if (!Keys({typeSteps > 0 ? "Down" : "Up"}))
                return false;
        return Keys({"Return"}) && Click(kRateBox) && program.Display().XDoTool({"click", "--repeat", "3", "1"}) &&
               program.Type(price) && Click(kPlaceButton);
    }

    // A buy of 10 at the market, the order type the panel starts with.
    bool PlaceMarketBuy()
    {
        return Click(kQuantityBox) && program.Display().XDoTool({"click", "--repeat", "3", "1"}).has_value() &&
               program.Type("10") && Click(kPlaceButton);
    }

    // A click on a place of the window given at scale 1, on this screen's scale.
    bool Click(QPoint at) { return ClickAt((QPointF(at) * ratio).toPoint()); }

    // The order labels the orders placed by PlaceOrders show, whole.
    void ExpectOrderLabels(const QImage& shot, const char* what)
    {
        for (const std::string& label : {std::string("Buy (10) STP @ 90.00 Local"), std::string("Buy (10) LMT @ 10.00 Local")}) {
            const double match = BestMatch(shot, LetterPixels(style.font, label), Rgb(style.fontColor));
            EXPECT_GT(match, 0.97) << what << ": \"" << label << "\" is not whole";
        }
    }

    // A stop order far above the prices and a limit order far below them,
    // both at the newest bar, next to the price axis.
    bool PlaceOrders()
    {
        if (!Click(kAccountTab))
            return false;
        program.SettledScreenshot();
        const bool placed = PlaceBuy(2, "90.00") && (program.SettledScreenshot(), true) && PlaceBuy(-1, "10.00");
        program.SettledScreenshot();
        return placed;
    }

    // The charts' last prices whole (a chart whose price lies under its
    // axis's buttons shows none), then again once two orders stand on the
    // active chart with the Account tab open, and the orders' labels whole.
    void ExpectPricesAndOrdersWhole(const std::string& name)
    {
        ASSERT_TRUE(FillScreen());
        const QImage charts = ChartsWithPrices(1);
        ASSERT_FALSE(charts.isNull()) << "no chart's last price shows whole";
        ExpectWholeBoxes(charts, lastColor, 1, 2, "last price");
        ASSERT_TRUE(PlaceOrders());
        const QImage orders = program.SettledScreenshot();
        ExpectWholeBoxes(orders, lastColor, 0, 2, "last price beside the Account tab");
        ExpectOrderLabels(orders, name.c_str());
        if (::testing::Test::HasFailure()) {
            charts.save(QString::fromStdString("whole-LabelsWhole-" + name + ".png"));
            orders.save(QString::fromStdString("whole-LabelsWhole-" + name + "-orders.png"));
        }
        EXPECT_TRUE(program.ProgramRunning());
    }

    // The active chart's price pane once the Account tab is open, at scale 1.25.
    static constexpr QPoint kActivePricePane{640, 272};
    static constexpr int kMinBoxWidth = 30;
    static constexpr int kPointerWidth = 4;
    QRgb lastColor = 0;
    QRgb bidAskColor = 0;
    QRgb rulerText = 0;
    int boxHeight = 0;
    OrderDisplayStyle style;
    double ratio = 1.0;  // the screen's scale
};

// The stand-ins' market clock inside a weekday's session, for stocks served by the data server.
class LabelsOverTheDataServer : public LabelsWholeTest {
protected:
    LabelsOverTheDataServer() : LabelsWholeTest(Session()) {}
    static WholeProgram::Options Session()
    {
        WholeProgram::Options options;
        options.standinArguments = {"--start-at", SessionMomentAWeekBack()};
        return options;
    }
};

// A screen scaled by 1.25 (the charts are drawn at 1.25 screen pixels to
// the window's pixel, so a label's letters are matched at that scale), the
// stand-in's market clock inside a weekday's session.
class LabelsAtScale : public LabelsWholeTest {
protected:
    LabelsAtScale() : LabelsWholeTest(Scaled()) { ratio = 1.25; }
    static WholeProgram::Options Scaled()
    {
        WholeProgram::Options options;
        options.environment.emplace_back("QT_SCALE_FACTOR", "1.25");
        options.standinArguments = {"--start-at", SessionMomentAWeekBack()};  // in session: a market order fills
        return options;
    }

    // The text on the charts (right of the control panel), its origin at any place between screen pixels.
    Match Find(const QImage& shot, const std::string& text) const
    {
        const QRect charts(560, 60, shot.width() - 560, 420);
        Match best;
        for (int dy = 0; dy < kRepeat; ++dy)
            for (int dx = 0; dx < kRepeat; ++dx) {
                const QPoint shift(dx, dy);
                const Match m = BestPlace(shot, TextPixels(style.font, text, ratio, true, shift), Rgb(style.fontColor),
                                          TextPixels(style.font, text, ratio, false, shift), charts);
                if (m.share > best.share)
                    best = m;
            }
        return best;
    }

    static constexpr int kRepeat = 4;  // at scale 1.25, every fourth logical pixel is a whole screen pixel
};

} // namespace

TEST_F(LabelsWholeTest, StocksThroughTheWebServiceShowEveryPriceAndOrderLabelWhole)
{
    ASSERT_TRUE(program.Start()) << program.Failure();
    ASSERT_TRUE(program.LogOnAsDemoUser()) << program.ProgramErrors().toStdString();
    ExpectPricesAndOrdersWhole("stocks");
}

TEST_F(LabelsOverTheDataServer, StocksShowEveryPriceAndOrderLabelWhole)
{
    ASSERT_TRUE(program.Start()) << program.Failure();
    ASSERT_FALSE(program.LogOnAsDemoUserHoldingControl().isEmpty()) << program.ProgramErrors().toStdString();
    ExpectPricesAndOrdersWhole("dataserver");
}

TEST_F(LabelsWholeTest, ForexShowsEveryBuySellAndLastPriceWholeAndApart)
{
    ASSERT_TRUE(program.Start()) << program.Failure();
    ASSERT_TRUE(LogOnForForex()) << program.ProgramErrors().toStdString();
    ASSERT_TRUE(FillScreen());
    // Each chart: its last price and its buy and sell prices, none over another.
    const QImage charts = program.ScreenshotWhen(
        [&](const QImage& shot) {
            return WholeBoxes(shot, lastColor).size() >= 2 && WholeBoxes(shot, bidAskColor).size() >= 4;
        },
        90s);
    const QImage shown = charts.isNull() ? program.Display().Screenshot() : charts;
    ExpectWholeBoxes(shown, lastColor, 2, "last price");
    ExpectWholeBoxes(shown, bidAskColor, 4, "buy or sell price");
    if (::testing::Test::HasFailure())
        shown.save("whole-LabelsWhole-forex.png");
    EXPECT_TRUE(program.ProgramRunning());
}

// At scale 1.25 with the Account tab open: a long position at the market
// and, priced below the chart, buy limits at 10.00 and 5.00, all at the
// newest bar. The position's text stays whole, and each limit's text stands
// wholly under it (10.00 over 5.00) or is counted in a "+N more" under it:
// the texts of prices below the pane never climb past a higher price.
TEST_F(LabelsAtScale, LimitsBelowThePaneStayUnderThePositionsText)
{
    ASSERT_TRUE(program.Start()) << program.Failure();
    ASSERT_TRUE(program.LogOnAsDemoUser()) << program.ProgramErrors().toStdString();
    ASSERT_TRUE(FillScreen());
    program.SettledScreenshot();
    ASSERT_TRUE(Click(kAccountTab));
    program.SettledScreenshot();
    // A few bars back, a buy at the market, then forward until it has filled.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Click(kActivePricePane) && Keys({"Left"}));
    program.SettledScreenshot();
    ASSERT_TRUE(PlaceMarketBuy());
    const std::string position = "Long (10) MKT @ ";
    QImage filled;
    for (int steps = 0; steps < 3 && filled.isNull(); ++steps) {
        ASSERT_TRUE(Click(kActivePricePane) && Keys({"Right"}));
        filled = program.ScreenshotWhen([&](const QImage& shot) { return Find(shot, position).share > 0.97; }, 5s);
    }
    if (filled.isNull())
        program.Display().Screenshot().save("whole-LabelsWhole-scale125-market.png");
    ASSERT_FALSE(filled.isNull()) << "the position's text does not show";
    ASSERT_TRUE(PlaceBuy(1, "10.00"));  // Market, Limit
    program.SettledScreenshot();
    ASSERT_TRUE(PlaceBuy(0, "5.00"));
    const QImage shot = program.SettledScreenshot();
    shot.save("whole-LabelsWhole-scale125.png");

    const Match held = Find(shot, position);
    ASSERT_GT(held.share, 0.97) << "the position's text is not whole";
    const int line = static_cast<int>(std::lround(TextHeight(style.font) * ratio)) - 1;
    const Match ten = Find(shot, "Buy (10) LMT @ 10.00 Local");
    const Match five = Find(shot, "Buy (10) LMT @ 5.00 Local");
    const Match two = Find(shot, "+2 more");
    const Match one = Find(shot, "+1 more");
    const bool tenShown = ten.share > 0.97, fiveShown = five.share > 0.97;
    if (tenShown) {
        EXPECT_GE(ten.origin.y(), held.origin.y() + line) << "10.00 stands above the position at " << held.origin.y();
    }
    if (fiveShown) {
        EXPECT_TRUE(tenShown) << "5.00 shown while the nearer 10.00 is not";
        EXPECT_GE(five.origin.y(), ten.origin.y() + line) << "5.00 stands above 10.00";
    } else if (tenShown) {
        ASSERT_GT(one.share, 0.97) << "5.00 neither shown nor counted";
        EXPECT_GE(one.origin.y(), ten.origin.y() + line) << "its count is not at the foot";
    } else {
        ASSERT_GT(two.share, 0.97) << "the limits neither shown nor counted";
        EXPECT_GE(two.origin.y(), held.origin.y() + line) << "their count stands above the position";
    }
    EXPECT_TRUE(program.ProgramRunning());
}
