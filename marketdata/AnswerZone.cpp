#include "marketdata/AnswerZone.h"

#include "foundation/Log.h"
#include "foundation/TimeZoneConverter.h"
#include "marketdata/TradingSession.h"

#include <mutex>
#include <set>

namespace api::YQ {

namespace {

constexpr int kWestmostOffset = -12 * 3600;
constexpr int kEastmostOffset = 14 * 3600;
constexpr int kQuarterHour = 900;

std::string OffsetText(int secondsEast)
{
    return ExchangeCalendar::FixedOffset(secondsEast).ZoneName();
}

// Whether two IANA names are one zone: the same name, or two names of the
// same rules ("Asia/Calcutta" and "Asia/Kolkata").
bool SameZone(const std::string& a, const std::string& b)
{
    if (a == b)
        return true;
    const std::string windowsA = TimeZoneConverter::WindowsZoneOf(a);
    return !windowsA.empty() && windowsA == TimeZoneConverter::WindowsZoneOf(b);
}

// What the answer says of its zone against the exchange table's zone; empty
// when it agrees (or says nothing).
std::string AgainstTheTable(const ChartLists& answer, const ExchangeCalendar& table, std::optional<long long> moment)
{
    if (!answer.zoneName.empty() && !SameZone(answer.zoneName, table.ZoneName()))
        return "the answer names the zone " + answer.zoneName + ", not the exchange's " + table.ZoneName();
    if (answer.gmtOffset && moment && *answer.gmtOffset != table.OffsetAt(*moment))
        return "the answer gives the offset " + OffsetText(*answer.gmtOffset) + ", not the exchange's " +
               OffsetText(table.OffsetAt(*moment));
    return {};
}

// The zone the answer names, when the zone table knows it and the answer's
// offset (when given) is the zone's at the answer's time; else why not.
std::optional<ExchangeCalendar> NamedZone(const ChartLists& answer, std::optional<long long> moment, std::string& why)
{
    if (answer.zoneName.empty())
        return std::nullopt;
    if (!ExchangeCalendar::KnowsZone(answer.zoneName)) {
        why = "the answer names the zone " + answer.zoneName + ", which the zone table does not know";
        return std::nullopt;
    }
    ExchangeCalendar named(answer.zoneName);
    if (answer.gmtOffset && moment && *answer.gmtOffset != named.OffsetAt(*moment)) {
        why = "the answer names the zone " + answer.zoneName + ", whose offset then is " +
              OffsetText(named.OffsetAt(*moment)) + ", not the answer's " + OffsetText(*answer.gmtOffset);
        return std::nullopt;
    }
    return named;
}

} // namespace

bool IsRealOffset(int secondsEastOfUtc)
{
    return secondsEastOfUtc >= kWestmostOffset && secondsEastOfUtc <= kEastmostOffset &&
           secondsEastOfUtc % kQuarterHour == 0;
}

ZoneChoice ChooseAnswerZone(const ChartLists& answer, const std::optional<ExchangeCalendar>& tableZone,
                            const ExchangeCalendar& fallback, std::optional<long long> now)
{
    // A last trade's time that is no real moment is not taken.
    const bool realTime = answer.regularMarketTime && IsRealMoment(*answer.regularMarketTime);
    const std::optional<long long> moment = realTime ? answer.regularMarketTime : now;
    ZoneChoice choice{tableZone ? *tableZone : fallback, {}};
    if (tableZone) {
        choice.unfollowed = AgainstTheTable(answer, *tableZone, moment);
    } else if (const auto named = NamedZone(answer, moment, choice.unfollowed)) {
        choice.calendar = *named;
    } else if (answer.gmtOffset && IsRealOffset(*answer.gmtOffset)) {
        choice.calendar = ExchangeCalendar::FixedOffset(*answer.gmtOffset);
    } else if (answer.gmtOffset && choice.unfollowed.empty()) {
        choice.unfollowed = "the answer gives the offset " + OffsetText(*answer.gmtOffset) + ", which no zone keeps";
    }
    if (!choice.unfollowed.empty())
        choice.unfollowed += ": its days are dated by " + choice.calendar.ZoneName();
    return choice;
}

void TellOncePerSymbol(const std::string& symbol, const std::string& note, const char* topic)
{
    static std::mutex lock;
    static std::set<std::string> told;
    {
        std::lock_guard guard(lock);
        if (!told.insert(std::string(topic) + '\n' + symbol + '\n' + note).second)
            return;
    }
    QRN_LOG_ERROR("%s of %s: %s\n", topic, symbol.c_str(), note.c_str());
}

} // namespace api::YQ
