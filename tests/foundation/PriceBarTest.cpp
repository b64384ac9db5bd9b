/*
 * Checks how a price bar remembers which values were set, which dates it accepts, how it rescales
 * prices for splits, and how it is packed into a binary record and read back. Setters mark their
 * values in a flag word that the getters consult, so the tests compare raw flag bits as well as
 * values. The record tests start from bytes made by ToBytes or laid out by hand, damage or
 * reinterpret them, and check what Read accepts. Refused input must leave the bar as it was, which
 * several tests prove by setting a value first and looking for it afterwards. The last test
 * follows refused dates into the error log.
 */
#include "foundation/PriceBar.h"
#include "foundation/PriceBarRecord.h"
#include "foundation/Log.h"

#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

namespace {

// Writes two lower-case digits per byte, high half first, so 0xF0 becomes "f0". The loop variable
// is unsigned because a negative char shifted right would index before the digit table.
std::string Hex(const std::string& bytes)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out;
}

// Seconds are not compared. The ASSERT leaves only this helper when the bar has no date, so the
// calling test carries on after the failure.
void ExpectDate(const PriceBar& bar, int year, int month, int day, int hour = 0, int minute = 0)
{
    COleDateTime t;
    ASSERT_TRUE(bar.GetDateTime(t));
    EXPECT_EQ(t.GetYear(), year);
    EXPECT_EQ(t.GetMonth(), month);
    EXPECT_EQ(t.GetDay(), day);
    EXPECT_EQ(t.GetHour(), hour);
    EXPECT_EQ(t.GetMinute(), minute);
}

} // namespace

TEST(PriceBar, DefaultBarHasNoFieldAndReadsZero)
{
    const PriceBar bar;
    // The outputs start at recognisable values, so a getter that leaves its argument alone can be
    // told from one that writes zero.
    COleDateTime t(2000, 1, 1, 0, 0, 0);
    double price = 7.0;
    std::int64_t volume = 7;
    int split = 7;
    EXPECT_FALSE(bar.GetDateTime(t));
    EXPECT_EQ(t, COleDateTime(2000, 1, 1, 0, 0, 0));
    EXPECT_FALSE(bar.GetOpen(price));
    EXPECT_FALSE(bar.GetHigh(price));
    EXPECT_FALSE(bar.GetLow(price));
    EXPECT_FALSE(bar.GetClose(price));
    EXPECT_EQ(price, 7.0);
    EXPECT_FALSE(bar.GetVolume(volume));
    EXPECT_EQ(volume, 7);
    EXPECT_FALSE(bar.GetSplitFactor(split));
    // Unlike the price and volume getters, this one overwrites its argument with 0 even though it
    // returns false.
    EXPECT_EQ(split, 0);
    EXPECT_EQ(bar.GetFlags(), 0u);
    EXPECT_EQ(bar.GetCloseValue(), 0.0);
    EXPECT_EQ(bar.GetVolumeValue(), 0);
    // A time value of 0.0 is 30 December 1899, the zero day of OLE dates, so an unset date still
    // reads as a real calendar day. Callers have to go by GetDateTime's result or the flags.
    EXPECT_EQ(bar.GetDate().GetYear(), 1899);
    EXPECT_EQ(bar.GetDate().GetMonth(), 12);
    EXPECT_EQ(bar.GetDate().GetDay(), 30);
}

TEST(PriceBar, FullConstructorSetsEveryBit)
{
    const PriceBar bar(2005, 11, 18, 9, 30, 0, 1.0, 2.0, 0.5, 1.5, 1000, 7, 10000);
    // 0x4FF is the eight low bits, 0x01 to 0x80, plus 0x400 for the split factor. Bits 0x100 and
    // 0x200 stay clear even when every value is given.
    EXPECT_EQ(bar.GetFlags(), 0x4FFu);
    ExpectDate(bar, 2005, 11, 18, 9, 30);
    EXPECT_EQ(bar.GetOpenValue(), 1.0);
    EXPECT_EQ(bar.GetHighValue(), 2.0);
    EXPECT_EQ(bar.GetLowValue(), 0.5);
    EXPECT_EQ(bar.GetCloseValue(), 1.5);
    EXPECT_EQ(bar.GetOpenInterestValue(), 7);
    EXPECT_EQ(bar.GetSplitFactorValue(), 10000);
}

TEST(PriceBar, SettersAddOnlyTheirBitsAndChain)
{
    struct Case {
        const char* name;
        // The lambdas in the table capture nothing, so they convert to this plain function
        // pointer.
        PriceBar& (*set)(PriceBar&);
        // The exact flag word expected on a fresh bar, so a setter that touched a neighbouring bit
        // would fail. A date with a time gives 0xC0, the date bit 0x40 together with the time bit
        // 0x80.
        std::uint32_t bits;
    };
    const Case cases[] = {
        {"open", [](PriceBar& b) -> PriceBar& { return b.SetOpen(1); }, 0x01},
        {"close", [](PriceBar& b) -> PriceBar& { return b.SetClose(1); }, 0x02},
        {"high", [](PriceBar& b) -> PriceBar& { return b.SetHigh(1); }, 0x04},
        {"low", [](PriceBar& b) -> PriceBar& { return b.SetLow(1); }, 0x08},
        {"volume", [](PriceBar& b) -> PriceBar& { return b.SetVolume(1); }, 0x10},
        {"open interest", [](PriceBar& b) -> PriceBar& { return b.SetOpenInterest(1); }, 0x20},
        {"date", [](PriceBar& b) -> PriceBar& { return b.SetDate(2005, 11, 18); }, 0x40},
        {"date and time", [](PriceBar& b) -> PriceBar& { return b.SetDateTimeFields(2005, 11, 18, 1, 2, 3); }, 0xC0},
        {"split", [](PriceBar& b) -> PriceBar& { return b.SetSplitFactor(1); }, 0x400},
    };
    for (const Case& c : cases) {
        PriceBar bar;
        PriceBar& returned = c.set(bar);
        // Comparing addresses proves that the setter hands back the bar it was called on, which is
        // what lets a chain build up one bar.
        EXPECT_EQ(&returned, &bar) << c.name;
        EXPECT_EQ(bar.GetFlags(), c.bits) << c.name;
    }
    PriceBar chained;
    chained.SetOpen(1).SetClose(2).SetVolume(3);
    // 0x01 for the open, 0x02 for the close and 0x10 for the volume.
    EXPECT_EQ(chained.GetFlags(), 0x13u);
}

// Presence hangs on the flag bit and not on the value, so a price of zero is reported as set. The
// 5.0 beforehand shows that the getter really wrote the zero.
TEST(PriceBar, ZeroCloseIsPresent)
{
    PriceBar bar;
    bar.SetClose(0.0);
    double close = 5.0;
    EXPECT_TRUE(bar.GetClose(close));
    EXPECT_EQ(close, 0.0);
}

TEST(PriceBar, SetDateGivesMidnightAndDateBitOnly)
{
    PriceBar bar;
    bar.SetDate(2005, 11, 18);
    ExpectDate(bar, 2005, 11, 18);
    EXPECT_EQ(bar.GetDate().GetSecond(), 0);
    // Without the time bit 0x80, a bar dated by day alone can be told from one explicitly set to
    // midnight.
    EXPECT_EQ(bar.GetFlags(), 0x40u);
}

TEST(PriceBar, SetDateTimeKeepsTheValueOfAnInvalidStatusDate)
{
    COleDateTime t(2008, 3, 15, 12, 0, 0);
    // Changes the status alone; the stored number stays. SetDateTime goes by that number, so the
    // date is accepted and reads back with a valid status.
    t.SetStatus(COleDateTime::invalid);
    PriceBar bar;
    bar.SetDateTime(t);
    EXPECT_EQ(bar.GetFlags(), 0xC0u);
    // 15 March 2008 is 39522 days after 30 December 1899, and noon adds half a day.
    EXPECT_EQ(bar.GetTimeValue(), 39522.5);
    COleDateTime read;
    ASSERT_TRUE(bar.GetDateTime(read));
    EXPECT_EQ(read.GetStatus(), COleDateTime::valid);
}

TEST(PriceBar, DateTextFormsGiveTheSameDate)
{
    // Packed digits and both separators must agree. The last form also shows that leading blanks
    // are skipped and text after the day is ignored.
    for (const char* text : {"20051118", "2005-11-18", "2005/11/18", "  2005-11-18 extra"}) {
        PriceBar bar;
        bar.SetDateFromText(text);
        ExpectDate(bar, 2005, 11, 18);
        EXPECT_EQ(bar.GetFlags(), 0x40u) << text;
    }
}

TEST(PriceBar, DateTextWithBlanksReadsTheFirstMonthDigitAsSeparator)
{
    PriceBar bar;
    bar.SetDateFromText("2005 11 18");
    // With the blanks skipped, the first 1 of "11" and the 1 of "18" are consumed as separators,
    // leaving month 1 and day 8. The text is accepted with a different date rather than refused,
    // so callers must not pass blank-separated dates.
    ExpectDate(bar, 2005, 1, 8);
}

TEST(PriceBar, InvalidDatesLeaveTheDateUnset)
{
    struct Case {
        const char* name;
        PriceBar& (*set)(PriceBar&);
    };
    // Covers bad calendar fields, bad clock fields, unusable text and a raw number that is no
    // date. 2008 is a leap year, so 30 February is refused even where 29 February exists. The huge
    // packed number has twenty digits and is too large for a 64-bit integer.
    const Case cases[] = {
        {"month 13", [](PriceBar& b) -> PriceBar& { return b.SetDate(2005, 13, 1); }},
        {"day 0", [](PriceBar& b) -> PriceBar& { return b.SetDate(2005, 11, 0); }},
        {"30 February", [](PriceBar& b) -> PriceBar& { return b.SetDate(2008, 2, 30); }},
        {"hour 24", [](PriceBar& b) -> PriceBar& { return b.SetDateTimeFields(2005, 11, 18, 24, 0, 0); }},
        {"minute 60", [](PriceBar& b) -> PriceBar& { return b.SetDateTimeFields(2005, 11, 18, 9, 60, 0); }},
        {"text month 13", [](PriceBar& b) -> PriceBar& { return b.SetDateFromText("20051318"); }},
        {"text day 0", [](PriceBar& b) -> PriceBar& { return b.SetDateFromText("2005-11-00"); }},
        {"no number", [](PriceBar& b) -> PriceBar& { return b.SetDateFromText("yesterday"); }},
        {"empty text", [](PriceBar& b) -> PriceBar& { return b.SetDateFromText(""); }},
        {"year only", [](PriceBar& b) -> PriceBar& { return b.SetDateFromText("2005"); }},
        {"huge packed", [](PriceBar& b) -> PriceBar& { return b.SetDateFromText("99999999999999999999"); }},
        {"not a number", [](PriceBar& b) -> PriceBar& {
             COleDateTime t;
             // Written straight into the number because no calendar fields produce a NaN. A NaN
             // compares false with everything, so a range check must be phrased to refuse it
             // rather than let it through.
             t.m_dt = std::numeric_limits<double>::quiet_NaN();
             return b.SetDateTime(t);
         }},
    };
    for (const Case& c : cases) {
        PriceBar bar;
        // The close set after the refused date shows that the chain still works on the same bar,
        // and gives the flag check below exactly one bit to expect.
        c.set(bar).SetClose(1.0);
        COleDateTime t;
        EXPECT_FALSE(bar.GetDateTime(t)) << c.name;
        EXPECT_EQ(bar.GetFlags(), PriceBar::kClose) << c.name;
        EXPECT_EQ(bar.GetTimeValue(), 0.0) << c.name;
    }
}

TEST(PriceBar, InvalidDateKeepsAnEarlierDate)
{
    PriceBar bar;
    // The second date is wrong in both month and day. A refused date neither clears nor partly
    // overwrites the one already there.
    bar.SetDate(2005, 11, 18).SetDate(2005, 13, 40);
    ExpectDate(bar, 2005, 11, 18);
}

TEST(PriceBar, SplitAdjustmentRescalesEveryCall)
{
    PriceBar bar;
    bar.SetClose(50.0).SetOpen(40.0).SetSplitFactor(20000);
    // Prices are multiplied by the bar's own factor over the given one: 50.0 * 20000 / 10000 =
    // 100.0, and the open goes from 40.0 to 80.0.
    EXPECT_TRUE(bar.AdjustForSplit(10000));
    EXPECT_EQ(bar.GetCloseValue(), 100.0);
    EXPECT_EQ(bar.GetOpenValue(), 80.0);
    // The bar keeps its factor and gets no mark that it was adjusted, so the next call doubles the
    // close again, to 200.0. Callers must adjust a bar once.
    EXPECT_EQ(bar.GetSplitFactorValue(), 20000);
    EXPECT_EQ(bar.GetFlags(), 0x403u);
    EXPECT_TRUE(bar.AdjustForSplit(10000));
    EXPECT_EQ(bar.GetCloseValue(), 200.0);
    // Prices without their bits are rescaled too.
    EXPECT_EQ(bar.GetHighValue(), 0.0);
}

// These calls still return true. Applied blindly, a given factor of 0 would divide by zero, and a
// bar without a factor would have its price multiplied by 0; equal factors make a ratio of 1.
TEST(PriceBar, SplitAdjustmentWithZeroOrEqualFactorsChangesNothing)
{
    for (int factor : {0, 20000}) {
        PriceBar bar;
        bar.SetClose(50.0).SetSplitFactor(20000);
        EXPECT_TRUE(bar.AdjustForSplit(factor == 0 ? 0 : 20000));
        EXPECT_EQ(bar.GetCloseValue(), 50.0);
    }
    PriceBar noFactor;
    noFactor.SetClose(50.0);
    EXPECT_TRUE(noFactor.AdjustForSplit(10000));
    EXPECT_EQ(noFactor.GetCloseValue(), 50.0);
}

TEST(PriceBarRecord, SixtyByteLayout)
{
    // The volume of 3,000,000,000 does not fit a signed 32-bit integer, so the bytes below also
    // prove that it is stored in eight.
    const PriceBar bar(2008, 3, 15, 12, 0, 0, 1.0, 2.0, 0.5, 1.5, 3000000000LL, 7, 10000);
    const std::string bytes = PriceBarRecord::ToBytes(bar);
    // Five doubles, an 8-byte volume and three 4-byte numbers: 40 + 8 + 12 = 60, with no padding.
    ASSERT_EQ(bytes.size(), 60u);
    // Numbers are little-endian, so 10000, which is 0x2710, appears as 10 27 00 00. The prices
    // follow the order open, high, low, close, which differs from the order of their flag bits,
    // where close comes second.
    EXPECT_EQ(Hex(bytes),
              "00000000504ce340"   // 39522.5
              "000000000000f03f"   // 1.0
              "0000000000000040"   // 2.0
              "000000000000e03f"   // 0.5
              "000000000000f83f"   // 1.5
              "005ed0b200000000"   // 3,000,000,000
              "07000000"           // open interest
              "10270000"           // split factor 10000
              "ff040000");         // flags 0x4FF
}

TEST(PriceBarRecord, RoundTripKeepsEveryField)
{
    PriceBar bar;
    // Open, high, low and open interest are left unset, so the trip also has to keep missing
    // values missing. The negative close and factor and a volume beyond 32 bits would show a lost
    // sign or a cut number.
    bar.SetDateTimeFields(2008, 3, 15, 9, 31, 0).SetClose(-2.25).SetVolume(5000000000LL).SetSplitFactor(-20000);
    const std::string bytes = PriceBarRecord::ToBytes(bar);
    PriceBar read;
    ASSERT_TRUE(PriceBarRecord::Read(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), 10, read));
    EXPECT_EQ(read, bar);
    // Compared separately, so the test does not depend on whether the equality operator looks at
    // the flags.
    EXPECT_EQ(read.GetFlags(), bar.GetFlags());
}

TEST(PriceBarRecord, OldRecordSignExtendsVolumeAndDropsPadding)
{
    std::uint8_t old[64];
    // The filler marks the bytes that hold no value, 48 to 51 and 60 to 63. If a reader took one
    // of them for data, 0xEE would show up in the results.
    std::memset(old, 0xEE, sizeof old);
    const double values[5] = {39522.5, 1.0, 2.0, 0.5, 1.5};
    std::memcpy(old, values, sizeof values);
    // The old volume has 32 bits. Widened without its sign, -5 would read as 4294967291; read as
    // 64 bits, it would swallow the open interest that follows at offset 44.
    const std::int32_t volume = -5, openInterest = 9, split = 20000;
    const std::uint32_t flags = 0x4FF;
    std::memcpy(old + 40, &volume, 4);
    std::memcpy(old + 44, &openInterest, 4);
    std::memcpy(old + 52, &split, 4);
    std::memcpy(old + 56, &flags, 4);

    EXPECT_EQ(PriceBarRecord::SizeForVersion(7), 64u);
    // Version 8 is the last with the 64-byte record; from 9 on it is 60 bytes, so the version has
    // to be known before the bytes can be cut into records.
    EXPECT_EQ(PriceBarRecord::SizeForVersion(8), 64u);
    EXPECT_EQ(PriceBarRecord::SizeForVersion(9), 60u);
    PriceBar bar;
    ASSERT_TRUE(PriceBarRecord::Read(old, sizeof old, 8, bar));
    EXPECT_EQ(bar.GetTimeValue(), 39522.5);
    EXPECT_EQ(bar.GetCloseValue(), 1.5);
    EXPECT_EQ(bar.GetVolumeValue(), -5);
    EXPECT_EQ(bar.GetOpenInterestValue(), 9);
    EXPECT_EQ(bar.GetSplitFactorValue(), 20000);
    EXPECT_EQ(bar.GetFlags(), 0x4FFu);
}

TEST(PriceBarRecord, ShortOrNonFiniteRecordIsRefused)
{
    const PriceBar original(2008, 3, 15, 12, 0, 0, 1.0, 2.0, 0.5, 1.5, 3, 7, 10000);
    std::string bytes = PriceBarRecord::ToBytes(original);
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    PriceBar bar;
    // A value the refused reads must not disturb: the checks at the end expect this close and its
    // single bit.
    bar.SetClose(42.0);
    EXPECT_FALSE(PriceBarRecord::Read(data, 59, 10, bar));
    EXPECT_FALSE(PriceBarRecord::Read(data, 60, 8, bar)); // old records are 64 bytes
    EXPECT_FALSE(PriceBarRecord::Read(nullptr, 60, 10, bar));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Offset 32 is the close, the fifth double in the record. The length is still right, so the
    // refusal comes from the value alone.
    std::memcpy(bytes.data() + 32, &nan, 8);
    EXPECT_FALSE(PriceBarRecord::Read(reinterpret_cast<const std::uint8_t*>(bytes.data()), 60, 10, bar));
    EXPECT_EQ(bar.GetCloseValue(), 42.0);
    EXPECT_EQ(bar.GetFlags(), PriceBar::kClose);
}

TEST(PriceBarRecord, TimeOutsideTheCalendarIsRefused)
{
    const PriceBar original(2008, 3, 15, 12, 0, 0, 1.0, 2.0, 0.5, 1.5, 3, 7, 10000);
    // The calendar runs from the year 100 to 9999, and 2958466.0 is the first day of 10000. Before
    // the zero day the fraction still counts forward within the day, so -657434.5 is noon on the
    // first day, 1 January 100, and is inside, while -657435.5 belongs to the day before.
    for (double time : {2958466.0, 1e15, -657435.5, -1e300, COleDateTime::kMaxDate, -657434.5, 0.0}) {
        std::string bytes = PriceBarRecord::ToBytes(original);
        std::memcpy(bytes.data(), &time, 8);
        PriceBar bar;
        // The lower limit only has to fall between the two test values -657434.5 and -657435.5.
        const bool inside = time >= -657434.99 && time <= COleDateTime::kMaxDate;
        EXPECT_EQ(PriceBarRecord::Read(reinterpret_cast<const std::uint8_t*>(bytes.data()), 60, 10, bar), inside)
            << time;
        EXPECT_EQ(COleDateTime::InRange(time), inside) << time;
    }
}

TEST(PriceBar, InvalidDateIsWrittenToTheErrorLog)
{
    qrn::test::TempDir logs;
    const std::string path = logs.File("logerror.txt");
    ASSERT_TRUE(LogStreams::Instance().Open(LogLevel::Error, path));
    PriceBar bar;
    // Both setters are refused, and each must leave its own line in the log. The numbers are
    // logged without leading zeros, as "2005-13-1 0:0:0".
    bar.SetDate(2005, 13, 1).SetDateFromText("no date");
    // Closed before the file is read, so no text is left waiting in the stream's buffer.
    LogStreams::Instance().Close(LogLevel::Error);
    const std::string text = qrn::test::ReadFileBytes(path);
    EXPECT_NE(text.find("invalid date [ 2005-13-1 0:0:0 ]"), std::string::npos) << text;
    EXPECT_NE(text.find("no date in text [ no date ]"), std::string::npos) << text;
}
