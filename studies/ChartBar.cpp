/*
 * Walks the up and down masks of one bar to clear bits, read a cell's direction and tell whether
 * marks exist. Both grids share one flat cell index, so a single loop or lookup serves the two.
 */
#include "studies/ChartBar.h"

void ChartBar::ClearBits(int bits)
{
    // ANDing with the inverted mask removes only the named bits and leaves those of other studies
    // in place.
    const std::uint32_t keep = bits < 0 ? 0u : ~Mask(bits);
    for (int cell = 0; cell < kCells; ++cell) {
        m_up[cell] &= keep;
        m_down[cell] &= keep;
    }
}

int ChartBar::GetSignal(int bits, int row, int column) const
{
    if (!IsInside(row, column))
        return 0;
    const int cell = Cell(row, column);
    if (m_up[cell] & Mask(bits))
        return 1;
    if (m_down[cell] & Mask(bits))
        return -1;
    return 0;
}

bool ChartBar::HasSignal(int bits) const
{
    const std::uint32_t mask = Mask(bits);
    for (int cell = 0; cell < kCells; ++cell) {
        if ((m_up[cell] | m_down[cell]) & mask)
            return true;
    }
    return false;
}

bool ChartBar::HasAnyUp() const
{
    for (std::uint32_t cell : m_up) {
        if (cell != 0)
            return true;
    }
    return false;
}

bool ChartBar::HasAnyDown() const
{
    for (std::uint32_t cell : m_down) {
        if (cell != 0)
            return true;
    }
    return false;
}
