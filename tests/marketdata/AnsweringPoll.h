// The quote poll's services for the web client's poll tests: every fetch
// answered with one chart answer, at a moment the test moves.
#pragma once

#include "marketdata/AnswerSessions.h"
#include "marketdata/YQPoll.h"

#include "tests/marketdata/ZoneMoments.h"

#include <memory>
#include <string>

namespace qrn::test {

// Poll services answering every fetch with the text `answer` holds (counted
// in `fetched`) at the moment `moment` holds (seconds since 1970 UTC),
// telling sessions to `sessions`; the batches are let go.
inline api::YQ::PollServices ServicesAnswering(const std::string& answer, const long long& moment, int& fetched,
                                               AnswerSessions& sessions)
{
    api::YQ::PollServices s;
    s.chartHost = "h:1";
    s.nowUtc = [&moment] { return UtcOf(moment); };
    s.fetch = [&answer, &fetched](const std::string&, std::string& text) {
        ++fetched;
        text = answer;
        return true;
    };
    s.post = [](std::unique_ptr<api::YQ::QuoteBatch>) { return true; };
    s.sessions = &sessions;
    return s;
}

} // namespace qrn::test
