/*
 * Manages the studies of one indicator pane in four owning slots. Adding fills the first empty
 * slot, and taking one out closes the gap, so lookups can use the count as their bound. A study
 * also stores its slot number, so moves inside the window renumber it and drop its computed
 * series.
 */
#include "chart/IndicatorWindow.h"

#include <utility>

#include "studies/IndSettings.h"

IndicatorWindow::IndicatorWindow() = default;

IndicatorWindow::~IndicatorWindow()
{
    ReleaseAll();
}

int IndicatorWindow::GetIndicatorCount() const
{
    int count = 0;
    for (const auto& slot : m_slots) {
        if (slot)
            ++count;
    }
    return count;
}

CP_IndSettings* IndicatorWindow::GetIndicator(int index) const
{
    if (index < 0 || index >= GetIndicatorCount())
        return nullptr;
    // The count serves as the limit only because the occupied slots have no gaps.
    return m_slots[index].get();
}

int IndicatorWindow::FindSlot(const CP_IndSettings* instance) const
{
    if (instance == nullptr)
        return -1;
    for (int slot = 0; slot < kSlots; ++slot) {
        if (m_slots[slot].get() == instance)
            return slot;
    }
    return -1;
}

void IndicatorWindow::Renumber(CP_IndSettings& instance, int slot)
{
    instance.m_slot = slot;
    instance.InvalidateSeries(-1, true);
}

bool IndicatorWindow::AddIndicator(CP_IndSettings* instance)
{
    if (FindSlot(instance) >= 0)
        return false; // already here: never own one instance twice
    for (int slot = 0; slot < kSlots; ++slot) {
        if (m_slots[slot])
            continue;
        // A null instance passes the duplicate check above, and the default study is created only
        // once a free slot is known.
        if (instance == nullptr) {
            instance = CP_IndSettings::Create();
            if (instance == nullptr)
                return false;
        }
        m_slots[slot].reset(instance);
        instance->m_slot = slot;
        m_selectedSlot = slot;
        return true;
    }
    return false;
}

void IndicatorWindow::CloseGap(int j)
{
    // One pass is enough, since each move opens the next gap: with slot 1 empty, 2 moves to 1 and
    // then 3 to 2.
    for (int i = j; i < kSlots - 1; ++i) {
        if (m_slots[i] || !m_slots[i + 1])
            continue;
        m_slots[i] = std::move(m_slots[i + 1]);
        Renumber(*m_slots[i], i);
    }
}

bool IndicatorWindow::DetachIndicator(CP_IndSettings* instance)
{
    const int slot = FindSlot(instance);
    if (slot < 0)
        return false;
    (void)m_slots[slot].release();
    CloseGap(slot);
    return true;
}

bool IndicatorWindow::RemoveIndicator(CP_IndSettings* instance)
{
    const int j = FindSlot(instance);
    if (j < 0)
        return false;
    // The count must be taken before the slot is emptied. With three studies and slot 2 selected,
    // removing slot 2 or slot 0 selects 1. Removing a selected study that is not the last keeps
    // the number, which then names the study that moves down.
    const int count = GetIndicatorCount();
    if (j == m_selectedSlot && j == count - 1)
        m_selectedSlot = j - 1; // -1 (none) when the only study goes
    else if (j < m_selectedSlot)
        m_selectedSlot -= 1;    // keep naming the same study once the gap closes
    m_slots[j].reset();
    CloseGap(j);
    return true;
}

void IndicatorWindow::SwapIndicators(int first, int second)
{
    const int count = GetIndicatorCount();
    // In an empty window this stays -1 and is rejected below.
    if (first == -1)
        first = count - 1;
    if (first < 0 || first >= count || second < 0 || second >= count || first == second)
        return;
    std::swap(m_slots[first], m_slots[second]);
    Renumber(*m_slots[first], first);
    Renumber(*m_slots[second], second);
}

bool IndicatorWindow::ReplaceIndicator(int slot, CP_IndSettings* instance)
{
    if (slot < 0 || slot >= kSlots)
        return false;
    // Resetting a unique_ptr to the pointer it already holds would delete the study and leave the
    // slot dangling.
    if (m_slots[slot].get() == instance)
        return true;
    const int held = FindSlot(instance);
    if (held >= 0)
        (void)m_slots[held].release(); // moved within the window, not owned twice
    m_slots[slot].reset(instance);
    return true;
}

bool IndicatorWindow::DeleteAll()
{
    bool any = false;
    for (auto& slot : m_slots) {
        if (slot) {
            any = true;
            slot.reset();
        }
    }
    return any;
}

void IndicatorWindow::ReleaseAll()
{
    DeleteAll();
}
