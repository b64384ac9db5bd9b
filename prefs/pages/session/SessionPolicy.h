// The session time-zone page's policy: the page edits section 16 of the
// active chart's preferences, the four trading sessions' bands. The page's
// current session (0 London, 1 New York, 2 Sydney, 3 Tokyo) chooses the
// element of the per-session settings its controls show and write; the
// font, its colour and "Show Text" are shared by the four.
#pragma once

#include "prefs/PrefsBook.h"
#include "prefs/TargetPolicy.h"

namespace prefs {

class SessionPolicy : public TargetPolicy {
public:
    static constexpr int kSection = 16;
    static constexpr int kSessions = 4;

    explicit SessionPolicy(BookSource book);

    int Session() const { return m_session; }
    // Outside 0 to 3 the session stays as it was.
    void SetSession(int session);

    std::unique_ptr<Target> Acquire(Op op) override;
    void LoadFactoryDefaults(const Reload& reload) override { Reset(false, reload); }
    void LoadMyDefaults(const Reload& reload) override { Reset(true, reload); }
    void SaveAsMyDefaults() override;
    void ApplyToAll() override;

private:
    void Reset(bool loadUser, const Reload& reload);

    BookSource m_book;
    int m_session = 0;
};

} // namespace prefs
