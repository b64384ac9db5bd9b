// The order display page's policy: the page edits the display style of the
// order selected on the active chart. Each operation copies that order out
// of the book's account, changes the copy and writes it back, rebuilds the
// symbol's positions and repaints the active chart.
#pragma once

#include "prefs/PrefsBook.h"
#include "prefs/TargetPolicy.h"

class Account;
class AccountOrder;

namespace prefs {

class OrderPolicy : public TargetPolicy {
public:
    explicit OrderPolicy(BookSource book);

    std::unique_ptr<Target> Acquire(Op op) override;
    void LoadFactoryDefaults(const Reload& reload) override { Reset(false, reload); }
    void LoadMyDefaults(const Reload& reload) override { Reset(true, reload); }
    void SaveAsMyDefaults() override;
    // Saves the selected order's style as the user's and gives the user's
    // style to every order of every chart's symbol; with no order selected,
    // the style saved earlier.
    void ApplyToAll() override;

private:
    void Reset(bool loadUser, const Reload& reload);
    // The selected order of the active chart's symbol, copied into order.
    bool FindOrder(PrefsBook*& book, Account*& account, AccountOrder& order) const;

    BookSource m_book;
};

} // namespace prefs
