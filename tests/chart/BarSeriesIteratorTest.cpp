/*
 * Checks how an iterator steps across the separate stretches of a chart's bars as if they were one
 * series. A daily walk goes from the daily history to the forming bar, made from the chart's
 * quote, and then to the live tail; an intraday walk goes from its history straight to the tail.
 * Each test fills the chart first, then builds the iterator on it from a position, a part and a
 * mode. Stepping past either end leaves it invalid.
 */
#include "chart/BarSeriesIterator.h"
#include "tests/chart/ChartTestSupport.h"

using namespace qrn::test;

using BarIterator = ChartFixture;

TEST_F(BarIterator, DailyWalkGoesThroughTheFormingBarToTheLiveTail)
{
    auto chart = NewChart("IBM");
    *chart->Daily() = DailyBars(2008, 3, 3, {10, 11, 12});
    chart->SetQuote(DeliveredQuote(COleDateTime(2008, 3, 6, 10, 15, 0), 12.5, 13, 12, 12.8));

    // The position is one past the last daily bar, so the constructor itself must move on to the
    // forming bar.
    BarSeriesIterator it(chart.get(), chart->Daily()->size(), BarSeriesIterator::PART_DAILY,
                         BarSeriesIterator::MODE_DAILY);
    EXPECT_EQ(it.GetPart(), BarSeriesIterator::PART_FORMING);
    ASSERT_TRUE(it.IsValid());
    EXPECT_DOUBLE_EQ((*it).GetCloseValue(), 12.8);
    it.Next();
    EXPECT_EQ(it.GetPart(), BarSeriesIterator::PART_LIVE);
    EXPECT_FALSE(it.IsValid()) << "the live tail is empty";

    // Stepping back from the empty tail must reach the forming bar again, so an invalid end
    // position is not a dead end.
    --it;
    EXPECT_EQ(it.GetPart(), BarSeriesIterator::PART_FORMING);
    --it;
    EXPECT_EQ(it.GetPart(), BarSeriesIterator::PART_DAILY);
    EXPECT_DOUBLE_EQ((*it).GetCloseValue(), 12.0);
    // Two steps go from the close of 12 over 11 to 10, the first daily bar.
    --it;
    --it;
    EXPECT_DOUBLE_EQ(it->GetCloseValue(), 10.0);
    --it;
    EXPECT_FALSE(it.IsValid()) << "before the first daily bar";
}

TEST_F(BarIterator, DailyWalkVisitsEveryBarInOrder)
{
    auto chart = NewChart("IBM");
    *chart->Daily() = DailyBars(2008, 3, 3, {1, 2, 3});
    *chart->Live() = DailyBars(2008, 3, 10, {5, 6});
    std::vector<double> seen;
    for (BarSeriesIterator it(chart.get(), 0, 1, 1); it.IsValid(); it.Next())
        seen.push_back(it->GetCloseValue());
    // The forming bar (from an empty quote) sits between history and live tail.
    ASSERT_EQ(seen.size(), 6u);
    // The closes seen are 1, 2, 3, 0, 5, 6. The 0 at index 3 is the forming bar, which is visited
    // even though no quote was set.
    EXPECT_EQ(seen[0], 1);
    EXPECT_EQ(seen[2], 3);
    EXPECT_EQ(seen[3], 0);
    EXPECT_EQ(seen[5], 6);
}

TEST_F(BarIterator, IntradayWalkSkipsTheFormingBar)
{
    auto chart = NewChart("IBM");
    *chart->Intraday() = DailyBars(2008, 3, 3, {1, 2});
    *chart->Live() = DailyBars(2008, 3, 10, {5, 6});
    // Starting one past the two intraday bars lands on the first live bar, with no forming bar
    // between.
    BarSeriesIterator it(chart.get(), chart->Intraday()->size(), BarSeriesIterator::PART_INTRADAY,
                         BarSeriesIterator::MODE_INTRADAY);
    EXPECT_EQ(it.GetPart(), BarSeriesIterator::PART_LIVE);
    EXPECT_DOUBLE_EQ(it->GetCloseValue(), 5);
    it.Prev();
    EXPECT_EQ(it.GetPart(), BarSeriesIterator::PART_INTRADAY);
    EXPECT_DOUBLE_EQ(it->GetCloseValue(), 2);
    it.Next();
    it.Next();
    EXPECT_DOUBLE_EQ(it->GetCloseValue(), 6);
    it.Next();
    EXPECT_FALSE(it.IsValid());
    // A further step past the end must leave the iterator invalid, not wrap round or come back to
    // a bar.
    it.Next();
    EXPECT_FALSE(it.IsValid());
}

TEST_F(BarIterator, OtherPartsDoNothing)
{
    auto chart = NewChart("IBM");
    // The part 9 is none of those the walks above use. Stepping must neither change it nor turn it
    // into a valid position.
    BarSeriesIterator it(chart.get(), 0, 9, BarSeriesIterator::MODE_DAILY);
    it.Next();
    it.Prev();
    EXPECT_EQ(it.GetPart(), 9);
    EXPECT_FALSE(it.IsValid());
}
