// A data server that sends live ticks and quotes priced 0 (it has no price
// for the symbol yet): through the real client, session and book, the chart
// makes no bar of them and its shown prices stay, the Charts list and the
// caption never read a price of 0 or a change of -100 %, the account fills
// nothing at 0, and the connection holds; priced ticks then move the chart
// as ever.
#include "account/Account.h"
#include "chart/Chart.h"
#include "platform/core/ClassicNumbers.h"
#include "platform/framework/ScriptedMessageBox.h"
#include "platform/framework/Services.h"
#include "shell_ui/frame/FrameMessages.h"
#include "shell_ui/panel/ChartList.h"
#include "tests/marketdata_ui/SessionFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

constexpr int kOrderId = 4711;
constexpr int kZeroTicks = 300;

class ZeroPricedTicksTest : public SessionFixture {
protected:
    void InstallMainWindowHandlers() override { frameMessages = std::make_unique<FrameMessages>(main); }
    void TearDown() override
    {
        session.reset();
        frameMessages.reset();
        SessionFixture::TearDown();
    }

    void Script(int zeroPricedTickEvery, bool zeroPricedQuotes)
    {
        standin::KdsScript script = server->Script();
        script.tickPeriodMs = 20;
        script.ticksPerPeriod = 10;
        script.zeroPricedTickEvery = zeroPricedTickEvery;
        script.zeroPricedQuotes = zeroPricedQuotes;
        server->SetScript(script);
    }

    // A market buy of one lot, placed at the book's time: the next bar fills it at its open.
    void PlaceMarketBuy(const std::string& symbol)
    {
        AccountOrder order;
        order.SetId(kOrderId);
        order.SetPart(0);
        order.SetSymbol(symbol);
        order.SetOrderType(ORDER_MKT);
        order.SetBuy(true);
        order.SetUnconfirmed(false);
        order.SetForexTerms(100000, 100);
        order.AddEvent(OrderEvent(book->GetPlayToDate().NewYork(), 0.0, 1, ORDER_EVENT_PLACEMENT));
        book->GetAccount()->AddOrder(order);
    }

    // What the book shows and holds now that a price of 0 must not reach:
    // each fault found, once.
    void NoteZeroPrices(CChart& chart)
    {
        {
            const auto live = chart.Live();
            for (const PriceBar& bar : *live)
                if (!(bar.GetOpenValue() > 0.0 && bar.GetHighValue() > 0.0 && bar.GetLowValue() > 0.0 &&
                      bar.GetCloseValue() > 0.0))
                    faults.insert("a live bar priced 0");
        }
        {
            const auto bars = chart.Bars();
            for (const PriceBar& bar : *bars)
                if (!(bar.GetLowValue() > 0.0 && bar.GetCloseValue() > 0.0))
                    faults.insert("a displayed bar with a low or close of 0");
        }
        const QuoteRecord quote = chart.GetQuote();
        if (quote.valid != 0 && !(quote.last > 0.0 && quote.open > 0.0 && quote.low > 0.0))
            faults.insert("a quote priced 0");
        for (int column : {panel::FX_BUY, panel::FX_SELL}) {
            const std::string text = panel::ChartCellText(*book, chart, 1, column);
            if (!text.empty() && !(qrn::ClassicAtof(text.c_str()) > 0.5))
                faults.insert("the Charts list shows " + text);
        }
        double change = 0.0, percent = 0.0;
        if (chart.GetCurrentAndPriorClose(change, percent) && percent <= -99.0)
            faults.insert("the caption shows a change of -100 %");
        AccountOrder order;
        order.SetSymbol(chart.GetSymbolCopy());
        order.SetId(kOrderId);
        if (book->GetAccount()->GetOrder(order) && order.IsFilledAt(book->GetSimulationTime().NewYork()) &&
            !(order.GetFillEvent().GetPrice() > 0.0))
            faults.insert("the order filled at 0");
    }

    // A box the account shows (a margin call after a fill at 0) is a fault too.
    ScriptedMessageBox boxes{[this](const std::string& box) { faults.insert("a message box: " + box.substr(0, 60)); }};
    ScopedService<IMessageBox> installedBoxes{boxes};
    std::unique_ptr<FrameMessages> frameMessages;
    std::set<std::string> faults;
};

std::string Listed(const std::set<std::string>& faults)
{
    std::string text;
    for (const std::string& fault : faults)
        text += fault + "; ";
    return text;
}

TEST_F(ZeroPricedTicksTest, TicksAndQuotesPricedZeroChangeNoPriceBarOrFillAndTheConnectionHolds)
{
    Script(1, true);
    ASSERT_TRUE(LogOnDemo(1));
    std::shared_ptr<CChart> chart = book->OpenChart("EURUSD", false, false);
    ASSERT_TRUE(chart);
    ASSERT_TRUE(PumpUntil([&] { return chart->IsDataLoaded() && chart->Bars()->size() > 100; }, 20s));
    // The user's chart: active, its book's clock following the market.
    book->SetActiveChart(chart->GetChartId(), 0);
    ASSERT_EQ(book->GetPlaybackCommand(), ID_PLAYBACK_AUTOFOLLOW);
    PlaceMarketBuy("EURUSD");

    // Hundreds of ticks priced 0, and the quote: looked at all the while.
    const int before = server->ZeroPricedTicksSent();
    const bool sent = PumpUntil(
        [&] {
            NoteZeroPrices(*chart);
            return server->ZeroPricedTicksSent() >= before + kZeroTicks;
        },
        20s);
    ASSERT_TRUE(sent) << "the server sent " << server->ZeroPricedTicksSent() - before << " ticks priced 0";
    PumpUntil(
        [&] {
            NoteZeroPrices(*chart);
            return false;
        },
        300ms);
    EXPECT_TRUE(faults.empty()) << Listed(faults);
    {
        const auto live = chart->Live();
        EXPECT_TRUE(live->empty()) << "no tick priced 0 makes a live bar";
    }
    EXPECT_EQ(chart->GetQuote().valid, 0) << "no quote priced 0 is taken";

    // Priced ticks on the same connection: the chart moves with them, the
    // order fills at a price, and nothing of 0 is left.
    Script(0, true);
    EXPECT_TRUE(PumpUntil(
        [&] {
            const auto live = chart->Live();
            return !live->empty();
        },
        10s))
        << "no priced tick reached the chart";
    PumpFor(200ms);
    NoteZeroPrices(*chart);
    EXPECT_TRUE(faults.empty()) << Listed(faults);
    EXPECT_TRUE(session->DataServer().IsLoggedOn());
    EXPECT_EQ(server->AcceptedConnections(), 1) << "the connection held";
}

} // namespace
