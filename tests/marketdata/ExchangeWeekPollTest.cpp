// Each exchange is polled in its own week: a week (Sunday 1 to Saturday 7
// March 2026, on the exchange's clock) swept five minutes at a time for
// stocks of the exchange table's rows (the CME's session, which opens the
// evening before its day; Cairo's, which trades Sunday to Thursday; Osaka's
// and New York's) and of codes the table lacks, polled in the sessions their
// answers tell, in the week their days show (one of 23 hours that opens the
// evening before, Tokyo's, one of Sunday to Thursday, New York's). Every
// poll that asks a quote, and every opening minute that asks the history,
// falls in a session that closes on one of the exchange's trading days.
#include "foundation/TradingWeek.h"
#include "marketdata/AnswerSessions.h"
#include "marketdata/YQPoll.h"
#include "marketdata/YQText.h"

#include "tests/marketdata/AnsweringPoll.h"
#include "tests/marketdata/ZoneMoments.h"

#include <QDate>
#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace api::YQ;

using qrn::test::SecondsAt;
using qrn::test::ServicesAnswering;

constexpr int kSunday = 0, kMonday = 1, kTuesday = 2, kWednesday = 3, kThursday = 4, kFriday = 5, kSaturday = 6;

// A time of the swept week on the exchange's clock: its weekday (Sunday 1
// March 2026 is 0) and time of day.
struct WeekTime {
    int weekday, hour, minute;
    int Minutes() const { return (weekday * 24 + hour) * 60 + minute; }
};

struct Span {
    WeekTime from, to;  // both polled
};

// The session an answer tells, and the days it holds: every day from
// Friday 23 January to Friday 27 February on which the week trades, each stamped at its session's open (on
// the evening before for a session that opens then).
struct Told {
    const char* zone;
    int gmtOffset;
    int openHour, openMinute, closeHour, closeMinute;
    TradingWeek week;
};

struct SweepCase {
    const char* what;
    const char* symbol;
    const char* code;  // the subscription's, and the code its answers name
    const char* zone;  // the exchange's clock, Qt's name
    const Told* told;  // none: a code the table has, whose answers tell no session
    std::vector<Span> polled;
    std::vector<WeekTime> openings;  // the minutes the history is asked
};

std::string Numbers(const std::vector<long long>& values)
{
    std::string text;
    for (long long v : values) {
        if (!text.empty())
            text += ',';
        text += std::to_string(v);
    }
    return text;
}

// The chart answer of the symbol: the told session's days and period, or
// one day of Friday 27 February and no period.
std::string AnswerOf(const SweepCase& c)
{
    std::vector<long long> stamps;
    std::string period;
    if (c.told) {
        const Told& t = *c.told;
        const bool acrossMidnight = t.closeHour * 60 + t.closeMinute < t.openHour * 60 + t.openMinute;
        long long lastOpen = 0, lastClose = 0;
        for (QDate date(2026, 1, 23); date <= QDate(2026, 2, 27); date = date.addDays(1)) {
            if (!t.week.TradesOnWeekday(date.dayOfWeek() % 7))
                continue;
            const QDate opened = acrossMidnight ? date.addDays(-1) : date;
            lastOpen = SecondsAt(t.zone, opened.year(), opened.month(), opened.day(), t.openHour, t.openMinute);
            lastClose = SecondsAt(t.zone, date.year(), date.month(), date.day(), t.closeHour, t.closeMinute);
            stamps.push_back(lastOpen);
        }
        period = ",\"regularMarketTime\":" + std::to_string(lastClose) + ",\"gmtoffset\":" +
                 std::to_string(t.gmtOffset) + ",\"exchangeTimezoneName\":\"" + t.zone +
                 "\",\"currentTradingPeriod\":{\"regular\":{\"start\":" + std::to_string(lastOpen) +
                 ",\"end\":" + std::to_string(lastClose) + "}}";
    } else {
        stamps.push_back(SecondsAt(c.zone, 2026, 2, 27, 12, 0));
    }
    const std::vector<long long> ones(stamps.size(), 10);
    return "{\"chart\":{\"result\":[{\"meta\":{\"symbol\":\"" + std::string(c.symbol) + "\",\"exchangeName\":\"" +
           c.code + "\"" + period + "},\"timestamp\":[" + Numbers(stamps) + "],\"indicators\":{\"quote\":[{\"open\":[" +
           Numbers(ones) + "],\"high\":[" + Numbers(ones) + "],\"low\":[" + Numbers(ones) + "],\"close\":[" +
           Numbers(ones) + "],\"volume\":[" + Numbers(ones) + "]}]}}],\"error\":null}}";
}

bool Polled(const SweepCase& c, const WeekTime& t)
{
    for (const Span& span : c.polled)
        if (t.Minutes() >= span.from.Minutes() && t.Minutes() <= span.to.Minutes())
            return true;
    return false;
}

// Monday to Friday (or the days given) from `open` to `close` plus 70 minutes.
std::vector<Span> Daily(std::vector<int> days, int openHour, int openMinute, int lastHour, int lastMinute)
{
    std::vector<Span> spans;
    for (int day : days)
        spans.push_back({{day, openHour, openMinute}, {day, lastHour, lastMinute}});
    return spans;
}

std::vector<WeekTime> At(std::vector<int> days, int hour, int minute)
{
    std::vector<WeekTime> times;
    for (int day : days)
        times.push_back({day, hour, minute});
    return times;
}

const std::vector<int> kMondayToFriday{kMonday, kTuesday, kWednesday, kThursday, kFriday};
const std::vector<int> kSundayToThursday{kSunday, kMonday, kTuesday, kWednesday, kThursday};

// A session of 23 hours on New York's clock, opening the evening before.
const Told kEveningBefore{"America/New_York", -18000, 17, 0, 16, 0, TradingWeek::MondayToFriday()};
const Told kTokyo{"Asia/Tokyo", 32400, 9, 0, 15, 30, TradingWeek::MondayToFriday()};
// An exchange of Sunday to Thursday whose zone the zone table does not
// know: its days are dated by the answer's offset.
const Told kRiyadh{"Asia/Riyadh", 10800, 10, 0, 15, 0, TradingWeek::SundayToThursday()};
const Told kNewYork{"America/New_York", -18000, 9, 30, 16, 0, TradingWeek::MondayToFriday()};

std::vector<SweepCase> Cases()
{
    return {
        // The CME's row, 19:00 to 17:00 Chicago: Monday's session opens on
        // Sunday evening; Friday's evening opens Saturday's, no session.
        {"the CME's row", "ESQ", "CME", "America/Chicago", nullptr,
         {{{kSunday, 19, 0}, {kMonday, 18, 10}},
          {{kMonday, 19, 0}, {kTuesday, 18, 10}},
          {{kTuesday, 19, 0}, {kWednesday, 18, 10}},
          {{kWednesday, 19, 0}, {kThursday, 18, 10}},
          {{kThursday, 19, 0}, {kFriday, 18, 10}}},
         At(kSundayToThursday, 19, 0)},
        {"Cairo's row", "COMI.CA", "CAI", "Africa/Cairo", nullptr, Daily(kSundayToThursday, 10, 30, 15, 45),
         At(kSundayToThursday, 10, 30)},
        {"Osaka's row", "8604.OS", "OSA", "Asia/Tokyo", nullptr, Daily(kMondayToFriday, 9, 0, 16, 20),
         At(kMondayToFriday, 9, 0)},
        {"New York's row", "IBM", "NYQ", "America/New_York", nullptr, Daily(kMondayToFriday, 9, 30, 17, 10),
         At(kMondayToFriday, 9, 30)},
        // Told sessions: their runs overlap, so the week is one span.
        {"a told session of 23 hours", "QRNE", "XFT", "America/New_York", &kEveningBefore,
         {{{kSunday, 17, 0}, {kFriday, 17, 10}}}, At(kSundayToThursday, 17, 0)},
        {"a told Tokyo session", "7203.T", "JPX", "Asia/Tokyo", &kTokyo, Daily(kMondayToFriday, 9, 0, 16, 40),
         At(kMondayToFriday, 9, 0)},
        {"a told week of Sunday to Thursday", "2222.SR", "SAU", "Asia/Riyadh", &kRiyadh,
         Daily(kSundayToThursday, 10, 0, 16, 10), At(kSundayToThursday, 10, 0)},
        {"a told New York session", "QRNF", "BTS", "America/New_York", &kNewYork,
         Daily(kMondayToFriday, 9, 30, 17, 10), At(kMondayToFriday, 9, 30)},
    };
}

TEST(ExchangeWeekPollTest, EachStockIsPolledOnlyInItsExchangesWeek)
{
    for (const SweepCase& c : Cases()) {
        const std::string answer = AnswerOf(c);
        AnswerSessions sessions;
        if (c.told) {
            // The history came on Saturday 28 February.
            const long long came = SecondsAt(c.zone, 2026, 2, 28, 12, 0);
            const HistoryParse history = ParseHistoryAnswer(answer, DatingOf(c.code, came));
            ASSERT_FALSE(history.bars.empty()) << c.what;
            ASSERT_TRUE(history.told.session.has_value()) << c.what;
            sessions.Tell(c.symbol, c.code, history.told);
        }
        long long moment = 0;
        int fetched = 0;
        PollServices s = ServicesAnswering(answer, moment, fetched, sessions);
        std::vector<std::string> wrongPolls, wrongHistories;
        std::set<int> openings;
        for (int minutes = 0; minutes < 7 * 24 * 60; minutes += 5) {
            const WeekTime t{minutes / 1440, minutes / 60 % 24, minutes % 60};
            moment = SecondsAt(c.zone, 2026, 3, 1 + t.weekday, t.hour, t.minute);
            const int before = fetched;
            bool askedHistory = false;
            s.requestHistory = [&](const QuoteSubscription&) { askedHistory = true; };
            PollQuotes({{c.symbol, c.code}}, s);
            const std::string when = QDateTime::fromSecsSinceEpoch(moment, QTimeZone(QByteArray(c.zone)))
                                         .toString("ddd hh:mm")
                                         .toStdString();
            if ((fetched > before) != Polled(c, t))
                wrongPolls.push_back(when + (fetched > before ? " polled" : " not polled"));
            if (askedHistory)
                openings.insert(t.Minutes());
        }
        std::set<int> expected;
        for (const WeekTime& t : c.openings)
            expected.insert(t.Minutes());
        EXPECT_TRUE(wrongPolls.empty()) << c.what << ": " << wrongPolls.size() << " moments wrong, first "
                                        << (wrongPolls.empty() ? "" : wrongPolls.front()) << ", last "
                                        << (wrongPolls.empty() ? "" : wrongPolls.back());
        EXPECT_EQ(openings, expected) << c.what << ": the history is asked at the opening of each trading day only";
    }
}

// The week a stock's own days show: five weeks of them judge each weekday,
// so that holidays leave a weekday in and a lone special session adds none;
// fewer days keep the assumed week and add the days traded.
TEST(ExchangeWeekPollTest, TheWeekIsReadFromTheDaysTraded)
{
    struct Case {
        const char* what;
        std::vector<int> weekdays;   // the weekdays traded, 0 Sunday
        int weeks;                   // how many weeks back from Friday 27 February 2026
        std::vector<int> holidays;   // day numbers left out, as offsets back from the newest day
        std::vector<int> extraDays;  // offsets back of days traded besides
        std::vector<int> expected;   // the week's weekdays
    };
    const std::vector<int> mondayToFriday{1, 2, 3, 4, 5};
    const std::vector<int> sundayToThursday{0, 1, 2, 3, 4};
    const std::vector<int> everyDay{0, 1, 2, 3, 4, 5, 6};
    const Case cases[] = {
        {"Monday to Friday", mondayToFriday, 5, {}, {}, mondayToFriday},
        {"Sunday to Thursday", sundayToThursday, 5, {}, {}, sundayToThursday},
        {"every day", everyDay, 5, {}, {}, everyDay},
        {"two holidays on Fridays and one on a Monday", mondayToFriday, 5, {0, 7, 4}, {}, mondayToFriday},
        {"a special session on a Saturday", mondayToFriday, 5, {}, {6}, mondayToFriday},
        {"ten days of Sunday to Thursday: Friday is not yet judged", sundayToThursday, 0, {}, {}, {0, 1, 2, 3, 4, 5}},
        {"no days", {}, 0, {}, {}, mondayToFriday},
    };
    const QDate newest(2026, 2, 27);  // a Friday
    const long newestDay = static_cast<long>(COleDateTime(2026, 2, 27, 0, 0, 0).m_dt);
    for (const Case& c : cases) {
        std::set<long> days;
        const int span = c.weeks > 0 ? c.weeks * 7 : (c.weekdays.empty() ? 0 : 10);
        for (int back = 0; back < span; ++back) {
            const int weekday = newest.addDays(-back).dayOfWeek() % 7;
            const bool holiday = std::find(c.holidays.begin(), c.holidays.end(), back) != c.holidays.end();
            if (!holiday && std::find(c.weekdays.begin(), c.weekdays.end(), weekday) != c.weekdays.end())
                days.insert(newestDay - back);
        }
        for (int back : c.extraDays)
            days.insert(newestDay - back);
        const TradingWeek week = TradingWeek::ShownBy(days);
        std::vector<int> shown;
        for (int weekday = 0; weekday < 7; ++weekday)
            if (week.TradesOnWeekday(weekday))
                shown.push_back(weekday);
        EXPECT_EQ(shown, c.expected) << c.what;
    }
}

} // namespace
