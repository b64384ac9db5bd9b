// The forex days of the stand-in data server, as the chart reads a daily
// record: a record of a date holds the session that opens on that date at
// 16:00 New York time and runs to 15:59 the next day. The week opens on
// Sunday at 21:00 UTC and closes with Thursday's session on Friday at 16:00
// New York time, so the records are dated Sunday to Thursday, the newest one
// the day whose session has opened by the served clock, and the minutes run
// from the week's open to its close.
#include "tests/standin/StandinFixture.h"

#include <atomic>
#include <cstdio>
#include <cstring>

namespace {

using qrn::test::KdsStandinFixture;
using qrn::test::RawClient;
using standin::Stamp;
using Bytes = std::vector<std::uint8_t>;
using qrn::test::Get;
using qrn::test::Put;

std::string Text(const Stamp& t)
{
    int y = 0, m = 0, d = 0;
    t.Civil(y, m, d);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", y, m, d, t.Hour(), t.Minute());
    return text;
}

const char* const kWeekDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

const char* WeekDayOf(const Stamp& t)
{
    return kWeekDays[((t.day + 6) % 7 + 7) % 7];  // day 0, 1899-12-30, was a Saturday
}

class KdsStandinForexDaysTest : public KdsStandinFixture {
protected:
    void SetUp() override
    {
        standin::KdsStandin::Config config;
        config.clock = [this] { return Stamp::FromSeconds(m_served.load()); };
        StartServer(config);
        m_client = std::make_unique<RawClient>(server->ForexPort());
        ASSERT_TRUE(m_client->Connected());
        m_client->Send(qrn::test::RawLogon("QRNKV-FX", standin::KdsStandin::kDemoUser,
                                           standin::KdsStandin::kDemoPassword));
        ASSERT_EQ(m_client->Receive().size(), 1127u);
    }

    void Serve(const Stamp& newYork) { m_served = newYork.Seconds(); }

    // The bars of a history answer (daily 13 or minutes 14) asked from `from`
    // (year, month, day, hour, minute), each as its six date fields.
    std::vector<Stamp> History(int type, const Stamp& from)
    {
        Bytes q = qrn::test::RawRequest(type, "EURUSD");
        int y = 0, m = 0, d = 0;
        from.Civil(y, m, d);
        const int fields[5] = {y, m, d, from.Hour(), from.Minute()};
        for (std::size_t i = 0; i < 5; ++i)
            Put<std::int16_t>(q, 22 + 2 * i, static_cast<std::int16_t>(fields[i]));
        m_client->Send(q);
        return qrn::test::HistoryAnswerStamps(*m_client, type);
    }

    std::atomic<std::int64_t> m_served{Stamp::Of(2026, 12, 15, 15, 0).Seconds()};
    std::unique_ptr<RawClient> m_client;
};

TEST_F(KdsStandinForexDaysTest, DailyRecordsAreDatedSundayToThursdayAndEndAtTheSessionOpenedByTheServedClock)
{
    const struct {
        const char* when;
        Stamp served;  // New York
        Stamp newest;
    } cases[] = {
        {"Tuesday 15:00: Monday's session runs", Stamp::Of(2026, 12, 15, 15, 0), Stamp::Of(2026, 12, 14)},
        {"Tuesday 16:00: Tuesday's has opened", Stamp::Of(2026, 12, 15, 16, 0), Stamp::Of(2026, 12, 15)},
        {"Friday noon: Thursday's runs to the week's close", Stamp::Of(2026, 12, 11, 12, 0), Stamp::Of(2026, 12, 10)},
        {"Friday evening: the week has closed", Stamp::Of(2026, 12, 11, 17, 0), Stamp::Of(2026, 12, 10)},
        {"Saturday", Stamp::Of(2026, 12, 12, 12, 0), Stamp::Of(2026, 12, 10)},
        {"Sunday 15:59", Stamp::Of(2026, 12, 13, 15, 59), Stamp::Of(2026, 12, 10)},
        {"Sunday 16:00 in winter: 21:00 UTC, the week opens", Stamp::Of(2026, 12, 13, 16, 0), Stamp::Of(2026, 12, 13)},
        {"Sunday 16:30 in summer: 20:30 UTC, not yet", Stamp::Of(2026, 7, 12, 16, 30), Stamp::Of(2026, 7, 9)},
        {"Sunday 17:00 in summer: the week opens", Stamp::Of(2026, 7, 12, 17, 0), Stamp::Of(2026, 7, 12)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        Serve(c.served);
        const std::vector<Stamp> days = History(13, Stamp{c.served.day - 30, 0});
        ASSERT_GE(days.size(), 20u);
        EXPECT_EQ(Text(Stamp{days.back().day, 0}), Text(c.newest)) << "the newest record";
        int sundays = 0;
        for (const Stamp& day : days) {
            const std::string weekDay = WeekDayOf(day);
            EXPECT_NE(weekDay, "Friday") << Text(day);
            EXPECT_NE(weekDay, "Saturday") << Text(day);
            sundays += weekDay == "Sunday" ? 1 : 0;
            // Stamped at the session's open in UTC: the same date there as in New York.
            EXPECT_EQ(day.Hour(), 21) << Text(day);
            EXPECT_EQ(day.Minute(), 0) << Text(day);
        }
        EXPECT_GE(sundays, 4) << "every week opens with its Sunday";
    }
}

TEST_F(KdsStandinForexDaysTest, MinutesRunFromTheWeeksOpenToItsClose)
{
    const struct {
        const char* when;
        Stamp served;      // New York
        Stamp from;        // UTC
        Stamp lastOfWeek;  // UTC: the week's last minute
        Stamp firstOfWeek;
        Stamp last;        // the answer's last minute
    } cases[] = {
        {"winter", Stamp::Of(2026, 12, 14, 3, 0), Stamp::Of(2026, 12, 11, 18, 0), Stamp::Of(2026, 12, 11, 20, 59),
         Stamp::Of(2026, 12, 13, 21, 0), Stamp::Of(2026, 12, 14, 7, 59)},
        {"summer", Stamp::Of(2026, 7, 13, 3, 0), Stamp::Of(2026, 7, 10, 18, 0), Stamp::Of(2026, 7, 10, 19, 59),
         Stamp::Of(2026, 7, 12, 21, 0), Stamp::Of(2026, 7, 13, 6, 59)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        Serve(c.served);
        const std::vector<Stamp> minutes = History(14, c.from);
        ASSERT_GT(minutes.size(), 100u);
        EXPECT_EQ(Text(minutes.front()), Text(c.from));
        EXPECT_EQ(Text(minutes.back()), Text(c.last)) << "the last finished minute by the served clock";
        std::size_t gap = 0;
        for (std::size_t i = 1; i < minutes.size(); ++i) {
            if (minutes[i].Seconds() - minutes[i - 1].Seconds() == 60)
                continue;
            ++gap;
            EXPECT_EQ(Text(minutes[i - 1]), Text(c.lastOfWeek)) << "the week's close";
            EXPECT_EQ(Text(minutes[i]), Text(c.firstOfWeek)) << "the week's open";
        }
        EXPECT_EQ(gap, 1u) << "one pause: the weekend";
    }
}

} // namespace
