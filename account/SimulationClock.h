// Where the account reads the simulation time: the open book provides it. The
// account sits below the book and sees it only through this.
#pragma once

#include "foundation/BookTime.h"

class SimulationClock {
public:
    virtual ~SimulationClock() = default;
    virtual BookTime GetSimulationTime() const = 0;

    // The clock of the active book; null while no book is open.
    static const SimulationClock* Active();
    static void SetActive(const SimulationClock* clock);
};
