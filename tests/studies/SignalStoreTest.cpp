// The chart's signal store: every read and write gives the records a plain
// array of ChartBar would hold, and a cell takes memory only once a bit is set
// in it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "studies/OverlayBars.h"
#include "studies/SignalStore.h"

namespace {

// Compares the raw bytes of the whole record, so every cell's up and down bits count, and so would
// any padding in ChartBar.
bool SameRecord(const ChartBar& a, const ChartBar& b)
{
    return std::memcmp(&a, &b, sizeof(ChartBar)) == 0;
}

// Every bar of the store equals the model's record, and bars past the end
// read as empty records.
void ExpectMatches(const SignalStore& store, const std::vector<ChartBar>& model)
{
    // A failed ASSERT leaves only this helper, not the test that called it. Checking the size
    // first keeps the loop within both containers.
    ASSERT_EQ(store.size(), model.size());
    for (std::size_t i = 0; i < model.size(); ++i)
        ASSERT_TRUE(SameRecord(store.Get(i), model[i])) << "bar " << i;
    EXPECT_TRUE(SameRecord(store.Get(model.size()), ChartBar()));
}

// Counts the grid cells that have memory: Plane gives null for a cell that has none, so 0 means
// the store holds no marks memory at all.
int PlaneCount(const SignalStore& store)
{
    int planes = 0;
    for (int row = 0; row < ChartBar::kRows; ++row)
        for (int column = 0; column < ChartBar::kColumns; ++column)
            planes += store.Plane(row, column) != nullptr;
    return planes;
}

TEST(SignalStore, UnmarkedBarsReadAsEmptyRecordsWithoutAllocating)
{
    // The store is const, so every access below is a pure read. The last two indexes lie past the
    // end, and the shift by 40 needs a 64-bit size_t.
    const SignalStore store(5000);
    EXPECT_EQ(store.size(), 5000u);
    for (std::size_t bar : {std::size_t{0}, std::size_t{2500}, std::size_t{4999}, std::size_t{5000}, std::size_t{1} << 40}) {
        SCOPED_TRACE(bar);
        EXPECT_TRUE(SameRecord(store[bar], ChartBar()));
        // Asking for ~0 tests all bits at once, so a single stray bit would show.
        EXPECT_EQ(store.GetSignal(bar, ~0, ChartBar::kPriceRow, ChartBar::kOverlayColumn), 0);
        EXPECT_FALSE(store.HasCellBits(bar, ~0, 3, 1));
        EXPECT_FALSE(store.HasSignal(bar, ~0));
        EXPECT_FALSE(store.HasAnyUp(bar));
        EXPECT_FALSE(store.HasAnyDown(bar));
    }
    int visited = 0;
    // Only empty records are counted, so 5000 proves both the number of bars visited and that each
    // one was empty.
    for (const ChartBar& record : store)
        visited += SameRecord(record, ChartBar());
    EXPECT_EQ(visited, 5000);
    // Checked last, so it covers every read above, iteration included.
    EXPECT_EQ(PlaneCount(store), 0);
}

TEST(SignalStore, OnlyCellsGivenABitTakeAPlane)
{
    SignalStore store(100);
    store.ClearCell(7, -1, 3, 1);                // clearing an unwritten cell
    store.SetUp(7, 0, 3, 1);                     // no bits
    store.SetDown(7, 0x4, ChartBar::kRows, 0);   // outside the grid
    store.SetUp(7, 0x4, 0, ChartBar::kColumns);  // outside the grid
    store.SetUp(100, 0x4, 3, 1);                 // past the last bar
    store.ClearBits(-1);
    EXPECT_EQ(PlaneCount(store), 0);

    store.SetDown(42, 0x200, 3, 1);
    EXPECT_EQ(PlaneCount(store), 1);
    ASSERT_NE(store.Plane(3, 1), nullptr);
    // A plane is indexed by bar. Bar 41 reading zero shows that a new plane starts cleared around
    // the bar that was written.
    EXPECT_EQ(store.Plane(3, 1)[42].down, 0x200u);
    EXPECT_EQ(store.Plane(3, 1)[41].down, 0u);
    EXPECT_EQ(store.GetSignal(42, 0x200, 3, 1), -1);
    EXPECT_TRUE(store.HasAnyDown(42));
    EXPECT_FALSE(store.HasAnyUp(42));
    // For a cell that already has its plane, the writable access returns that same memory.
    EXPECT_EQ(store.WritablePlane(3, 1), store.Plane(3, 1));
    EXPECT_EQ(store.WritablePlane(ChartBar::kRows, 0), nullptr);
}

// Random writes of every kind on the store and on a plain array of records
// leave the same records.
TEST(SignalStore, WritesGiveTheRecordsOfAPlainArray)
{
    // The fixed seed makes a failing sequence repeat from run to run.
    std::mt19937 random(29);
    constexpr std::size_t kBars = 300;
    SignalStore store(kBars);
    std::vector<ChartBar> model(kBars);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (int step = 0; step < 4000; ++step) {
        const std::size_t bar = static_cast<std::size_t>(pick(kBars));
        const int row = pick(ChartBar::kRows + 1);     // one row past the grid
        const int column = pick(ChartBar::kColumns + 1);
        // Shifts stop at bit 30, short of the sign bit. A draw of 9 gives 0x200, and one time in
        // four a second bit is drawn as well.
        const int bits = 1 << pick(31) | (pick(4) == 0 ? 1 << pick(31) : 0);
        // Some cases write through the store's own methods and others through the handle from
        // store[bar], so both routes are held to the same model.
        switch (pick(8)) {
        case 0:
        case 1:
            store.SetUp(bar, bits, row, column);
            model[bar].SetUp(bits, row, column);
            break;
        case 2:
        case 3:
            store[bar].SetDown(bits, row, column);
            model[bar].SetDown(bits, row, column);
            break;
        case 4:
            store.ClearCell(bar, bits, row, column);
            model[bar].ClearCell(bits, row, column);
            break;
        case 5:
            store[bar].ClearBits(bits);
            model[bar].ClearBits(bits);
            break;
        case 6: {
            const std::size_t from = static_cast<std::size_t>(pick(kBars));
            // Assigning a handle copies the record into the bar instead of rebinding the handle.
            // Both indexes may be the same bar.
            store[bar] = store[from];
            model[bar] = model[from];
            break;
        }
        default:
            // Reached in one step of eight and then taken once in 40, so about a dozen times in
            // 4000 steps. More frequent clears would keep the store nearly empty.
            if (pick(40) == 0) {
                const int cleared = pick(2) == 0 ? -1 : bits;
                store.ClearBits(cleared);
                for (ChartBar& record : model)
                    record.ClearBits(cleared);
            }
            break;
        }
        // Comparing all 300 records is the costly part, so it runs at steps 0, 500 and so on up to
        // 3500.
        if (step % 500 == 0)
            ExpectMatches(store, model);
    }
    // Whole-store clears: the same bits from every bar.
    store.ClearBits(0x00ff00ff);
    for (ChartBar& record : model)
        record.ClearBits(0x00ff00ff);
    ExpectMatches(store, model);
    for (std::size_t i = 0; i < kBars; ++i) {
        // The queries are asked of a handle and of the plain record, which must agree on the bits
        // that survived the clear.
        const SignalStore::Bar handle = store[i];
        ASSERT_EQ(handle.HasAnyUp(), model[i].HasAnyUp());
        ASSERT_EQ(handle.HasAnyDown(), model[i].HasAnyDown());
        ASSERT_EQ(handle.HasSignal(0x0f0f0f0f), model[i].HasSignal(0x0f0f0f0f));
        ASSERT_EQ(handle.HasAllUpCellBits(0x100, 3, 1), model[i].HasAllUpCellBits(0x100, 3, 1));
    }
    store.ClearBits(-1);
    ExpectMatches(store, std::vector<ChartBar>(kBars));
}

TEST(SignalStore, PutMakesTheBarEqualToTheRecord)
{
    SignalStore store(10);
    // This mark is in a cell the record leaves empty, so Put must clear it as well as add the
    // record's own bits.
    store.SetUp(4, 0x3, 2, 2);
    ChartBar record;
    record.SetDown(0x8, 0, 0);
    record.SetUp(0x20000, ChartBar::kPriceRow, ChartBar::kOverlayColumn);
    store.Put(4, record);
    EXPECT_TRUE(SameRecord(store.Get(4), record));
    store[5] = record;
    std::vector<ChartBar> model(10);
    model[4] = record;
    model[5] = record;
    ExpectMatches(store, model);
    // Bar 5 has marks in the same cells, so emptying bar 4 must leave them alone.
    store.Put(4, ChartBar());
    model[4] = ChartBar();
    ExpectMatches(store, model);
}

TEST(SignalStore, ResizeKeepsTheMarksOfBarsThatStay)
{
    struct Case {
        std::size_t from, to;
    };
    // Covers growing, shrinking, no change, and sizes that end or start at zero.
    for (const Case c : {Case{50, 80}, Case{80, 50}, Case{50, 50}, Case{50, 0}, Case{0, 30}, Case{1, 4096}}) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        SignalStore store(c.from);
        std::vector<ChartBar> model(c.from);
        for (std::size_t i = 0; i < c.from; i += 3) {
            store.SetUp(i, 0x40, 1, 3);
            model[i].SetUp(0x40, 1, 3);
            store.SetDown(i, 0x800000, ChartBar::kPriceRow, ChartBar::kOverlayColumn);
            model[i].SetDown(0x800000, ChartBar::kPriceRow, ChartBar::kOverlayColumn);
        }
        store.resize(c.to);
        model.resize(c.to);
        ExpectMatches(store, model);
        // Bars added carry nothing, and can be marked.
        store.resize(c.to + 7);
        // Growing again after a shrink must not bring old marks back. In 80 -> 50 -> 57, bars 51
        // and 54 were marked before the shrink and must now read as empty.
        model.resize(c.to + 7);
        store.SetUp(c.to + 6, 0x1, 0, 0);
        model[c.to + 6].SetUp(0x1, 0, 0);
        ExpectMatches(store, model);
    }
}

TEST(SignalStore, ClearAndAssign)
{
    SignalStore store(20);
    store.SetUp(3, 0x4, 2, 0);
    // Clearing drops the bars and the planes together.
    store.clear();
    EXPECT_TRUE(store.empty());
    EXPECT_EQ(PlaneCount(store), 0);
    store.SetUp(0, 0x4, 2, 0); // no bars: nothing to write
    EXPECT_EQ(PlaneCount(store), 0);

    ChartBar record;
    record.SetUp(0x10, 4, 1);
    store.assign(6, record);
    ExpectMatches(store, std::vector<ChartBar>(6, record));
    // The record has bits in one cell only, so six copies of it still need a single plane.
    EXPECT_EQ(PlaneCount(store), 1);
    // Assigning empty records replaces the old marks and gives the plane back.
    store.assign(9, ChartBar());
    ExpectMatches(store, std::vector<ChartBar>(9));
    EXPECT_EQ(PlaneCount(store), 0);
}

TEST(SignalStore, OverlayViewGrowsTheStoreToTheBars)
{
    SignalStore store(3);
    store.SetDown(2, 0x200000, ChartBar::kPriceRow, ChartBar::kOverlayColumn);
    OverlayBars view;
    // The view only points at the store, which stays owned by the test.
    view.marks = &store;
    EXPECT_EQ(view.Marks(10), &store);
    EXPECT_EQ(store.size(), 10u);
    // The mark made before the store grew is still on bar 2.
    EXPECT_EQ(store.GetSignal(2, 0x200000, ChartBar::kPriceRow, ChartBar::kOverlayColumn), -1);
    EXPECT_EQ(view.Marks(5), &store); // never shrinks
    EXPECT_EQ(store.size(), 10u);
    view.marks = nullptr;
    // Without a store there is nothing to grow, and the null is passed on.
    EXPECT_EQ(view.Marks(10), nullptr);
}

TEST(SignalStore, CopiesAreIndependentAndCompareByRecords)
{
    SignalStore store(40);
    store.SetUp(9, 0x2, 5, 2);
    SignalStore copy = store;
    EXPECT_TRUE(copy == store);
    // The copy already has a plane for this cell, so a write into memory shared with the original
    // would show up in the check on bar 10 below.
    copy.SetDown(10, 0x2, 5, 2);
    EXPECT_FALSE(copy == store);
    EXPECT_EQ(store.GetSignal(10, 0x2, 5, 2), 0);
    copy.ClearCell(10, 0x2, 5, 2);
    EXPECT_TRUE(copy == store); // an emptied plane equals no plane
    // The marks are the same but there is one bar more: the length is part of equality.
    SignalStore longer(41);
    longer.SetUp(9, 0x2, 5, 2);
    EXPECT_FALSE(longer == store);

    // A range of bars copied through the bar handles.
    SignalStore target(40);
    // Each assignment goes through a handle of the target, which has no planes yet, so the copy
    // must also create the plane it needs.
    std::copy(store.begin(), store.end(), target.begin());
    EXPECT_TRUE(target == store);
    SignalStore moved = std::move(copy);
    EXPECT_TRUE(moved == store);
}

} // namespace
