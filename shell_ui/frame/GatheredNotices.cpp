/*
 * Merges chart notices of one kind into a group and shows each group in one modal box after a
 * short, bounded wait. A notice enters through Tell, which drops repeats and restarts a
 * single-shot timer; the timer runs ShowNext, which moves the oldest group into m_open and blocks
 * until its box closes. While m_open is set, new notices only queue, and ShowNext starts their
 * wait afterwards.
 */
#include "shell_ui/frame/GatheredNotices.h"

#include "foundation/Log.h"

#include <QTimer>

#include <algorithm>
#include <utility>

// A longest wait shorter than the moment is raised to it: 300 ms and 100 ms become 300 ms for
// both.
GatheredNotices::GatheredNotices(ShowBox show, std::chrono::milliseconds moment, std::chrono::milliseconds longest)
    : m_show(std::move(show)), m_moment(moment), m_longest(std::max(longest, moment)),
      m_timer(std::make_unique<QTimer>())
{
    m_timer->setSingleShot(true);
    QObject::connect(m_timer.get(), &QTimer::timeout, [this] { ShowNext(); });
}

GatheredNotices::~GatheredNotices() = default;

bool GatheredNotices::Names(const Gathered& gathered, const NamedChart& chart)
{
    return std::any_of(gathered.charts.begin(), gathered.charts.end(),
                       [&](const NamedChart& named) { return named.symbol == chart.symbol; });
}

void GatheredNotices::Tell(ChartNotice kind, const NamedChart& chart)
{
    if (m_open && m_open->kind == kind && Names(*m_open, chart))
        return;
    auto same = std::find_if(m_waiting.begin(), m_waiting.end(),
                             [kind](const Gathered& gathered) { return gathered.kind == kind; });
    if (same != m_waiting.end() && Names(*same, chart))
        return;
    QRN_LOG_ERROR("Chart %s: %s\n", chart.symbol.empty() ? "(any)" : chart.symbol.c_str(), ChartNoticeName(kind));
    if (m_waiting.empty())
        m_sinceFirst.start();
    if (same != m_waiting.end())
        same->charts.push_back(chart);
    else
        m_waiting.push_back(Gathered{kind, {chart}});
    if (!m_open)
        WaitAMoment();
}

// The box comes once a moment passes without another notice, but no later
// than the longest wait after the first.
void GatheredNotices::WaitAMoment()
{
    // With a moment of 300 ms and a longest wait of 5000 ms, a notice 4900 ms after the first
    // restarts the timer for only 100 ms.
    const auto waited = std::chrono::milliseconds(m_sinceFirst.isValid() ? m_sinceFirst.elapsed() : 0);
    const auto left = std::max(m_longest - waited, std::chrono::milliseconds(0));
    m_timer->start(std::min(m_moment, left));
}

void GatheredNotices::ShowNext()
{
    if (m_open || m_waiting.empty())
        return;
    m_open = std::move(m_waiting.front());
    m_waiting.erase(m_waiting.begin());
    // The rest wait for this box; the moment starts again once it closes.
    m_sinceFirst.invalidate();
    const BoxWords words = ChartNoticeWords(m_open->kind, m_open->charts);
    // m_open must stay set until this returns, so that a Tell from the box's event loop queues its
    // notice without starting the timer.
    m_show(words);
    m_open.reset();
    if (!m_waiting.empty()) {
        m_sinceFirst.start();
        WaitAMoment();
    }
}
