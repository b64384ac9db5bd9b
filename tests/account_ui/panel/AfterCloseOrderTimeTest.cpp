// An order placed on the Account tab after the close is dated at the market's
// time, whether the day's last quote or the market's clock moved the book's
// clock last.
#include "tests/account_ui/panel/PanelFixture.h"

#include "foundation/ExchangeCalendar.h"
#include "platform/framework/Clock.h"
#include "shell/PlaybackClock.h"

#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <chrono>

using namespace qrn::test;

namespace {

IClock::TimePoint NewYorkMoment(const COleDateTime& newYork)
{
    return IClock::TimePoint(std::chrono::seconds(ExchangeCalendar().SecondsAt(newYork)));
}

class AfterCloseOrderTime : public PanelFixture {
protected:
    void SetUp() override
    {
        // The book is made during Friday's session and left open past the close.
        clock.Set(NewYorkMoment(COleDateTime(2024, 3, 22, 15, 0, 0)));
        StartBook(0);
        std::vector<PriceBar> days = DailyBars({48.0, 49.0, 50.0, 51.0, 50.0}, 0.5);
        for (std::size_t i = 0; i < days.size(); ++i)
            days[i].SetDateTime(COleDateTime(2024, 3, 18 + static_cast<int>(i), 0, 0, 0));
        AddChart("IBM", days, 2);
        ASSERT_EQ(doc->GetPlaybackCommand(), ID_PLAYBACK_AUTOFOLLOW_CMD);
    }

    // Places the tab's default order (a market buy of one) with a click on
    // its button and returns the time the new order was placed at.
    COleDateTime PlaceOrderByClick()
    {
        tab->RefreshOrderPanel();
        QTest::mouseClick(tab->ConfirmButton(), Qt::LeftButton);
        std::vector<int> ids;
        doc->GetAccount()->GetOrderIds("IBM", ids);
        AccountOrder order;
        order.SetSymbol("IBM");
        order.SetId(ids.empty() ? -1 : *std::max_element(ids.begin(), ids.end()));
        if (!doc->GetAccount()->GetOrder(order))
            return COleDateTime(0.0);
        return order.GetLastPlacement().GetDate();
    }

    ManualClock clock;
    ScopedService<IClock> installedClock{clock};
};

} // namespace

TEST_F(AfterCloseOrderTime, AnOrderPlacedAfterTheCloseIsDatedAtTheMarketsTimeEitherWay)
{
    const COleDateTime evening(2024, 3, 22, 20, 0, 0);
    clock.Set(NewYorkMoment(evening));
    doc->PlayToLatestBar(COleDateTime(2024, 3, 22, 16, 0, 0), 2);  // the day's last quote
    const COleDateTime beforeTimer = PlaceOrderByClick();
    doc->Clock().OnMinuteTimer();
    const COleDateTime afterTimer = PlaceOrderByClick();
    EXPECT_EQ(boxes.ShownCount(), 0u);
    EXPECT_EQ(beforeTimer, evening) << beforeTimer.Format("%Y-%m-%d %H:%M:%S");
    EXPECT_EQ(afterTimer, evening) << afterTimer.Format("%Y-%m-%d %H:%M:%S");
}
