// The symbols whose quotes (or daily history) the web service answered with
// its word that it has no data for them (its 404 "No data found, symbol may be delisted": a stock it
// no longer lists), by the run of their session it said so in. Their quotes
// are not asked again at every poll of that run, but at the first poll after
// the session's next opening. Both of the web client's threads share it.
#pragma once

#include <map>
#include <mutex>
#include <string>

class UnlistedQuotes {
public:
    // The service had no data for the symbol in the run that opened on
    // `openingDay` (a day number of the exchange's calendar).
    void Note(const std::string& symbol, long openingDay);
    // Whether the symbol's quote waits for the next opening: the service had
    // no data for it in the run that opened on `openingDay`.
    bool Waits(const std::string& symbol, long openingDay) const;
    // The service quoted the symbol again; true when it had said it had no
    // data for it.
    bool Forget(const std::string& symbol);

private:
    mutable std::mutex m_lock;
    std::map<std::string, long> m_openingDay;  // of the run the service had no data in
};
