// Two accounts given the same orders and clock, one stepped by the fast road
// under test and one by the road it must match, and what must be equal
// between them.
#pragma once

#include "AccountFakes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

namespace fakes {

// A small fixed pseudo-random sequence (the same on every platform).
struct Sequence {
    std::uint32_t state;
    std::uint32_t Next()
    {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint32_t>(n)); }
    double Unit() { return static_cast<double>(Next() % 10000u) / 10000.0; }
};

// Puts a process-wide switch back when the test ends, however it ends.
class RestoreOnExit {
public:
    explicit RestoreOnExit(std::function<void()> restore) : m_restore(std::move(restore)) {}
    ~RestoreOnExit() { m_restore(); }
    RestoreOnExit(const RestoreOnExit&) = delete;
    RestoreOnExit& operator=(const RestoreOnExit&) = delete;

private:
    std::function<void()> m_restore;
};

struct TwinAccounts {
    Account fast;      // the road under test
    Account reference; // the road it must match

    // The same change to both.
    template <class Change>
    void Both(Change change)
    {
        change(fast);
        change(reference);
    }
};

// The symbol's orders of the two accounts: the same events (date, price,
// quantity, kind) and the same cancellations.
inline void ExpectSameOrders(const Account& a, const Account& b, const std::string& symbol, const std::string& where)
{
    const OrderLists* p = a.FindLists(symbol);
    const OrderLists* q = b.FindLists(symbol);
    ASSERT_EQ(p == nullptr, q == nullptr) << where;
    if (!p)
        return;
    ASSERT_EQ(p->Orders().size(), q->Orders().size()) << where;
    for (std::size_t i = 0; i < p->Orders().size(); ++i) {
        const AccountOrder& x = p->Orders()[i];
        const AccountOrder& y = q->Orders()[i];
        ASSERT_EQ(x.GetEventCount(), y.GetEventCount()) << where << " order " << x.GetId();
        for (int e = 0; e < x.GetEventCount(); ++e) {
            EXPECT_EQ(x.GetEvent(e).GetDate(), y.GetEvent(e).GetDate()) << where << " order " << x.GetId();
            EXPECT_EQ(x.GetEvent(e).GetPrice(), y.GetEvent(e).GetPrice()) << where << " order " << x.GetId();
            EXPECT_EQ(x.GetEvent(e).GetQuantity(), y.GetEvent(e).GetQuantity()) << where << " order " << x.GetId();
            EXPECT_EQ(x.GetEvent(e).GetKind(), y.GetEvent(e).GetKind()) << where << " order " << x.GetId();
        }
        EXPECT_EQ(x.IsCancelled(), y.IsCancelled()) << where << " order " << x.GetId();
        EXPECT_EQ(x.GetCancelDate(), y.GetCancelDate()) << where << " order " << x.GetId();
    }
}

} // namespace fakes
