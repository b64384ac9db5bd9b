/*
 * Page controls reach the active chart's session settings through a target that is made anew for
 * each operation and redirects per-session keys to the chosen session. The policy keeps that
 * choice between operations. The default buttons bypass the target and work on the whole section,
 * so they affect every session, not just the one shown.
 */
#include "prefs/pages/session/SessionPolicy.h"

#include "chart/Chart.h"
#include "studies/ChartPrefsTables.h"

namespace prefs {

namespace {

// Sharing ownership of the chart keeps its preferences alive while slots refer to them. The policy
// and book are plain references and must outlive the target.
class SessionTarget : public Target {
public:
    SessionTarget(std::shared_ptr<CChart> chart, SessionPolicy& policy, PrefsBook& book)
        : m_chart(std::move(chart)), m_policy(policy), m_book(book)
    {
    }

    std::optional<FieldSlot> Slot(const FieldRef& ref) override
    {
        ChartPrefsData& data = m_chart->MutablePrefs();
        if (ref.domain == KeyDomain::ChartPrefs) {
            const chartprefs::SettingField* field = chartprefs::FindSettingField(ref.key.c_str());
            // The table's element count tells the two kinds of setting apart: a field with one
            // element per session is redirected to the chosen one, any other keeps the element
            // asked for. With session 2 chosen, a per-session colour reads and writes element 2.
            FieldRef element = ref;
            if (field && field->count == SessionPolicy::kSessions)
                element.element = m_policy.Session();
            return ChartPrefsSlot(data, element);
        }
        if (ref.domain != KeyDomain::Page)
            return std::nullopt;
        if (ref.key == "SESSION_SHOW_TEXT")
            return ByteAccessor([&data] { return data.showTradingSessionText ? 1 : 0; },
                                [&data](int on) { data.showTradingSessionText = on != 0; });
        if (ref.key == "SESSION_INDEX") {
            SessionPolicy* policy = &m_policy;
            return IntAccessor([policy] { return policy->Session(); }, [policy](int s) { policy->SetSession(s); });
        }
        return std::nullopt;
    }
    void Drop(int) override {}
    void Redraw(prefs::Redraw how) override
    {
        if (how != Redraw::None)
            m_book.RedrawViews(*m_chart);
    }
    void MarkModified() override { m_book.SetModified(); }
    // The session the page shows is the page's choice, not a setting.
    bool InBook(const FieldRef& ref) const override
    {
        return !(ref.domain == KeyDomain::Page && ref.key == "SESSION_INDEX") && Target::InBook(ref);
    }

private:
    std::shared_ptr<CChart> m_chart;
    SessionPolicy& m_policy;
    PrefsBook& m_book;
};

} // namespace

SessionPolicy::SessionPolicy(BookSource book) : m_book(std::move(book)) {}

// A number out of range, such as -1, leaves the current session in place, so Session() stays
// usable as an element index.
void SessionPolicy::SetSession(int session)
{
    if (session >= 0 && session < kSessions)
        m_session = session;
}

// Null when there is no book or no active chart; the kind of operation makes no difference.
std::unique_ptr<Target> SessionPolicy::Acquire(Op)
{
    PrefsBook* book = m_book ? m_book() : nullptr;
    std::shared_ptr<CChart> chart = book ? ActiveChartOf(*book) : nullptr;
    if (!chart)
        return nullptr;
    return std::make_unique<SessionTarget>(std::move(chart), *this, *book);
}

void SessionPolicy::Reset(bool loadUser, const Reload& reload)
{
    PrefsBook* book = m_book ? m_book() : nullptr;
    const std::shared_ptr<CChart> chart = book ? ActiveChartOf(*book) : nullptr;
    if (!chart)
        return;
    // The settings change first, then the page reloads from them, then the views repaint. Without
    // a chart not even the reload runs.
    chart->MutablePrefs().ResetSettings(loadUser, kSection, true);
    if (reload)
        reload();
    book->RedrawViews(*chart);
}

void SessionPolicy::SaveAsMyDefaults()
{
    PrefsBook* book = m_book ? m_book() : nullptr;
    if (const std::shared_ptr<CChart> chart = book ? ActiveChartOf(*book) : nullptr)
        chart->Prefs().SaveSettings(kSection, true);
}

void SessionPolicy::ApplyToAll()
{
    PrefsBook* book = m_book ? m_book() : nullptr;
    const std::shared_ptr<CChart> active = book ? ActiveChartOf(*book) : nullptr;
    if (!active)
        return;
    // The saved defaults carry the section to the other charts, so this must precede the loop. It
    // also replaces the user's own defaults, exactly as SaveAsMyDefaults does.
    active->Prefs().SaveSettings(kSection, true);
    // "Show Text" has no setting of its own: every chart takes the active
    // chart's choice rather than the factory value.
    const bool showText = active->Prefs().showTradingSessionText;
    ForEachChart(*book, [&](int, CChart& chart) {
        chart.MutablePrefs().ResetSettings(true, kSection, true);
        chart.MutablePrefs().showTradingSessionText = showText;
    });
}

} // namespace prefs
