// Which symbols have had their history at their session's opening minute,
// by session day. The quote polls of both of the web client's threads share
// it: on a day, the first poll in the opening minute asks for the history,
// and every later one (a quick poll period, or the poll made right after a
// history came) leaves it; the next day's opening asks again.
#pragma once

#include <map>
#include <mutex>
#include <string>

class OpeningHistoryLedger {
public:
    // True (and noted) the first time the symbol is named for the session
    // day (a day number of the exchange's local calendar); false after.
    bool FirstOfDay(const std::string& symbol, long day);

private:
    std::mutex m_lock;
    std::map<std::string, long> m_lastDay;  // one entry per symbol: its latest day
};
