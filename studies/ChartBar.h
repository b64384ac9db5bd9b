// Per-bar signal record of a chart: which studies and overlays mark a buy
// (up) or a sell (down) signal on that bar. One ChartBar stands beside every
// displayed bar; the chart keeps them in a SignalStore, which hands records
// out and takes them back.
#pragma once

#include <cstdint>

class ChartBar {
public:
    // Rows 0 to 9 are indicator windows, row 10 the price pane; columns 0 to
    // 3 are slots of a window, column 4 the price pane's overlays.
    static constexpr int kRows = 11;
    static constexpr int kColumns = 5;
    static constexpr int kCells = kRows * kColumns;
    static constexpr int kPriceRow = 10;
    static constexpr int kOverlayColumn = 4;

    // Every cell of both grids is 0.
    ChartBar() = default;

    // OR bits into the up (buy) or down (sell) cell. Callers pass windows 0
    // to 9 with slots 0 to 3, or (10, 4); a cell outside the grid (an
    // instance not placed in a window) is ignored rather than written.
    void SetUp(int bits, int row, int column)
    {
        if (IsInside(row, column))
            m_up[Cell(row, column)] |= Mask(bits);
    }
    void SetDown(int bits, int row, int column)
    {
        if (IsInside(row, column))
            m_down[Cell(row, column)] |= Mask(bits);
    }
    // Clears bits in both grids of one cell (ignored outside the grid).
    void ClearCell(int bits, int row, int column)
    {
        if (!IsInside(row, column))
            return;
        const int cell = Cell(row, column);
        m_up[cell] &= ~Mask(bits);
        m_down[cell] &= ~Mask(bits);
    }
    // Negative bits clear every cell of both grids; otherwise clears the bits
    // in every cell.
    void ClearBits(int bits);

    // +1 when the up cell has any of bits, else -1 when the down cell has any,
    // else 0; 0 for a row outside 0 to 10 or a column outside 0 to 4.
    int GetSignal(int bits, int row, int column) const;
    // Whether any cell of either grid has any of bits.
    bool HasSignal(int bits) const;
    // Whether either grid of one cell has any of bits; false for a cell
    // outside the grid. Inline: calculators ask it of every bar they mark.
    bool HasCellBits(int bits, int row, int column) const
    {
        if (!IsInside(row, column))
            return false;
        const int cell = Cell(row, column);
        return ((m_up[cell] | m_down[cell]) & Mask(bits)) != 0;
    }
    // Whether the up (or the down) grid of one cell has all of bits; false
    // for a cell outside the grid. Each reads one grid only.
    bool HasAllUpCellBits(int bits, int row, int column) const
    {
        return IsInside(row, column) && (m_up[Cell(row, column)] & Mask(bits)) == Mask(bits);
    }
    bool HasAllDownCellBits(int bits, int row, int column) const
    {
        return IsInside(row, column) && (m_down[Cell(row, column)] & Mask(bits)) == Mask(bits);
    }
    bool HasAnyUp() const;
    bool HasAnyDown() const;

    static constexpr bool IsInside(int row, int column)
    {
        return row >= 0 && row < kRows && column >= 0 && column < kColumns;
    }

private:
    friend class SignalStore; // keeps the masks as planes and assembles records from them

    static constexpr int Cell(int row, int column) { return row * kColumns + column; }
    static constexpr std::uint32_t Mask(int bits) { return static_cast<std::uint32_t>(bits); }

    std::uint32_t m_up[kCells] = {};
    std::uint32_t m_down[kCells] = {};
};

static_assert(sizeof(ChartBar) == 440, "ChartBar is two 11 x 5 grids of 32-bit masks");

// Signal bits of the price-pane overlays, marked in cell (10, 4).
constexpr int kSignalZigZag = 0x20000;
constexpr int kSignalRedLightGreenLight = 0x80000;
constexpr int kSignalAdvantageLines = 0x100000;
constexpr int kSignalParabolicSar = 0x200000;
constexpr int kSignalCandlePatterns = 0x800000;
