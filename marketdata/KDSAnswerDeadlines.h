// The answers the data server owes for the requests that ask about one
// symbol (details, daily and intraday history), each with a time limit, as
// plain arithmetic on a clock the caller gives:
//
//   deadlines.Asked(kind, request, now);         // a request went out
//   deadlines.Answered(type, symbol);            // a record of its answer came
//   for (const auto& late : deadlines.TakeOverdue(now)) { ... }
//
// A request whose limit passes is overdue once: the caller tells the chart
// and asks it again (AskedAgain). When the one asked again passes its limit
// too, it is overdue with `askedAgain` set and `silent` telling whether the
// server has sent nothing at all since it was asked again; it is then
// forgotten.
#pragma once

#include "marketdata/KDSRequest.h"

#include <chrono>
#include <map>
#include <string>
#include <utility>
#include <vector>

class KDSAnswerDeadlines {
public:
    using Clock = std::chrono::steady_clock;
    using TimePoint = Clock::time_point;
    using Duration = Clock::duration;

    static constexpr Duration kDefaultLimit = std::chrono::seconds(60);

    struct Overdue {
        int kind = 0;          // the request's kind (KDS_REQUEST_*)
        KDSRequest request;
        bool askedAgain = false;
        bool silent = false;   // asked again, and nothing at all came since
    };

    void SetLimit(Duration limit) { m_limit = limit; }
    Duration Limit() const { return m_limit; }

    // Whether the server's answer to a request of this type is waited for.
    static bool Owed(std::int32_t requestType);

    // A request went out (a later one of the same type and symbol takes the
    // place of the one before).
    void Asked(int kind, const KDSRequest& request, TimePoint now);
    // The overdue request went out once more.
    void AskedAgain(int kind, const KDSRequest& request, TimePoint now);
    // A record arrived: of the answer of this type and symbol, or any record.
    void Answered(std::int32_t responseType, const std::string& symbol);
    void Received(TimePoint now);
    // The requests whose limit has passed by `now`.
    std::vector<Overdue> TakeOverdue(TimePoint now);
    // The earliest moment a limit passes; TimePoint::max() for none.
    TimePoint NextDue() const;
    // The connection ended: nothing is owed any more.
    void Clear() { m_owed.clear(); }
    std::size_t Count() const { return m_owed.size(); }

private:
    struct Entry {
        int kind = 0;
        KDSRequest request;
        TimePoint since{};
        bool askedAgain = false;
    };
    // The request type an answer of this type belongs to.
    static std::int32_t RequestTypeOf(std::int32_t responseType) { return responseType; }
    void Note(int kind, const KDSRequest& request, TimePoint now, bool again);

    Duration m_limit = kDefaultLimit;
    TimePoint m_lastReceived{};
    std::map<std::pair<std::int32_t, std::string>, Entry> m_owed;
};

// The time limit the settings give ("KDS_ANSWER_MS", else the environment's
// QRN_KDS_ANSWER_MS), kept between a tenth of a second and an hour; a minute
// when neither names a whole number.
KDSAnswerDeadlines::Duration KDSAnswerLimitFromSettings();
