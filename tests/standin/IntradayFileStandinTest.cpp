// The web stand-in's intraday data files: "/qrnkv/<PAIR>.bin" holds the
// pair's one-minute bars of the last days after the file's magic, as 52-byte
// little-endian bar records; a symbol that is no forex pair has no file.
#include "standin/WebStandin.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using standin::Stamp;

// Stamp counts days from 1899-12-30; this is 1970-01-01 on that count.
constexpr std::int64_t kDay1970 = 25569;
// The 21 magic bytes and a zero byte come first; records start at 24, and the two bytes between go
// unchecked.
constexpr std::size_t kHeader = 24;
constexpr std::size_t kRecord = 52;

// Copies the bytes because fields are not aligned: the first record's open lies at 24 + 12 = 36,
// no multiple of 8. The value is read in host byte order, and the caller keeps offset plus size
// within the string.
template <typename T>
T At(const std::string& bytes, std::size_t offset)
{
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

TEST(IntradayFileStandinTest, APairsFileHoldsItsMinutesAfterTheMagic)
{
    auto market = std::make_shared<standin::SampleMarket>(qrn::test::DataPath("."));
    // A Wednesday noon (UTC): the file reaches back over whole weekdays.
    const Stamp now = Stamp::Of(2026, 12, 9, 12, 0);
    standin::WebStandin::Config config;
    // Shifts the Stamp's seconds to the Unix epoch, so the server's clock stands still at `now`.
    config.unixNow = [now] { return now.Seconds() - kDay1970 * 86400; };
    standin::WebStandin web(config, market);

    const std::optional<std::string> file = web.IntradayFileAnswer("EURUSD");
    ASSERT_TRUE(file.has_value());
    const std::string magic("\x92VMR\r\nKDSDataRecord\x1A\n", 21);
    ASSERT_GE(file->size(), kHeader);
    EXPECT_EQ(file->substr(0, 21), magic);
    EXPECT_EQ((*file)[21], '\0');
    ASSERT_EQ((file->size() - kHeader) % kRecord, 0u);

    // The expected bars come from the same market object the server uses, from midnight
    // kIntradayFileDays back up to `now`, so prices can be compared exactly.
    const std::vector<standin::Bar> minutes = market->ForexMinutes(
        "EURUSD", Stamp{now.day - standin::WebStandin::kIntradayFileDays, 0}, now);
    ASSERT_GT(minutes.size(), 1000u);
    ASSERT_EQ((file->size() - kHeader) / kRecord, minutes.size());
    // First, middle and last records suffice to show a drift in record size or order. The size
    // check above keeps the last index from wrapping below zero.
    for (std::size_t i : {std::size_t{0}, minutes.size() / 2, minutes.size() - 1}) {
        const std::size_t at = kHeader + i * kRecord;
        int year = 0, month = 0, day = 0;
        minutes[i].time.Civil(year, month, day);
        EXPECT_EQ(At<std::int16_t>(*file, at), year);
        EXPECT_EQ(At<std::int16_t>(*file, at + 2), month);
        EXPECT_EQ(At<std::int16_t>(*file, at + 4), day);
        EXPECT_EQ(At<std::int16_t>(*file, at + 6), minutes[i].time.Hour());
        EXPECT_EQ(At<std::int16_t>(*file, at + 8), minutes[i].time.Minute());
        EXPECT_EQ(At<double>(*file, at + 12), minutes[i].open);
        EXPECT_EQ(At<double>(*file, at + 20), minutes[i].high);
        EXPECT_EQ(At<double>(*file, at + 28), minutes[i].low);
        EXPECT_EQ(At<double>(*file, at + 36), minutes[i].close);
        EXPECT_EQ(At<std::int32_t>(*file, at + 44), minutes[i].volume);
    }
    const Stamp last = minutes.back().time;
    EXPECT_LE(last.Seconds(), now.Seconds()) << "no minute after the stand-in's clock";

    // A stock and an unknown symbol both give no value, rather than a file with no records.
    for (const char* none : {"IBM", "NOPE"})
        EXPECT_FALSE(web.IntradayFileAnswer(none).has_value()) << none;
}

} // namespace
