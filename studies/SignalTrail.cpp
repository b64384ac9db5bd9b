/*
 * Keeps signal trails between uses in one mutex-guarded table shared by all threads.
 * TakeSignalTrail moves a trail out, so its taker holds it alone until KeepSignalTrail puts it
 * back at the end; the front entry is therefore the one kept longest ago.
 */
#include "studies/SignalTrail.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace indcalc {

namespace {

// Enough for every study of many charts; the oldest trail goes first.
constexpr std::size_t kMaxTrails = 256;

struct Table {
    std::mutex lock;
    std::vector<SignalTrail> trails;
};

Table& Trails()
{
    static Table table;
    return table;
}

} // namespace

bool TakeSignalTrail(SignalTrail& key)
{
    Table& table = Trails();
    std::lock_guard<std::mutex> hold(table.lock);
    for (auto it = table.trails.begin(); it != table.trails.end(); ++it) {
        if (it->SameCell(key)) {
            key = std::move(*it);
            table.trails.erase(it);
            return true;
        }
    }
    return false;
}

void KeepSignalTrail(SignalTrail&& trail)
{
    Table& table = Trails();
    std::lock_guard<std::mutex> hold(table.lock);
    // Dropping the same cell's trail first keeps one per cell, and means a replacement in a full
    // table pushes out no other trail.
    table.trails.erase(std::remove_if(table.trails.begin(), table.trails.end(),
                                      [&](const SignalTrail& t) { return t.SameCell(trail); }),
                       table.trails.end());
    if (table.trails.size() >= kMaxTrails)
        table.trails.erase(table.trails.begin());
    table.trails.push_back(std::move(trail));
}

void ForgetSignalTrails()
{
    Table& table = Trails();
    std::lock_guard<std::mutex> hold(table.lock);
    table.trails.clear();
}

} // namespace indcalc
