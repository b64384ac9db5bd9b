/*
 * Checks the per-bar record of study signals: two grids of bit masks, one for up marks and one for
 * down marks, addressed by row and column. A signal is read through a mask and comes back as 1 for
 * up, -1 for down or 0 for none. The tests mark cells, clear them by cell or by bits, and read
 * them back, including at and beyond the grid's edges.
 */
#include "chart/ChartBar.h"

#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>

namespace {

// The mask picks the bits looked at; -1 has all bits set, so it asks for a signal of any study.
bool AllSignalsZero(const ChartBar& bar, int bits)
{
    for (int row = 0; row < ChartBar::kRows; ++row) {
        for (int column = 0; column < ChartBar::kColumns; ++column) {
            if (bar.GetSignal(bits, row, column) != 0)
                return false;
        }
    }
    return true;
}

TEST(ChartBarTest, IsTwoGridsOf440BytesAndPlainlyCopyable)
{
    // The last cell is row 10, column 4, so a grid has 11 x 5 = 55 cells. At 4 bytes each, two
    // grids take 2 x 55 x 4 = 440 bytes.
    EXPECT_EQ(sizeof(ChartBar), 440u);
    EXPECT_TRUE(std::is_trivially_copyable_v<ChartBar>);
}

TEST(ChartBarTest, NewRecordCarriesNoSignal)
{
    const ChartBar bar;
    EXPECT_TRUE(AllSignalsZero(bar, -1));
    EXPECT_FALSE(bar.HasSignal(-1));
    EXPECT_FALSE(bar.HasAnyUp());
    EXPECT_FALSE(bar.HasAnyDown());
}

TEST(ChartBarTest, UpWinsOverDownInOneCellAndClearCellCleansBoth)
{
    ChartBar bar;
    bar.SetUp(0x200, 2, 1);
    bar.SetDown(0x200, 2, 1);
    EXPECT_EQ(bar.GetSignal(0x200, 2, 1), 1);

    bar.ClearCell(0x200, 2, 1);
    // Had only the up mark been cleared, the down mark beneath it would now show as -1.
    EXPECT_EQ(bar.GetSignal(0x200, 2, 1), 0);
    EXPECT_FALSE(bar.HasAnyUp());
    EXPECT_FALSE(bar.HasAnyDown());
}

TEST(ChartBarTest, DownAloneIsASellSignal)
{
    ChartBar bar;
    bar.SetDown(0x8, 9, 3);
    EXPECT_EQ(bar.GetSignal(0x8, 9, 3), -1);
    EXPECT_EQ(bar.GetSignal(0x10, 9, 3), 0); // another study's bit
    EXPECT_EQ(bar.GetSignal(0x8, 9, 2), 0);  // another slot
    EXPECT_TRUE(bar.HasSignal(0x8));
    EXPECT_FALSE(bar.HasSignal(0x10));
    EXPECT_FALSE(bar.HasAnyUp());
    EXPECT_TRUE(bar.HasAnyDown());
}

TEST(ChartBarTest, ClearCellTouchesOnlyItsBitsAndCell)
{
    ChartBar bar;
    // Two bits share the cell and a neighbour carries one of them, so clearing too many bits or
    // too many cells would show.
    bar.SetUp(0x200 | 0x400, 0, 0);
    bar.SetUp(0x200, 0, 1);
    bar.ClearCell(0x200, 0, 0);
    EXPECT_EQ(bar.GetSignal(0x200, 0, 0), 0);
    EXPECT_EQ(bar.GetSignal(0x400, 0, 0), 1);
    EXPECT_EQ(bar.GetSignal(0x200, 0, 1), 1);
}

TEST(ChartBarTest, SignalOutsideTheGridIsZero)
{
    ChartBar bar;
    // Row 10, column 4 is the last cell. With all its bits set in both grids, a read that ran over
    // the edge could pick up a mark.
    bar.SetUp(-1, 10, 4);
    bar.SetDown(-1, 10, 4);
    struct Cell {
        int row, column;
    };
    // The cells lie just past each edge, and one lies far outside.
    for (const Cell c : {Cell{11, 4}, Cell{10, 5}, Cell{-1, 4}, Cell{10, -1}, Cell{1000, 0}}) {
        EXPECT_EQ(bar.GetSignal(-1, c.row, c.column), 0) << c.row << "," << c.column;
    }
    EXPECT_EQ(bar.GetSignal(kSignalCandlePatterns, 10, 4), 1);
}

TEST(ChartBarTest, MarksOutsideTheGridAreIgnored)
{
    ChartBar bar;
    bar.SetUp(0x1, -1, -1); // an instance not placed in any window
    bar.SetDown(0x1, 11, 0);
    bar.ClearCell(0x1, 0, 5);
    // Reading the whole record also catches a mark that an unchecked index would have put into a
    // wrong cell.
    EXPECT_FALSE(bar.HasSignal(-1));
}

TEST(ChartBarTest, ClearBitsRemovesOnlyThoseBitsEverywhere)
{
    ChartBar bar;
    bar.SetUp(kSignalCandlePatterns | kSignalZigZag, 10, 4);
    bar.SetDown(kSignalCandlePatterns, 10, 4);
    bar.SetUp(0x200, 3, 2);

    // Must clear the pattern bits in both grids: if the down mark stayed, HasSignal would still
    // find it.
    bar.ClearBits(kSignalCandlePatterns);
    EXPECT_FALSE(bar.HasSignal(kSignalCandlePatterns));
    EXPECT_EQ(bar.GetSignal(kSignalZigZag, 10, 4), 1);
    EXPECT_EQ(bar.GetSignal(0x200, 3, 2), 1);

    bar.ClearBits(-1);
    EXPECT_FALSE(bar.HasAnyUp());
    EXPECT_FALSE(bar.HasAnyDown());
}

TEST(ChartBarTest, CopiesCarryBothGrids)
{
    ChartBar bar;
    bar.SetUp(0x20, 4, 0);
    bar.SetDown(0x40, 4, 1);
    const ChartBar copy = bar;
    EXPECT_EQ(copy.GetSignal(0x20, 4, 0), 1);
    EXPECT_EQ(copy.GetSignal(0x40, 4, 1), -1);
    // Comparing raw bytes works because the record is trivially copyable and its two grids fill
    // all 440 bytes, leaving no padding.
    EXPECT_EQ(std::memcmp(&copy, &bar, sizeof bar), 0);
}

} // namespace
