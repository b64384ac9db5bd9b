#include "marketdata/AnswerSessions.h"

void AnswerSessions::Remember(const std::string& symbol, const TradingSession& session)
{
    std::lock_guard guard(m_lock);
    m_sessions.insert_or_assign(symbol, session);
}

std::optional<TradingSession> AnswerSessions::Find(const std::string& symbol) const
{
    std::lock_guard guard(m_lock);
    const auto it = m_sessions.find(symbol);
    if (it == m_sessions.end())
        return std::nullopt;
    return it->second;
}
