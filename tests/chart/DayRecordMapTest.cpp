/*
 * Checks a map of split records that holds at most one record per calendar day and has a cursor,
 * read through Current(). The non-const finds place the cursor and report a hit by their result;
 * the const Find returns a pointer instead and leaves the cursor alone. Time of day plays no part
 * in replacing, day lookup or erasing.
 */
#include "chart/DayRecordMap.h"

#include <gtest/gtest.h>

namespace {
SplitRecord Record(int y, int m, int d, int hour, double ratio)
{
    return SplitRecord{COleDateTime(y, m, d, hour, 0, 0), ratio};
}
} // namespace

// 2008 * 10000 + 3 * 100 + 15 is 20080315, so keys sort in date order.
TEST(DayRecordMap, KeyIsYearMonthDay)
{
    EXPECT_EQ(DayRecordMap::MakeKey(2008, 3, 15), 20080315);
    EXPECT_EQ(DayRecordMap::MakeKey(COleDateTime(1999, 12, 31, 23, 59, 0)), 19991231);
}

TEST(DayRecordMap, SecondRecordOfADayReplacesTheFirst)
{
    DayRecordMap map;
    map.Insert(Record(2008, 3, 15, 9, 2.0));
    map.Insert(Record(2008, 3, 15, 16, 3.0));
    EXPECT_EQ(map.Size(), 1u);
    ASSERT_TRUE(map.FindDay(2008, 3, 15));
    EXPECT_DOUBLE_EQ(map.Current().ratio, 3.0);
}

TEST(DayRecordMap, FindLeavesCurrentOnMiss)
{
    DayRecordMap map;
    // Even an empty map gives a current record, one with a zero date.
    EXPECT_DOUBLE_EQ(map.Current().date.m_dt, 0.0);
    map.Insert(Record(2008, 3, 15, 9, 2.0));
    ASSERT_TRUE(map.FindDate(COleDateTime(2008, 3, 15, 23, 0, 0)));
    EXPECT_FALSE(map.FindDate(COleDateTime(2008, 3, 16, 0, 0, 0)));
    EXPECT_DOUBLE_EQ(map.Current().ratio, 2.0);
}

TEST(DayRecordMap, ConstFindGivesTheDaysRecordAndMovesNoCursor)
{
    DayRecordMap map;
    map.Insert(Record(2008, 3, 15, 9, 2.0));
    map.Insert(Record(2008, 3, 20, 9, 0.5));
    ASSERT_TRUE(map.FindDay(2008, 3, 20));
    const DayRecordMap& view = map;
    const SplitRecord* found = view.Find(COleDateTime(2008, 3, 15, 23, 0, 0));
    ASSERT_NE(found, nullptr);
    EXPECT_DOUBLE_EQ(found->ratio, 2.0);
    EXPECT_EQ(view.Find(COleDateTime(2008, 3, 16, 0, 0, 0)), nullptr);
    EXPECT_DOUBLE_EQ(map.Current().ratio, 0.5);
}

TEST(DayRecordMap, EraseByDayAndByDate)
{
    DayRecordMap map;
    map.Insert(Record(2008, 3, 15, 9, 2.0));
    map.Insert(Record(2009, 1, 2, 9, 0.5));
    map.EraseDay(2008, 3, 15);
    EXPECT_FALSE(map.FindDay(2008, 3, 15));
    // 17:00 erases the record stored for 9:00 of that day.
    map.EraseDate(COleDateTime(2009, 1, 2, 17, 0, 0));
    EXPECT_TRUE(map.IsEmpty());
}

// Records go in newest first, yet the search follows their dates: 1 June 2008 finds 2 January
// 2009. An exact match counts as a hit.
TEST(DayRecordMap, FirstAtOrAfter)
{
    DayRecordMap map;
    EXPECT_FALSE(map.FindFirstAtOrAfter(COleDateTime(2000, 1, 1, 0, 0, 0).m_dt));
    map.Insert(Record(2009, 1, 2, 9, 0.5));
    map.Insert(Record(2008, 3, 15, 9, 2.0));
    ASSERT_TRUE(map.FindFirstAtOrAfter(COleDateTime(2008, 6, 1, 0, 0, 0).m_dt));
    EXPECT_DOUBLE_EQ(map.Current().ratio, 0.5);
    ASSERT_TRUE(map.FindFirstAtOrAfter(COleDateTime(2008, 3, 15, 9, 0, 0).m_dt));
    EXPECT_DOUBLE_EQ(map.Current().ratio, 2.0);
    // After every record: false, and the last record stays current.
    EXPECT_FALSE(map.FindFirstAtOrAfter(COleDateTime(2010, 1, 1, 0, 0, 0).m_dt));
    // The cursor stood on the 2.0 record, so 0.5 shows that this miss moves it, unlike a miss of
    // FindDate.
    EXPECT_DOUBLE_EQ(map.Current().ratio, 0.5);
}
