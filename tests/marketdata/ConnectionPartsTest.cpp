// The small parts of the data-server connection, each on its own: the record
// checks and the stream check, the stall and silence checks, the reconnect delays, the server
// clock and the hand-over to the response worker.
#include "marketdata/KDSResponse.h"
#include "marketdata/connection/KDSRecordCheck.h"
#include "marketdata/connection/KDSReconnectPolicy.h"
#include "marketdata/connection/KDSResponseQueue.h"
#include "marketdata/connection/KDSServerClock.h"
#include "marketdata/connection/KDSStreamCheck.h"
#include "marketdata/connection/KDSWatchdog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>

namespace {

using namespace std::chrono_literals;

// ---- Record checks ------------------------------------------------------------------------------

KDSDataRecord Bar(int month = 1, int day = 3)
{
    // Each part of the bar is filled with a plausible value, so when a test spoils one field, that
    // field alone explains the verdict.
    KDSDataRecord bar;
    bar.year = 2026;
    bar.month = static_cast<std::int16_t>(month);
    bar.day = static_cast<std::int16_t>(day);
    bar.hour = 9;
    bar.minute = 30;
    bar.open = 100.5;
    bar.high = 101.25;
    bar.low = 99.75;
    bar.close = 100.0;
    bar.volume = 12000;
    bar.splitFactor = 10000;
    return bar;
}

// Sets only the type, the error and the symbol. The builders below start from it and add the
// payload that their type calls for; tests that need just a header use it as it is.
KDSResponse Record(std::int32_t type, std::int32_t error = 0, const std::string& symbol = "EURUSD")
{
    KDSResponse r;
    r.SetType(type);
    r.SetError(error);
    r.SetSymbol(symbol);
    return r;
}

// The same count goes in twice, as the bars held and as the total, and the flag says that no more
// follow. A count of 0 gives an empty vector, whose data() may be null, so SetHistory is then
// handed nothing to read.
KDSResponse HistoryOf(int count)
{
    KDSResponse r = Record(KDSRequest::DAILYHISTORY_FX);
    std::vector<KDSDataRecord> bars(static_cast<std::size_t>(count), Bar());
    r.SetHistory(count, bars.data(), count, false);
    return r;
}

// Three bars make the indices 0 to 2 valid for BarField, and make a total of 2 fall below the
// count.
KDSResponse History()
{
    return HistoryOf(3);
}

// The time parts are year, month, day, hour, minute and second, stored as 16-bit values. The month
// therefore lies 2 bytes after kServerTimeAt, which is where the "logon month 0" case writes.
KDSResponse Logon()
{
    KDSResponse r = Record(KDSRequest::LOGON, 0, "");
    const int parts[6] = {2026, 3, 4, 10, 0, 17};
    r.SetServerTime(parts);
    return r;
}

KDSResponse Watch()
{
    KDSResponse r = Record(KDSRequest::WATCH);
    KDSDataRecord bar = Bar();
    bar.year = bar.month = bar.day = 0;  // a watch bar has no date
    r.SetWatchRecord(bar);
    return r;
}

// The four prices are equal, so no case depends on how they compare. The date is three single
// bytes with the month in the middle, and "quote month 13" overwrites that one at kQuoteFxDateAt +
// 1.
KDSResponse Quote()
{
    KDSResponse r = Record(KDSRequest::QUOTE_FX);
    for (std::size_t at : {KDSResponse::kQuoteOpenAt, KDSResponse::kQuoteHighAt, KDSResponse::kQuoteLowAt,
                           KDSResponse::kQuoteLastAt})
        r.Put(at, 1.0853);
    r.Put<std::int16_t>(KDSResponse::kQuoteMultiplierAt, 100);
    r.Put<std::int16_t>(KDSResponse::kQuoteHourAt, 15);
    r.Put<std::int16_t>(KDSResponse::kQuoteMinuteAt, 59);
    r.Put<std::int8_t>(KDSResponse::kQuoteFxDateAt, 26);
    r.Put<std::int8_t>(KDSResponse::kQuoteFxDateAt + 1, 3);
    r.Put<std::int8_t>(KDSResponse::kQuoteFxDateAt + 2, 4);
    return r;
}

// The name has blanks around it and a byte above 0x7F on purpose: neither may make the record
// faulty, while a control character such as 0x02 does. The start date is three 16-bit values with
// the month at +2; 0 there still passes and 13 does not.
KDSResponse Spec()
{
    KDSResponse r = Record(KDSRequest::SYMBOLSPEC, 0, "IBM");
    r.PutText(KDSResponse::kSpecNameAt, KDSResponse::kSpecNameWidth, "  Nestl\xe9 S.A.  ");
    r.PutRawText(KDSResponse::kSpecCusipAt, KDSResponse::kSpecCusipWidth, "459200101");
    r.Put<std::int16_t>(KDSResponse::kSpecStartDateAt, 62);
    r.Put<std::int16_t>(KDSResponse::kSpecStartDateAt + 2, 1);
    r.Put<std::int16_t>(KDSResponse::kSpecStartDateAt + 4, 2);
    // 255 has to pass although 70 in the same byte is graded faulty below, so a plain upper bound
    // on the market code would not do.
    r.Put<std::uint8_t>(KDSResponse::kSpecMarketCodeAt, 255);
    r.Put<std::int32_t>(KDSResponse::kSpecDataVersionAt, 3);
    return r;
}

// The count must agree with the entries set after it: two entries at the indices 0 and 1. The flag
// is 1, so the sound case also covers a look-up with more to follow.
KDSResponse Lookup()
{
    KDSResponse r = Record(KDSRequest::LOOKUP, 0, "ibm");
    r.Put<std::int32_t>(KDSResponse::kLookupCountAt, 2);
    r.SetLookupEntry(0, "IBM INTERNATIONAL BUSINESS MACHINES (N)");
    r.SetLookupEntry(1, "IBMX IBM EXTRA (T)");
    r.Put<std::uint8_t>(KDSResponse::kLookupMoreAt, 1);
    return r;
}

KDSResponse Statistics()
{
    KDSResponse r = Record(KDSRequest::HALVIX_AVERAGES, 0, "");
    const std::uint16_t t[6] = {2026, 3, 4, 16, 5, 0};
    // Each part takes two bytes, so i = 1, the month, lands at kHalvixTimeAt + 2. The "statistics
    // month 40" case spoils exactly that value.
    for (int i = 0; i < 6; ++i)
        r.Put<std::uint16_t>(KDSResponse::kHalvixTimeAt + 2 * static_cast<std::size_t>(i), t[i]);
    return r;
}

// Turns a builder into one that overwrites a single value at a byte offset. T decides how many
// bytes are written, so callers name it to match the field: With<std::int16_t>(Logon,
// kServerTimeAt + 2, 0) clears the month and leaves the day alone, whereas a bare 0 would be
// deduced as int and be too wide.
template <typename T>
std::function<KDSResponse()> With(std::function<KDSResponse()> make, std::size_t at, T value)
{
    // The captures are copies because the returned function outlives this call. Each run builds a
    // new record, so no table case can see another's damage.
    return [make, at, value] {
        KDSResponse r = make();
        r.Put(at, value);
        return r;
    };
}

// Byte offset of a field of bar number index, counted from 0. Within a bar the tests use year at
// 0, month at 2, day at 4, hour at 6, minute at 8, the four prices from 12 to 36 in steps of 8,
// and volume at 44. BarField(1, 44) is thus one whole bar plus 44 bytes past kHistoryRecordsAt.
std::size_t BarField(int index, std::size_t field)
{
    return KDSResponse::kHistoryRecordsAt + static_cast<std::size_t>(index) * KDSDataRecord::kSize + field;
}

using Grade = KDSRecordCheck::Grade;

TEST(KDSRecordCheckTest, SoundRecordsOfEveryTypePass)
{
    // Several cases look odd and must still pass, because judging a record is separate from acting
    // on it. An error answer may carry a history count of 9999, although 22 without an error puts
    // the stream out of step, and an error code does not have to be a known one.
    const std::pair<const char*, std::function<KDSResponse()>> sound[] = {
        {"logon", Logon},
        {"logoff", [] { return Record(KDSRequest::LOGOFF, 0, ""); }},
        {"watch", Watch},
        {"history", History},
        {"empty history", [] { return HistoryOf(0); }},
        {"intraday bar of 31 February (the dispatch skips it)", With<std::int16_t>(History, BarField(0, 4), 31)},
        {"details", Spec},
        {"details with start month 0 (the dispatch treats them as not found)",
         With<std::int16_t>(Spec, KDSResponse::kSpecStartDateAt + 2, 0)},
        {"look-up", Lookup},
        {"quote", Quote},
        {"statistics", Statistics},
        {"user info", [] { return Record(KDSRequest::USERINFO, 0, ""); }},
        {"an error answer's payload is not read", With<std::int32_t>([] { return Record(3, 404); },
                                                                     KDSResponse::kHistoryCountAt, 9999)},
        {"an error code without a text of its own", [] { return Record(KDSRequest::QUOTE, 8); }},
        {"error 1000", [] { return Record(KDSRequest::DAILYHISTORY_FX, 1000); }},
        {"error -1", [] { return Record(KDSRequest::LOGOFF, -1, ""); }},
        {"a symbol filling its field without a NUL",
         [] {
             // Raw text is written here so that the 16 letters can take up the whole field with no
             // closing NUL. The check has to stop at the field's width and not search for a
             // terminator.
             KDSResponse r = Record(KDSRequest::LOGOFF, 0, "");
             r.PutRawText(KDSResponse::kSymbolAt, KDSResponse::kSymbolWidth, "ABCDEFGHIJKLMNOP");
             return r;
         }},
    };
    for (const auto& [name, make] : sound) {
        // Sound means all three at once: the grade, an empty problem text and no bad bars. The
        // grade alone would not show a bad bar, since such a record is still graded sound.
        const KDSRecordCheck::Verdict verdict = KDSRecordCheck::Judge(make());
        EXPECT_EQ(verdict.grade, Grade::Sound) << name;
        EXPECT_EQ(verdict.problem, "") << name;
        EXPECT_TRUE(verdict.badBars.empty()) << name;
    }
    // Code 1000, accepted in the table above, has no text of its own and gets the general one,
    // trailing blank included.
    EXPECT_STREQ(KDSErrorText(1000), "(Error: Unknown) ");
}

// Counts and flags that no record can hold: the stream is read out of step.
// A record wrong on its own (its type, its symbol, its payload) is faulty: it
// is discarded and the stream goes on.
TEST(KDSRecordCheckTest, RecordsThatCannotBeWhatTheySayAreGraded)
{
    // Each case spoils one thing in an otherwise sound record. Some values are picked to catch a
    // careless check: 65539 is 65536 + 3, so a type cut down to 16 bits would read as 3, and the
    // byte 0x40 at symbol offset 12 lies well past the NUL that follows the six letters of EURUSD.
    const struct {
        const char* name;
        std::function<KDSResponse()> make;
        Grade grade;
    } broken[] = {
        {"no marker", With<std::int16_t>(Logon, KDSResponse::kMarkerAt, 0), Grade::OutOfStep},
        {"history count 22", With<std::int32_t>(History, KDSResponse::kHistoryCountAt, 22), Grade::OutOfStep},
        {"history count -1", With<std::int32_t>(History, KDSResponse::kHistoryCountAt, -1), Grade::OutOfStep},
        {"history total below its count", With<std::int32_t>(History, KDSResponse::kHistoryTotalAt, 2),
         Grade::OutOfStep},
        {"more-follows 2", With<std::uint8_t>(History, KDSResponse::kHistoryMoreAt, 2), Grade::OutOfStep},
        {"look-up count 11", With<std::int32_t>(Lookup, KDSResponse::kLookupCountAt, 11), Grade::OutOfStep},
        {"look-up more-follows 3", With<std::uint8_t>(Lookup, KDSResponse::kLookupMoreAt, 3), Grade::OutOfStep},
        {"type 4", [] { return Record(4); }, Grade::Faulty},
        {"type 16", [] { return Record(16); }, Grade::Faulty},
        {"type 65539", [] { return Record(65539); }, Grade::Faulty},
        {"a control character in the symbol", [] { return Record(KDSRequest::QUOTE, 0, "EUR\x01USD"); },
         Grade::Faulty},
        {"bytes after the symbol's NUL", With<std::uint8_t>(Watch, KDSResponse::kSymbolAt + 12, 0x40), Grade::Faulty},
        {"watch hour 99", With<std::int16_t>(Watch, KDSResponse::kWatchRecordAt + 6, 99), Grade::Faulty},
        {"logon month 0", With<std::int16_t>(Logon, KDSResponse::kServerTimeAt + 2, 0), Grade::Faulty},
        {"logon year 0", With<std::int16_t>(Logon, KDSResponse::kServerTimeAt, 0), Grade::Faulty},
        {"details market 70", With<std::uint8_t>(Spec, KDSResponse::kSpecMarketCodeAt, 70), Grade::Faulty},
        {"details name with a control character", With<std::uint8_t>(Spec, KDSResponse::kSpecNameAt + 3, 0x02),
         Grade::Faulty},
        {"details start month 13", With<std::int16_t>(Spec, KDSResponse::kSpecStartDateAt + 2, 13), Grade::Faulty},
        {"details shares below 0", With<std::int32_t>(Spec, KDSResponse::kSpecSharesOutstandingAt, -7),
         Grade::Faulty},
        {"look-up entry with a control character",
         With<std::uint8_t>(Lookup, KDSResponse::kLookupEntriesAt + 1 + 4, 0x1F), Grade::Faulty},
        {"quote price infinite", With<double>(Quote, KDSResponse::kQuoteLastAt, INFINITY), Grade::Faulty},
        {"quote hour 25", With<std::int16_t>(Quote, KDSResponse::kQuoteHourAt, 25), Grade::Faulty},
        {"quote month 13", With<std::int8_t>(Quote, KDSResponse::kQuoteFxDateAt + 1, 13), Grade::Faulty},
        {"quote multiplier below 0", With<std::int16_t>(Quote, KDSResponse::kQuoteMultiplierAt, -100),
         Grade::Faulty},
        {"statistics month 40", With<std::uint16_t>(Statistics, KDSResponse::kHalvixTimeAt + 2, 40), Grade::Faulty},
    };
    for (const auto& k : broken) {
        const KDSRecordCheck::Verdict verdict = KDSRecordCheck::Judge(k.make());
        EXPECT_EQ(verdict.grade, k.grade) << k.name;
        EXPECT_NE(verdict.problem, "") << k.name;
        // Problem is given a second, freshly built record and must return the same text as Judge,
        // so the two entry points cannot drift apart.
        EXPECT_EQ(KDSRecordCheck::Problem(k.make()), verdict.problem) << k.name;
    }
    // The marker case in the table uses 0; this one uses 2, so testing the marker for "not zero"
    // would not be enough.
    EXPECT_EQ(KDSRecordCheck::Problem(With<std::int16_t>(Logon, KDSResponse::kMarkerAt, 2)()),
              "does not start with its marker");
    // Type 4 and the bad symbol are both graded faulty, and unknownType is what tells them apart.
    // The stream check treats the two differently: records of an unknown type stay out of its
    // count of faulty ones.
    EXPECT_TRUE(KDSRecordCheck::Judge(Record(4)).unknownType);
    EXPECT_FALSE(KDSRecordCheck::Judge(Record(KDSRequest::QUOTE, 0, "EUR\x01USD")).unknownType);
}

// A bar that cannot be leaves its record sound: the bar is named, and the
// record without it keeps the others in order with its total and flag.
TEST(KDSRecordCheckTest, BarsThatCannotBeAreNamedOneByOne)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* name;
        // An offset within one bar; the loop turns it into an offset within the record with
        // BarField before it calls put.
        std::size_t at;
        // A function and not a value, because the cases write different widths and "price 0"
        // writes four fields.
        std::function<void(KDSResponse&, std::size_t)> put;
    } bad[] = {
        {"month 13", 2, [](KDSResponse& r, std::size_t at) { r.Put<std::int16_t>(at, 13); }},
        {"day 0", 4, [](KDSResponse& r, std::size_t at) { r.Put<std::int16_t>(at, 0); }},
        {"year 16", 0, [](KDSResponse& r, std::size_t at) { r.Put<std::int16_t>(at, 16); }},
        {"hour 24", 6, [](KDSResponse& r, std::size_t at) { r.Put<std::int16_t>(at, 24); }},
        {"minute 60", 8, [](KDSResponse& r, std::size_t at) { r.Put<std::int16_t>(at, 60); }},
        {"price NaN", 12, [nan](KDSResponse& r, std::size_t at) { r.Put<double>(at, nan); }},
        {"price below 0", 20, [](KDSResponse& r, std::size_t at) { r.Put<double>(at, -1.0); }},
        {"price 0", 12,
         [](KDSResponse& r, std::size_t at) {
             // All four prices, at 12, 20, 28 and 36, become 0 together. The bar then agrees with
             // itself, and only the zeros can be the reason to refuse it.
             for (std::size_t price = 0; price < 4; ++price)
                 r.Put<double>(at + 8 * price, 0.0);
         }},
        {"close 0", 36, [](KDSResponse& r, std::size_t at) { r.Put<double>(at, 0.0); }},
        {"price a denormal", 28, [](KDSResponse& r, std::size_t at) { r.Put<double>(at, 1e-310); }},
        {"price 1e30", 36, [](KDSResponse& r, std::size_t at) { r.Put<double>(at, 1e30); }},
        {"volume below 0", 44, [](KDSResponse& r, std::size_t at) { r.Put<std::int32_t>(at, -5); }},
    };
    for (const auto& k : bad) {
        // Bars 1 and 3 of five are spoilt, which leaves good bars before, between and after them.
        // An error in the order or in the index after a removal would show.
        KDSResponse r = HistoryOf(5);
        // A total of 40 and a set flag cannot be worked out from five bars, so WithoutBars passes
        // only if it carries both over unchanged.
        r.Put<std::int32_t>(KDSResponse::kHistoryTotalAt, 40);
        r.Put<std::uint8_t>(KDSResponse::kHistoryMoreAt, 1);
        for (int i = 0; i < 5; ++i)
            r.Put<std::int32_t>(BarField(i, 44), 100 + i);  // each bar's mark
        // The spoiling has to come after the marks. "volume below 0" writes to the same offset,
        // 44, and marks set later would repair its bars.
        k.put(r, BarField(1, k.at));
        k.put(r, BarField(3, k.at));
        const KDSRecordCheck::Verdict verdict = KDSRecordCheck::Judge(r);
        // The grade speaks for the record and badBars for its bars: bad bars alone never make the
        // stream check discard a record.
        EXPECT_EQ(verdict.grade, Grade::Sound) << k.name;
        EXPECT_EQ(verdict.badBars, (std::vector<int>{1, 3})) << k.name;
        EXPECT_NE(verdict.badBarProblem.find("bar 1"), std::string::npos) << k.name << ": " << verdict.badBarProblem;

        const KDSResponse kept = KDSRecordCheck::WithoutBars(r, verdict.badBars);
        // Stops the case here if the count is wrong, since the lines below read the bars 0 to 2.
        ASSERT_EQ(kept.GetHistoryCount(), 3) << k.name;
        EXPECT_EQ(kept.GetHistoryTotal(), 40);
        EXPECT_TRUE(kept.GetHistoryMore());
        EXPECT_EQ(kept.GetSymbol(), "EURUSD");
        // The marks were 100 to 104. With bars 1 and 3 gone, 100, 102 and 104 must follow each
        // other in that order.
        EXPECT_EQ(kept.GetHistoryRecord(0).volume, 100);
        EXPECT_EQ(kept.GetHistoryRecord(1).volume, 102);
        EXPECT_EQ(kept.GetHistoryRecord(2).volume, 104);
        // Judging the result again shows that the bad bars are really gone and that the ones moved
        // up are still whole.
        EXPECT_EQ(KDSRecordCheck::Judge(kept).badBars.size(), 0u);
    }
}

// ---- The stream check ----------------------------------------------------------------------------

// One faulty record is discarded and the stream goes on; a sound record ends
// the run; kFaultyRun faulty records in a row, or one out of step, drop it. A
// record of an unknown type is discarded and neither counts in the run nor
// ends it.
TEST(KDSStreamCheckTest, OneFaultyRecordIsDiscardedARunOfThemDropsTheStream)
{
    using Action = KDSStreamCheck::Action;
    // The cases below hold pointers to these four records, so they have to live until the loop is
    // done.
    const KDSResponse sound = History();
    const KDSResponse faulty = Record(KDSRequest::QUOTE, 0, "EUR\x01USD");
    const KDSResponse unknown = Record(4);
    const KDSResponse outOfStep = With<std::int32_t>(History, KDSResponse::kHistoryCountAt, 22)();
    // The cases turn on what counts as a run. Four faulty records broken by a sound one never
    // reach three in a row, so nothing is dropped. With faulty, unknown, faulty, unknown, faulty,
    // the unknown ones are skipped in the count and the fifth record is the third faulty one,
    // which drops the stream.
    const struct {
        const char* name;
        std::vector<const KDSResponse*> records;
        std::vector<Action> actions;
    } cases[] = {
        {"one faulty among sound", {&sound, &faulty, &sound}, {Action::Use, Action::Discard, Action::Use}},
        {"faulty runs broken by sound records",
         {&faulty, &faulty, &sound, &faulty, &faulty, &sound},
         {Action::Discard, Action::Discard, Action::Use, Action::Discard, Action::Discard, Action::Use}},
        {"a run of faulty records", {&sound, &faulty, &faulty, &faulty}, {Action::Use, Action::Discard,
                                                                          Action::Discard, Action::Drop}},
        {"out of step at once", {&sound, &outOfStep}, {Action::Use, Action::Drop}},
        {"unknown types in a row",
         {&unknown, &unknown, &unknown, &unknown, &unknown, &sound},
         {Action::Discard, Action::Discard, Action::Discard, Action::Discard, Action::Discard, Action::Use}},
        {"unknown types within a run of faulty records",
         {&faulty, &unknown, &faulty, &unknown, &faulty},
         {Action::Discard, Action::Discard, Action::Discard, Action::Discard, Action::Drop}},
    };
    // The expected actions are written out for a run of three. Another limit stops the build here
    // and does not surface as puzzling failures in the table.
    static_assert(KDSStreamCheck::kFaultyRun == 3);
    for (const auto& k : cases) {
        // The run is counted inside the check, so each case needs a new one; a shared check would
        // carry faulty records over from the case before.
        KDSStreamCheck check;
        for (std::size_t i = 0; i < k.records.size(); ++i)
            EXPECT_EQ(check.Next(*k.records[i]), k.actions[i]) << k.name << ", record " << i;
    }
}

// Next decides and Usable then hands out the record to work with, so Usable is read after Next has
// answered Use.
TEST(KDSStreamCheckTest, ASoundRecordIsUsedWithoutItsBadBars)
{
    KDSStreamCheck check;
    const KDSResponse sound = History();
    ASSERT_EQ(check.Next(sound), KDSStreamCheck::Action::Use);
    // The addresses are compared: for a record without bad bars, Usable refers to the caller's own
    // object, which must therefore outlive its use.
    EXPECT_EQ(&check.Usable(), &sound) << "a sound record is not copied";
    // Month 13 goes into bar 2, the last of three, so two bars remain and index 1 is the last good
    // one, with month 1.
    const KDSResponse withBadBar = With<std::int16_t>(History, BarField(2, 2), 13)();
    ASSERT_EQ(check.Next(withBadBar), KDSStreamCheck::Action::Use);
    EXPECT_EQ(check.Usable().GetHistoryCount(), 2);
    EXPECT_EQ(check.Usable().GetHistoryRecord(1).month, 1);
}

// ---- The watchdog --------------------------------------------------------------------------------

using TimePoint = KDSWatchdog::TimePoint;

// A started watchdog whose time is passed in by the tests. Nothing sleeps, so 510 s of silence
// costs no waiting and each deadline can be checked exactly.
struct WatchdogRig {
    WatchdogRig()
    {
        KDSWatchdog::Limits limits;
        limits.stall = 30s;
        limits.idle = 510s;
        dog.SetLimits(limits);
        dog.Start(t0);
    }
    TimePoint At(std::chrono::milliseconds since) const { return t0 + since; }
    KDSWatchdog dog;
    // Initialised before the constructor body runs, which is what lets the body pass it to Start.
    TimePoint t0 = TimePoint(std::chrono::hours(5));
};

TEST(KDSWatchdogTest, AHalfRecordOrAnOwedAnswerStallsAfterTheStallTime)
{
    WatchdogRig r;
    EXPECT_EQ(r.dog.NextCheck(), TimePoint::max()) << "nothing owed, nothing held, not probing";
    // The second argument is the number of bytes held of an unfinished record, the third whether a
    // record was completed. The wait runs from the first bytes: 1 s + 30 s = 31 s.
    r.dog.OnBytes(r.At(1s), 600, false);
    EXPECT_EQ(r.dog.NextCheck(), r.At(31s));
    r.dog.OnBytes(r.At(20s), 900, false);  // more of the same record: its clock keeps running
    EXPECT_EQ(r.dog.Check(r.At(30s)), KDSWatchdog::Verdict::None);
    // The limit itself counts as stalled: 30 s is still quiet and 31 s is not.
    EXPECT_EQ(r.dog.Check(r.At(31s)), KDSWatchdog::Verdict::StalledInRecord);
    // Completing a record restarts the wait for the 100 bytes that are left over, so the next
    // deadline is 32 s + 30 s = 62 s. With 0 bytes left, as in the next call, there is no
    // deadline.
    r.dog.OnBytes(r.At(32s), 100, true);  // a record finished and another begun
    EXPECT_EQ(r.dog.NextCheck(), r.At(62s));
    r.dog.OnBytes(r.At(33s), 0, true);
    EXPECT_EQ(r.dog.NextCheck(), TimePoint::max());

    r.dog.OnAnswerOwed(r.At(40s));
    r.dog.OnAnswerOwed(r.At(50s));  // the first owed answer counts
    EXPECT_EQ(r.dog.NextCheck(), r.At(70s));
    EXPECT_EQ(r.dog.Check(r.At(70s)), KDSWatchdog::Verdict::StalledOwing);
    // A whole record settles the owed answer, so its deadline goes away.
    r.dog.OnRecord();
    EXPECT_EQ(r.dog.NextCheck(), TimePoint::max());
}

// An owed answer of which part of a record came by the stall time: the
// server sends too slowly (or stopped in the record), not "nothing".
TEST(KDSWatchdogTest, AnOwedAnswerBegunAndNotFinishedIsARecordStalled)
{
    WatchdogRig r;
    r.dog.OnAnswerOwed(r.At(0s));
    // Bytes trickle in every two seconds, from 1 held at 2 s to 14 at 28 s, without completing a
    // record. The record's own wait would end at 32 s, but the answer owed since 0 s is due at 30
    // s. The earlier time decides when to check, and the bytes held decide the verdict.
    for (int second = 2; second <= 28; second += 2)
        r.dog.OnBytes(r.At(std::chrono::seconds(second)), static_cast<std::size_t>(second / 2), false);
    EXPECT_EQ(r.dog.NextCheck(), r.At(30s));
    EXPECT_EQ(r.dog.Check(r.At(29s)), KDSWatchdog::Verdict::None);
    EXPECT_EQ(r.dog.Check(r.At(30s)), KDSWatchdog::Verdict::StalledInRecord);
}

TEST(KDSWatchdogTest, SilenceWhileLoggedOnIsProbedOnceAtTheIdleLimit)
{
    WatchdogRig r;
    // Silence counts only while probing is on; without it, NextCheck would have no deadline here.
    r.dog.SetProbing(true);
    // Nothing is held after these bytes, so only the idle limit runs: 10 s + 510 s = 520 s.
    r.dog.OnBytes(r.At(10s), 0, true);
    EXPECT_EQ(r.dog.NextCheck(), r.At(520s));
    EXPECT_EQ(r.dog.Check(r.At(519s)), KDSWatchdog::Verdict::None);
    EXPECT_EQ(r.dog.Check(r.At(520s)), KDSWatchdog::Verdict::Probe);
    EXPECT_EQ(r.dog.Check(r.At(521s)), KDSWatchdog::Verdict::None) << "one probe per silence";
    // The verdict Probe only asks for a probe. The caller reports the answer it now expects, and
    // from then on the stall time applies: 520 s + 30 s = 550 s.
    r.dog.OnAnswerOwed(r.At(520s));
    EXPECT_EQ(r.dog.Check(r.At(550s)), KDSWatchdog::Verdict::StalledOwing);
}

TEST(KDSWatchdogTest, NothingCountsWhileReadingIsPausedAndTheWaitsRestartAfter)
{
    WatchdogRig r;
    r.dog.SetProbing(true);
    // Three waits are running before the pause: half a record, an owed answer and the idle limit.
    // All would be over by 600 s, so a None at that time shows that the pause holds back each of
    // them.
    r.dog.OnBytes(r.At(0s), 500, false);
    r.dog.OnAnswerOwed(r.At(0s));
    r.dog.Pause(true, r.At(1s));
    EXPECT_EQ(r.dog.NextCheck(), TimePoint::max());
    EXPECT_EQ(r.dog.Check(r.At(600s)), KDSWatchdog::Verdict::None);
    // The waits begin afresh when reading resumes, with the second used before the pause
    // forgotten: 600 s + 30 s = 630 s, not 629 s.
    r.dog.Pause(false, r.At(600s));
    EXPECT_EQ(r.dog.NextCheck(), r.At(630s));
    EXPECT_EQ(r.dog.Check(r.At(629s)), KDSWatchdog::Verdict::None);
    // The record and the owed answer fall due together, and the record held in part takes
    // precedence in the verdict.
    EXPECT_EQ(r.dog.Check(r.At(630s)), KDSWatchdog::Verdict::StalledInRecord);
}

// ---- Reconnect delays ---------------------------------------------------------------------------

KDSReconnectPolicy::Limits Limits(int attempts = 100)
{
    // Short limits that give the ceilings 1000, 2000, 4000 and then 8000 ms. The default of 100
    // attempts is more than a series using it draws here, so only the tests that pass their own
    // number run out.
    KDSReconnectPolicy::Limits limits;
    limits.first = 1000ms;
    limits.longest = 8000ms;
    limits.attempts = attempts;
    return limits;
}

TEST(KDSReconnectPolicyTest, DelaysAreDrawnUpToACeilingThatDoublesToTheLongest)
{
    KDSReconnectPolicy policy(7);
    policy.SetLimits(Limits());
    policy.OnLost(false);
    const std::chrono::milliseconds ceilings[] = {1000ms, 2000ms, 4000ms, 8000ms, 8000ms, 8000ms};
    for (std::chrono::milliseconds ceiling : ceilings) {
        // The ceiling is read before the draw because NextDelay moves it on to the next step.
        EXPECT_EQ(policy.Ceiling(), ceiling);
        const auto delay = policy.NextDelay();
        ASSERT_TRUE(delay.has_value());
        EXPECT_GE(delay->count(), 0);
        EXPECT_LE(*delay, ceiling);
    }
}

TEST(KDSReconnectPolicyTest, TheDelaysOfOneAttemptFillItsWholeWindow)
{
    // Full jitter: the first attempt of many series falls anywhere in [0, first].
    KDSReconnectPolicy policy(11);
    policy.SetLimits(Limits());
    int low = 0, high = 0;
    for (int i = 0; i < 1000; ++i) {
        // Forget ends the series, so the OnLost after it opens a new one at the first ceiling.
        // Without it the ceilings would climb to 8000 ms and the attempts would run out.
        policy.Forget();
        policy.OnLost(false);
        const auto delay = policy.NextDelay();
        ASSERT_TRUE(delay.has_value());
        // The two counters cover the lowest and the highest quarter of the window. An even draw
        // puts about 250 of 1000 delays in each, so asking for more than 150 leaves ample room,
        // and a delay bunched at either end or in the middle would fail.
        low += *delay < 250ms ? 1 : 0;
        high += *delay >= 750ms ? 1 : 0;
    }
    EXPECT_GT(low, 150);
    EXPECT_GT(high, 150);
}

TEST(KDSReconnectPolicyTest, ASeriesGivesUpAfterItsAttemptsAndAHealthyConnectionStartsAgain)
{
    KDSReconnectPolicy policy(3);
    policy.SetLimits(Limits(3));
    policy.OnLost(false);
    EXPECT_TRUE(policy.NextDelay());
    EXPECT_TRUE(policy.NextDelay());
    // Two delays have been drawn, so the ceiling stands at 4000 ms. A loss after a short
    // connection must not reset it, or a server that accepts and drops at once would be retried
    // without end.
    policy.OnLost(false);  // logged on again briefly and lost: the series goes on
    EXPECT_EQ(policy.Ceiling(), 4000ms);
    EXPECT_TRUE(policy.NextDelay());
    EXPECT_FALSE(policy.NextDelay()) << "three attempts, then give up";
    EXPECT_FALSE(policy.Active());

    policy.OnLost(false);
    EXPECT_EQ(policy.Ceiling(), 1000ms) << "a new series after giving up";
    EXPECT_TRUE(policy.NextDelay());
    // One delay of the new series is used up, so the ceiling would now be 2000 ms; the true, for a
    // connection that stayed up, puts it back to 1000 ms.
    policy.OnLost(true);
    EXPECT_EQ(policy.Ceiling(), 1000ms) << "a connection that stayed up starts from the first delay";

    KDSReconnectPolicy never(5);
    // 0 attempts means not to reconnect at all; it does not stand for "no limit".
    never.SetLimits(Limits(0));
    never.OnLost(false);
    EXPECT_FALSE(never.NextDelay());
}

TEST(KDSReconnectPolicyTest, ByDefaultASeriesGoesOnUntilItIsForgotten)
{
    KDSReconnectPolicy policy(9);
    // No limits are set here, so the defaults apply. The ceiling has to stay at 8000 ms through
    // 10000 doublings and not overflow.
    policy.OnLost(false);
    for (int attempt = 0; attempt < 10000; ++attempt)
        ASSERT_TRUE(policy.NextDelay()) << "attempt " << attempt;
    EXPECT_TRUE(policy.Active());
    EXPECT_EQ(policy.Ceiling(), 8000ms);
    policy.Forget();
    // Without a running series there is no delay to give; the next OnLost would have to open one.
    EXPECT_FALSE(policy.NextDelay());
}

TEST(KDSReconnectPolicyTest, ClientsDrawTheirOwnDelays)
{
    std::set<long long> firsts;
    for (int i = 0; i < 20; ++i) {
        KDSReconnectPolicy policy;  // seeded from the system
        policy.SetLimits(Limits());
        policy.OnLost(false);
        firsts.insert(policy.NextDelay()->count());
    }
    // Twenty draws out of about a thousand values may repeat now and then. More than ten different
    // ones is easily met by separate seeds and impossible with a shared one.
    EXPECT_GT(firsts.size(), 10u);
    KDSReconnectPolicy a(42), b(42);
    for (KDSReconnectPolicy* p : {&a, &b}) {
        p->SetLimits(Limits());
        p->OnLost(false);
    }
    EXPECT_EQ(a.NextDelay(), b.NextDelay()) << "a given seed repeats";
}

// ---- Server clock ---------------------------------------------------------------------------------

TEST(KDSServerClockTest, RestartAlignsToTheMinuteAndTicksAddMinutes)
{
    KDSServerClock clock(COleDateTime(2000, 1, 1, 0, 0, 0));
    clock.Set(COleDateTime(2026, 3, 4, 10, 7, 45));
    // From 10:07:45 the next full minute is 15 s away, which is the first wait returned. The clock
    // itself goes back to 10:07:00, so that the tick at the end of that wait shows 10:08:00.
    EXPECT_EQ(clock.Restart(60000ms), 15000ms);
    EXPECT_EQ(clock.Get().Format("%H:%M:%S"), "10:07:00");
    EXPECT_EQ(clock.Tick().Format("%H:%M:%S"), "10:08:00");
    // Minute 8 fits the interval of 8 minutes that KeepAliveEveryMinutes(false) gives below.
    EXPECT_TRUE(IsKeepAliveMinute(clock.Get().GetMinute(), false));
    // With no seconds left over the wait is one whole interval, here a short one of 20 ms.
    EXPECT_EQ(clock.Restart(20ms), 20ms) << "already on the minute";
    EXPECT_EQ(KeepAliveEveryMinutes(false), 8);
    EXPECT_EQ(KeepAliveEveryMinutes(true), 1);
}

// ---- The hand-over to the worker ------------------------------------------------------------------

TEST(KDSResponseQueueTest, TheReaderIsStoppedAtTheLimitAndToldToReadOnTheNextTake)
{
    // Push answers whether the reader should stop, and TakeAll whether a stopped reader must be
    // told to go on. With a limit of 3, the third Push is the first to say stop.
    KDSResponseQueue queue(3);
    std::vector<KDSResponse> batch;
    EXPECT_FALSE(queue.TakeAll(batch)) << "not stopped";
    EXPECT_FALSE(queue.Push(KDSResponse()));
    EXPECT_FALSE(queue.Push(KDSResponse()));
    EXPECT_TRUE(queue.Push(KDSResponse())) << "behind by the limit";
    // The limit does not refuse records: the fourth is queued too, so the batch below holds four
    // and nothing already read is lost.
    EXPECT_TRUE(queue.Push(KDSResponse())) << "records in hand are still taken";
    EXPECT_TRUE(queue.Wait(0ms));
    EXPECT_TRUE(queue.TakeAll(batch));
    EXPECT_EQ(batch.size(), 4u);
    EXPECT_EQ(queue.Depth(), 0u);
    // The peak outlasts the take, while the depth returns to 0.
    EXPECT_EQ(queue.PeakDepth(), 4u);
    // The order to read on is given once per stop, so a second take says nothing.
    EXPECT_FALSE(queue.TakeAll(batch));
    EXPECT_FALSE(queue.Wait(1ms));
    // Wake comes before the wait, so it has to be remembered until then. Wait still returns false,
    // because its result tells whether records are there and not why it ended.
    queue.Wake();
    EXPECT_FALSE(queue.Wait(10s)) << "a wake ends the wait at once";
}

} // namespace
