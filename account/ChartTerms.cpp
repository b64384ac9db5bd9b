/*
 * Takes the chart's clock at construction but its sessions only on first use.
 */
#include "account/ChartTerms.h"

#include "account/AccountHost.h"

ChartTerms::ChartTerms(const AccountChart* chart) : m_chart(chart)
{
    if (chart && !chart->KeepsNewYorkTime())
        m_own = chart->ExchangeClock();
}

const SessionHours& ChartTerms::Session() const
{
    // Filled once, so references already handed out stay good.
    if (!m_session)
        m_session = m_chart ? m_chart->Session() : SessionHours();
    return *m_session;
}
