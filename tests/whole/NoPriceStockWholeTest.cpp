// A stock chart opened while the web service fails its daily history has no
// price. In the running program Place on the Account tab then says so and
// makes no market order, while a Market on Open order goes in as typed and
// the Working Orders list leaves its Current cell blank but shows its P/L
// Potential, which in stocks needs no market price. Once the service
// answers, the chart's bars come, the same Place makes the market order and
// the list quotes the chart's close and the potential. The
// chart's Place Order tool says the same of a click on such a chart, and the
// click ends the tool: once the bars come an ordinary click places nothing,
// and the tool chosen again places it.
#include "tests/whole/ForexAccountFixture.h"
#include "tests/whole/ScreenPixels.h"

#include <gtest/gtest.h>

#include <optional>

#include <filesystem>
#include <fstream>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

constexpr const char* kRefusal = "^Incorrect Order$";
constexpr const char* kUnreachable = "^Service Unreachable$";
// The Working Orders list's Current cell of the first row.
constexpr QRect kFirstCurrentCell(778, 550, 110, 14);
// The P/L Potential cell beside it.
constexpr QRect kFirstPotentialCell(896, 550, 110, 14);
// Inside the rate field's frame, where its right-aligned text is drawn.
constexpr QRect kRateText(340, 219, 76, 12);
// The price pane of the third chart of the grid (IBM's): no coloured bar while
// it has none (its white text says that no data came).
constexpr QRect kChartPrices(860, 90, 320, 95);
// The Place Order tool, first of the toolbar right of the charts.
constexpr QPoint kOrderTool(1262, 80);
// Inside IBM's price pane.
constexpr QPoint kIbmPrices(1000, 170);
// The pointer's toolbar button, left of the drawing tools: its picture, and a
// strip of its ground below the picture, darker than the toolbar's while the
// button shows the pointer chosen.
constexpr QRect kPointerPicture(140, 26, 20, 18);
constexpr QRect kPointerGround(140, 44, 20, 3);

// The pointer's picture in ink, not greyed out.
bool PointerEnabled(const QImage& shot)
{
    return DarkPixels(shot, kPointerPicture, 100) > 10;
}
bool PointerChosen(const QImage& shot)
{
    return DarkPixels(shot, kPointerGround, 232) == kPointerGround.width() * kPointerGround.height();
}

// The file whose presence puts the stand-in web service out of order; named
// before the program, whose options name it.
struct OutageFile {
    TempDir dir;
    std::string outage = dir.File("outage");
};

class NoPriceStockWholeTest : protected OutageFile, public ForexAccountFixture {
protected:
    static WholeProgram::Options FailingHistory(const std::string& file)
    {
        WholeProgram::Options options;
        options.standinArguments = {"--web-outage-file", QString::fromStdString(file)};
        options.environment = {{"QRN_YQ_TIMEOUT_MS", "1000"}, {"QRN_YQ_RETRY_MS", "2000"}};
        return options;
    }
    NoPriceStockWholeTest() : OutageFile(), ForexAccountFixture(FailingHistory(outage)) {}

    // Place clicked: true when the refusal comes (and is answered).
    bool PlaceIsRefused() { return !RefusalSizeAfterClickAt(kPlaceButton).isEmpty(); }
    // The size of the refusal a click at the point brings (answered), empty
    // when none comes: boxes of one text are of one size.
    QSize RefusalSizeAfterClickAt(QPoint at, std::chrono::milliseconds wait = 10s)
    {
        if (!ClickAt(at))
            return {};
        const QString refusal = program.WaitForWindow(kRefusal, wait);
        if (refusal.isEmpty())
            return {};
        const QSize size = program.WindowGeometry(refusal).size();
        if (!program.Focus(refusal) || !program.Key("Return") || !WaitGone(kRefusal))
            return {};
        return size;
    }
    // IBM opened from the Open Chart bar while the web service fails its
    // daily history, the outage told and answered.
    void OpenIbmWhileTheHistoryFails(const QString& frame)
    {
        std::ofstream(outage) << "history-500\n";
        ASSERT_TRUE(program.Focus(frame));
        ASSERT_TRUE(program.Key("Escape"));
        ASSERT_TRUE(program.Type("IBM"));
        ASSERT_TRUE(program.Key("Return"));
        AnswerTheOutageMessage();
    }
    // The service answers again; the screen once IBM's bars show.
    QImage BarsOnceTheServiceAnswers()
    {
        std::filesystem::remove(outage);
        return program.ScreenshotWhen(
            [](const QImage& shot) { return ColouredPixels(shot, kChartPrices) > 500; }, 60s);
    }
    // The Working Orders list as it shows now.
    // The Working Orders list: once it shows `rows` rows when the test
    // expects an order there (a loaded machine may draw it late), else once
    // the screen has settled (an order that should not be there).
    QImage WorkingOrders(std::optional<int> rows = std::nullopt)
    {
        ClickAt(kWorkingButton);
        return rows ? ScreenWithRows(*rows) : program.SettledScreenshot();
    }
    // The service's message, answered once it shows.
    void AnswerTheOutageMessage()
    {
        const QString told = program.WaitForWindow(kUnreachable, 60s);
        ASSERT_FALSE(told.isEmpty()) << "not told that the service failed";
        ASSERT_TRUE(program.Focus(told));
        ASSERT_TRUE(program.Key("Return"));
        ASSERT_TRUE(WaitGone(kUnreachable));
    }
};

TEST_F(NoPriceStockWholeTest, PlaceSaysThereIsNoPriceAMarketOnOpenGoesInAndTheBarsLetItTrade)
{
    const QString frame = program.StartAsDemoUser();
    ASSERT_FALSE(frame.isEmpty()) << program.Failure();
    ASSERT_TRUE(program.Display().XDoTool({"windowsize", "--sync", frame, "1280", "800"}).has_value());
    program.SettledScreenshot();

    // The history fails; IBM is opened from the Open Chart bar.
    OpenIbmWhileTheHistoryFails(frame);
    ASSERT_TRUE(ClickAt(kAccountTab));
    const QImage waiting = program.SettledScreenshot();
    EXPECT_EQ(DarkPixels(waiting, kRateText, 200), 0) << "a rate offered without a price";

    // A market order, as the tab starts: refused with the message, each time.
    for (int click = 0; click < 3; ++click)
        EXPECT_TRUE(PlaceIsRefused()) << "Place said nothing, click " << click;
    const QImage none = WorkingOrders();
    EXPECT_EQ(FilledActivityRows(none), 0) << "an order was made without a price";

    // A Market on Open order needs no price: it goes in at the rate typed, and
    // its row quotes no current price, but its potential (0.00: no position
    // stands against it).
    ASSERT_TRUE(ClickAt(kOrderTypeBox));
    ASSERT_TRUE(Keys({"Home", "Down", "Return"}));  // MIT, MOO
    ASSERT_TRUE(ClickAt(kRateField));
    ASSERT_TRUE(program.Key("ctrl+a"));
    ASSERT_TRUE(program.Type("150"));
    ASSERT_TRUE(ClickAt(kPlaceButton));
    program.SettledScreenshot();
    EXPECT_TRUE(program.WaitForWindow(kRefusal, 1s).isEmpty()) << "the Market on Open order was refused";
    const QImage onOpen = WorkingOrders(1);
    EXPECT_EQ(FilledActivityRows(onOpen), 1) << "the Market on Open order is not listed";
    EXPECT_EQ(DarkPixels(onOpen, kFirstCurrentCell, 100), 0) << "a current price quoted without bars";
    EXPECT_GT(DarkPixels(onOpen, kFirstPotentialCell, 100), 10) << "no potential without bars";

    // The service answers: the bars come.
    const QImage filled = BarsOnceTheServiceAnswers();
    ASSERT_FALSE(filled.isNull()) << "the bars did not come once the service answered";
    ASSERT_TRUE(ClickAt(kOrderTypeBox));
    ASSERT_TRUE(Keys({"Home", "Down", "Down", "Down", "Return"}));  // MIT, MOO, MOC, Market
    ASSERT_TRUE(ClickAt(kPlaceButton));
    program.SettledScreenshot();
    EXPECT_TRUE(program.WaitForWindow(kRefusal, 1s).isEmpty()) << "the market order was refused";
    const QImage traded = WorkingOrders(2);
    EXPECT_EQ(FilledActivityRows(traded), 2) << "the market order is not listed";
    EXPECT_GT(DarkPixels(traded, kFirstCurrentCell, 100), 10) << "no current price once the bars came";
    EXPECT_GT(DarkPixels(traded, kFirstPotentialCell, 100), 10) << "no potential once the bars came";
    EXPECT_TRUE(program.ProgramRunning());
    if (::testing::Test::HasFailure() || !qEnvironmentVariableIsEmpty("QRN_KEEP_SCREENSHOTS")) {
        waiting.save("whole-NoPriceStock-waiting.png");
        none.save("whole-NoPriceStock-none.png");
        onOpen.save("whole-NoPriceStock-on-open.png");
        if (!filled.isNull())
            filled.save("whole-NoPriceStock-filled.png");
        traded.save("whole-NoPriceStock-traded.png");
    }
}

TEST_F(NoPriceStockWholeTest, TheOrderToolSaysThereIsNoPriceOnTheChartAndEndsAnOrdinaryClickPlacesNothing)
{
    const QString frame = program.StartAsDemoUser();
    ASSERT_FALSE(frame.isEmpty()) << program.Failure();
    ASSERT_TRUE(program.Display().XDoTool({"windowsize", "--sync", frame, "1280", "800"}).has_value());
    program.SettledScreenshot();
    // The tool is taken while the book's active chart has bars.
    ASSERT_TRUE(ClickAt(kOrderTool));
    OpenIbmWhileTheHistoryFails(frame);
    ASSERT_TRUE(ClickAt(kAccountTab));
    program.SettledScreenshot();
    const QSize placeRefusal = RefusalSizeAfterClickAt(kPlaceButton);
    ASSERT_FALSE(placeRefusal.isEmpty()) << "Place said nothing";

    // A click of the tool on IBM's chart: the Account tab's refusal. The
    // click ends the tool: the next ones are the pointer's.
    EXPECT_EQ(RefusalSizeAfterClickAt(kIbmPrices), placeRefusal) << "the tool's click";
    const QImage refused = program.SettledScreenshot();
    EXPECT_TRUE(PointerEnabled(refused)) << "the pointer is greyed";
    EXPECT_TRUE(PointerChosen(refused)) << "the pointer is not shown chosen";
    for (int click = 0; click < 2; ++click)
        EXPECT_TRUE(RefusalSizeAfterClickAt(kIbmPrices, 2s).isEmpty()) << "the tool still chosen, click " << click;
    const QImage none = WorkingOrders();
    EXPECT_EQ(FilledActivityRows(none), 0) << "the tool made an order without a price";

    // The bars come: an ordinary click places nothing.
    const QImage filled = BarsOnceTheServiceAnswers();
    ASSERT_FALSE(filled.isNull()) << "the bars did not come once the service answered";
    ASSERT_TRUE(ClickAt(kIbmPrices));
    program.SettledScreenshot();
    const QImage ordinary = WorkingOrders();
    EXPECT_EQ(FilledActivityRows(ordinary), 0) << "an ordinary click placed an order";

    // The tool chosen again places the order with the same click.
    ASSERT_TRUE(ClickAt(kOrderTool));
    ASSERT_TRUE(ClickAt(kIbmPrices));
    program.SettledScreenshot();
    EXPECT_TRUE(program.WaitForWindow(kRefusal, 1s).isEmpty()) << "the tool's order was refused";
    const QImage placed = WorkingOrders(1);
    EXPECT_EQ(FilledActivityRows(placed), 1) << "the tool's order is not listed";
    EXPECT_TRUE(program.ProgramRunning());
    if (::testing::Test::HasFailure() || !qEnvironmentVariableIsEmpty("QRN_KEEP_SCREENSHOTS")) {
        refused.save("whole-NoPriceStock-tool-refused.png");
        none.save("whole-NoPriceStock-tool-none.png");
        if (!filled.isNull())
            filled.save("whole-NoPriceStock-tool-filled.png");
        ordinary.save("whole-NoPriceStock-tool-ordinary.png");
        placed.save("whole-NoPriceStock-tool-placed.png");
    }
}

} // namespace
