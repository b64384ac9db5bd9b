// The trading sessions the chart answers told, by symbol: the quote poll's
// session of a symbol whose exchange code the exchange table lacks. A
// history's answer tells it before the symbol's first poll, and each quote's
// answer tells it again. Both of the web client's threads share it.
#pragma once

#include "marketdata/TradingSession.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>

class AnswerSessions {
public:
    void Remember(const std::string& symbol, const TradingSession& session);
    std::optional<TradingSession> Find(const std::string& symbol) const;

private:
    mutable std::mutex m_lock;
    std::map<std::string, TradingSession> m_sessions;
};
