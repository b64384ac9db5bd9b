// One indicator sub-pane of a chart: its rectangle and up to four indicator
// instances drawn in it, of which one may be selected. The window owns its
// instances; occupied slots are always contiguous from slot 0.
#pragma once

#include <memory>

#include "platform/core/WinTypes.h"

class CP_IndSettings;

class IndicatorWindow {
public:
    static constexpr int kSlots = 4;

    // Empty rectangle, four empty slots, slot 0 selected.
    IndicatorWindow();
    ~IndicatorWindow();
    IndicatorWindow(const IndicatorWindow&) = delete;
    IndicatorWindow& operator=(const IndicatorWindow&) = delete;

    // Number of occupied slots (0 to 4).
    int GetIndicatorCount() const;
    // Instance in slot `index`; null when index is negative or not below the count.
    CP_IndSettings* GetIndicator(int index) const;

    // Puts the instance (a new default one when null) into the first empty
    // slot, numbers it and selects it; the window takes ownership. False when
    // all four slots are taken (the instance then stays the caller's).
    bool AddIndicator(CP_IndSettings* instance);
    // Takes the instance out without deleting it (ownership returns to the
    // caller) and closes the gap; the selected slot is unchanged. False when
    // the instance is not in this window.
    bool DetachIndicator(CP_IndSettings* instance);
    // As DetachIndicator, but deletes the instance and moves the selection so
    // that it keeps naming the same instance where there is one.
    bool RemoveIndicator(CP_IndSettings* instance);
    // Exchanges two slots (first -1: the last occupied slot), renumbers both
    // instances and drops their computed series. Slots outside the occupied
    // ones do nothing.
    void SwapIndicators(int first, int second);
    // Puts the instance (possibly null) into `slot` and deletes the one that
    // was there; the caller numbers the new one. Always true for slots 0 to 3.
    bool ReplaceIndicator(int slot, CP_IndSettings* instance);
    // Deletes every instance; true when there was at least one.
    bool DeleteAll();
    // The same, without a result (the window is going away).
    void ReleaseAll();

    int GetSelectedSlot() const { return m_selectedSlot; }
    void SetSelectedSlot(int slot) { m_selectedSlot = slot; }

    CRect m_rect; // where the pane lies in the chart's client area

private:
    int FindSlot(const CP_IndSettings* instance) const;
    // Moves the instances after slot j down by one and renumbers them.
    void CloseGap(int j);
    static void Renumber(CP_IndSettings& instance, int slot);

    std::unique_ptr<CP_IndSettings> m_slots[kSlots];
    int m_selectedSlot = 0;
};
