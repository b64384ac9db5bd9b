// The answers the data server owes for the requests that ask about one
// symbol (details, daily and intraday history), each with a time limit, as
// plain arithmetic on a clock the caller gives:
//
//   deadlines.Asked(kind, request, now);         // a request went out
//   deadlines.Answered(record, now);             // a record arrived
//   for (const auto& late : deadlines.TakeOverdue(now)) { ... }
//
// An answer is owed until it is whole: details or an error answer in their
// one record; a history answer once its last record (no more follow) has come
// and its records have brought the bars its total names. Each record of it
// gives the rest of it the whole limit again; an answer that stops, or ends
// short of its total (a record lost), passes its limit.
//
// The limits run only while the client is logged on (Run); requests noted
// while it is not (held while the connection is made and the logon waits for
// its answer) have their limit start when it is logged on.
//
// A request whose limit passes is overdue once: the caller tells the chart
// and asks it again (AskedAgain). When the one asked again passes its limit
// too, it is overdue with `askedAgain` set and `silent` telling whether the
// server has sent nothing at all since it was asked again; it is then
// forgotten.
#pragma once

#include "marketdata/KDSRequest.h"
#include "marketdata/KDSResponse.h"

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
    // A record arrived, as the server sent it (bars that cannot be not yet
    // left out): any record shows the server is there; one of an owed
    // answer counts toward it.
    void Answered(const KDSResponse& record, TimePoint now);
    // Limits stop (not logged on) or run from `now` on (logged on); a fresh
    // object runs.
    void Hold() { m_running = false; }
    void Run(TimePoint now);
    bool Running() const { return m_running; }
    // The requests whose limit has passed by `now` (none while held).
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
        TimePoint since{};  // asked, or the last record of its answer came
        bool askedAgain = false;
        std::int64_t bars = 0;  // of its history answer so far
    };
    // The request type an answer of this type belongs to.
    static std::int32_t RequestTypeOf(std::int32_t responseType) { return responseType; }
    void Note(int kind, const KDSRequest& request, TimePoint now, bool again);

    Duration m_limit = kDefaultLimit;
    bool m_running = true;
    TimePoint m_lastReceived{};
    std::map<std::pair<std::int32_t, std::string>, Entry> m_owed;
};

// The time limit the settings give ("KDS_ANSWER_MS", else the environment's
// QRN_KDS_ANSWER_MS), kept between a tenth of a second and an hour; a minute
// when neither names a whole number.
KDSAnswerDeadlines::Duration KDSAnswerLimitFromSettings();
