/*
 * Stores up and down signal masks in one separately allocated array per grid cell, indexed by bar.
 * A null array stands for zeros throughout: queries skip it, clears leave it null, and Put, SetUp
 * and SetDown create it only when there is a bit to store. Get gathers a whole record from the
 * arrays and Put spreads one over them, while the cell methods go straight to a single array.
 * Allocated arrays hold m_count entries, so one check of a bar index against m_count covers them
 * all.
 */
#include "studies/SignalStore.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

std::unique_ptr<SignalCell[]> ZeroedPlane(std::size_t count)
{
    return std::unique_ptr<SignalCell[]>(new SignalCell[count]());
}

std::uint32_t MaskOf(int bits)
{
    return static_cast<std::uint32_t>(bits);
}

} // namespace

SignalStore::SignalStore(const SignalStore& other) : m_count(other.m_count)
{
    for (int cell = 0; cell < ChartBar::kCells; ++cell) {
        if (other.m_planes[cell] && m_count > 0) {
            m_planes[cell].reset(new SignalCell[m_count]);
            std::copy_n(other.m_planes[cell].get(), m_count, m_planes[cell].get());
        }
    }
}

// The copy is built before anything here is touched, so an allocation that throws leaves this
// store as it was.
SignalStore& SignalStore::operator=(const SignalStore& other)
{
    if (this != &other) {
        SignalStore copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// Sets the source's count to 0 as well as taking its arrays, so the moved-from store is a valid
// empty one.
SignalStore::SignalStore(SignalStore&& other) noexcept
    : m_count(std::exchange(other.m_count, 0)), m_planes(std::move(other.m_planes))
{
}

SignalStore& SignalStore::operator=(SignalStore&& other) noexcept
{
    m_count = std::exchange(other.m_count, 0);
    m_planes = std::move(other.m_planes);
    return *this;
}

// Pointers from Plane or WritablePlane go stale when the count changes, because each array is
// replaced.
void SignalStore::resize(std::size_t count)
{
    if (count == m_count)
        return;
    for (std::unique_ptr<SignalCell[]>& plane : m_planes) {
        if (!plane)
            continue;
        if (count == 0) {
            plane.reset();
            continue;
        }
        std::unique_ptr<SignalCell[]> grown = ZeroedPlane(count);
        // m_count must keep the old length until the loop ends, since it bounds this copy: growing
        // 5 bars to 8 copies 5 and leaves 3 zero entries, shrinking to 3 copies 3.
        std::copy_n(plane.get(), std::min(count, m_count), grown.get());
        plane = std::move(grown);
    }
    m_count = count;
}

void SignalStore::assign(std::size_t count, const ChartBar& record)
{
    clear();
    m_count = count;
    if (count == 0)
        return;
    for (int cell = 0; cell < ChartBar::kCells; ++cell) {
        const SignalCell value{record.m_up[cell], record.m_down[cell]};
        // A cell without bits stays null, which already reads as zeros for every bar.
        if (value.up == 0 && value.down == 0)
            continue;
        m_planes[cell].reset(new SignalCell[count]);
        std::fill_n(m_planes[cell].get(), count, value);
    }
}

void SignalStore::clear()
{
    m_count = 0;
    for (std::unique_ptr<SignalCell[]>& plane : m_planes)
        plane.reset();
}

ChartBar SignalStore::Get(std::size_t bar) const
{
    ChartBar record;
    // Also catches back() on an empty store, where m_count - 1 wraps to the largest size_t; the
    // caller gets a default record.
    if (bar >= m_count)
        return record;
    for (int cell = 0; cell < ChartBar::kCells; ++cell) {
        if (const SignalCell* plane = m_planes[cell].get()) {
            record.m_up[cell] = plane[bar].up;
            record.m_down[cell] = plane[bar].down;
        }
    }
    return record;
}

void SignalStore::Put(std::size_t bar, const ChartBar& record)
{
    if (bar >= m_count)
        return;
    for (int cell = 0; cell < ChartBar::kCells; ++cell) {
        const SignalCell value{record.m_up[cell], record.m_down[cell]};
        SignalCell* plane = m_planes[cell].get();
        if (!plane) {
            // Zeros need no new array, but they must still be written to an existing one or the
            // bar would keep its old bits.
            if (value.up == 0 && value.down == 0)
                continue;
            m_planes[cell] = ZeroedPlane(m_count);
            plane = m_planes[cell].get();
        }
        plane[bar] = value;
    }
}

const SignalCell* SignalStore::CellOf(std::size_t bar, int row, int column) const
{
    const SignalCell* plane = Plane(row, column);
    return plane != nullptr && bar < m_count ? plane + bar : nullptr;
}

int SignalStore::GetSignal(std::size_t bar, int bits, int row, int column) const
{
    const SignalCell* cell = CellOf(bar, row, column);
    if (cell == nullptr)
        return 0;
    // One shared bit is enough, and up wins over down: with bits 6, up 2 and down 4 the answer is
    // 1.
    if (cell->up & MaskOf(bits))
        return 1;
    if (cell->down & MaskOf(bits))
        return -1;
    return 0;
}

bool SignalStore::HasCellBits(std::size_t bar, int bits, int row, int column) const
{
    const SignalCell* cell = CellOf(bar, row, column);
    return cell != nullptr && ((cell->up | cell->down) & MaskOf(bits)) != 0;
}

bool SignalStore::HasSignal(std::size_t bar, int bits) const
{
    if (bar >= m_count)
        return false;
    for (const std::unique_ptr<SignalCell[]>& plane : m_planes) {
        if (plane && ((plane[bar].up | plane[bar].down) & MaskOf(bits)) != 0)
            return true;
    }
    return false;
}

bool SignalStore::HasAnyUp(std::size_t bar) const
{
    if (bar >= m_count)
        return false;
    for (const std::unique_ptr<SignalCell[]>& plane : m_planes) {
        if (plane && plane[bar].up != 0)
            return true;
    }
    return false;
}

bool SignalStore::HasAnyDown(std::size_t bar) const
{
    if (bar >= m_count)
        return false;
    for (const std::unique_ptr<SignalCell[]>& plane : m_planes) {
        if (plane && plane[bar].down != 0)
            return true;
    }
    return false;
}

SignalCell* SignalStore::WritablePlane(int row, int column)
{
    if (!IsCell(row, column) || m_count == 0)
        return nullptr;
    std::unique_ptr<SignalCell[]>& plane = m_planes[Index(row, column)];
    if (!plane)
        plane = ZeroedPlane(m_count);
    return plane.get();
}

void SignalStore::SetUp(std::size_t bar, int bits, int row, int column)
{
    // Checked before WritablePlane, which allocates on request, so a call that sets nothing costs
    // no array.
    if (bar >= m_count || MaskOf(bits) == 0)
        return;
    if (SignalCell* plane = WritablePlane(row, column))
        plane[bar].up |= MaskOf(bits);
}

void SignalStore::SetDown(std::size_t bar, int bits, int row, int column)
{
    if (bar >= m_count || MaskOf(bits) == 0)
        return;
    if (SignalCell* plane = WritablePlane(row, column))
        plane[bar].down |= MaskOf(bits);
}

void SignalStore::ClearCell(std::size_t bar, int bits, int row, int column)
{
    SignalCell* plane = Plane(row, column);
    if (plane == nullptr || bar >= m_count)
        return;
    plane[bar].up &= ~MaskOf(bits);
    plane[bar].down &= ~MaskOf(bits);
}

void SignalStore::ClearBits(int bits)
{
    // A negative value wipes both masks whole, whatever its lower bits, unlike ClearCell, which
    // removes just the bits given. With bits 5, a mask of 7 becomes 2. Wiped arrays stay
    // allocated.
    const std::uint32_t keep = bits < 0 ? 0u : ~MaskOf(bits);
    for (std::unique_ptr<SignalCell[]>& plane : m_planes) {
        if (!plane)
            continue;
        SignalCell* cells = plane.get();
        if (keep == 0) {
            std::fill_n(cells, m_count, SignalCell{});
            continue;
        }
        for (std::size_t bar = 0; bar < m_count; ++bar) {
            cells[bar].up &= keep;
            cells[bar].down &= keep;
        }
    }
}

bool SignalStore::operator==(const SignalStore& other) const
{
    if (m_count != other.m_count)
        return false;
    for (int cell = 0; cell < ChartBar::kCells; ++cell) {
        const SignalCell* a = m_planes[cell].get();
        const SignalCell* b = other.m_planes[cell].get();
        // A null array equals one full of zeros, so a store whose signals were all cleared matches
        // one that never had them; the loop is skipped when both are null.
        for (std::size_t bar = 0; (a || b) && bar < m_count; ++bar) {
            const SignalCell x = a ? a[bar] : SignalCell{};
            const SignalCell y = b ? b[bar] : SignalCell{};
            if (x.up != y.up || x.down != y.down)
                return false;
        }
    }
    return true;
}

// Edits an assembled copy and writes it back whole, so ChartBar's own ClearBits decides which bits
// go.
void SignalStore::Bar::ClearBits(int bits)
{
    ChartBar record = Record();
    record.ClearBits(bits);
    m_store->Put(m_bar, record);
}
