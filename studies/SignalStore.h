// A chart's signal records, one ChartBar per displayed bar, kept as bit planes:
// for every cell of the record grid that has ever been written, one array of
// (up, down) masks with an entry per bar. A cell never written takes no
// memory, so bars without a signal cost nothing, and a calculator marking its
// own cell reads and writes one 8-byte entry per bar instead of a 440-byte
// record.
//
// Reads (Get, operator[] on a const store, the cell queries) never allocate;
// a cell's plane is allocated, zeroed, by the first write that sets a bit in
// it. A record read from the store is a ChartBar value assembled from the
// planes; operator[] on a non-const store gives a small handle (Bar) that
// reads and writes the bar's record in place.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>

#include "studies/ChartBar.h"

// One bar's masks in one cell.
struct SignalCell {
    std::uint32_t up = 0;
    std::uint32_t down = 0;
};

class SignalStore {
public:
    class Bar;
    template <class Store, class Value>
    class Iterator;
    using iterator = Iterator<SignalStore, Bar>;
    using const_iterator = Iterator<const SignalStore, ChartBar>;

    SignalStore() = default;
    explicit SignalStore(std::size_t count) : m_count(count) {}
    SignalStore(const SignalStore& other);
    SignalStore& operator=(const SignalStore& other);
    SignalStore(SignalStore&& other) noexcept;
    SignalStore& operator=(SignalStore&& other) noexcept;
    ~SignalStore() = default;

    std::size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    // Keeps the records of bars below count; bars added carry no signal.
    void resize(std::size_t count);
    // count bars, each a copy of record.
    void assign(std::size_t count, const ChartBar& record = ChartBar());
    // No bars and no planes.
    void clear();

    // The record of one bar (every cell 0 when no plane holds a bit of it).
    ChartBar Get(std::size_t bar) const;
    ChartBar operator[](std::size_t bar) const { return Get(bar); }
    Bar operator[](std::size_t bar);
    Bar back();
    ChartBar back() const { return Get(m_count - 1); }
    // Makes the record of one bar equal to record.
    void Put(std::size_t bar, const ChartBar& record);

    // ChartBar's cell queries and writes, for one bar. Cells outside the grid
    // read as 0 and are never written.
    int GetSignal(std::size_t bar, int bits, int row, int column) const;
    bool HasCellBits(std::size_t bar, int bits, int row, int column) const;
    bool HasSignal(std::size_t bar, int bits) const;
    bool HasAnyUp(std::size_t bar) const;
    bool HasAnyDown(std::size_t bar) const;
    void SetUp(std::size_t bar, int bits, int row, int column);
    void SetDown(std::size_t bar, int bits, int row, int column);
    void ClearCell(std::size_t bar, int bits, int row, int column);
    // ChartBar::ClearBits on every bar.
    void ClearBits(int bits);

    // The plane of one cell, size() entries; null when the cell was never
    // written (every entry 0) or lies outside the grid.
    const SignalCell* Plane(int row, int column) const { return IsCell(row, column) ? m_planes[Index(row, column)].get() : nullptr; }
    SignalCell* Plane(int row, int column) { return IsCell(row, column) ? m_planes[Index(row, column)].get() : nullptr; }
    // The plane of one cell, allocated zeroed when there was none; null
    // outside the grid or without bars.
    SignalCell* WritablePlane(int row, int column);

    iterator begin();
    iterator end();
    const_iterator begin() const;
    const_iterator end() const;

    // Same bar count and the same masks in every cell of every bar.
    bool operator==(const SignalStore& other) const;

private:
    static constexpr bool IsCell(int row, int column) { return ChartBar::IsInside(row, column); }
    static constexpr int Index(int row, int column) { return row * ChartBar::kColumns + column; }
    const SignalCell* CellOf(std::size_t bar, int row, int column) const;

    std::size_t m_count = 0;
    std::array<std::unique_ptr<SignalCell[]>, ChartBar::kCells> m_planes;
};

// A bar of a non-const store: ChartBar's methods, read from and written to
// the store's planes. Assigning a record (or another bar) writes it.
class SignalStore::Bar {
public:
    Bar(SignalStore& store, std::size_t bar) : m_store(&store), m_bar(bar) {}
    Bar(const Bar&) = default;
    Bar& operator=(const ChartBar& record)
    {
        m_store->Put(m_bar, record);
        return *this;
    }
    Bar& operator=(const Bar& other)
    {
        m_store->Put(m_bar, other.Record());
        return *this;
    }
    operator ChartBar() const { return Record(); }
    ChartBar Record() const { return m_store->Get(m_bar); }

    void SetUp(int bits, int row, int column) { m_store->SetUp(m_bar, bits, row, column); }
    void SetDown(int bits, int row, int column) { m_store->SetDown(m_bar, bits, row, column); }
    void ClearCell(int bits, int row, int column) { m_store->ClearCell(m_bar, bits, row, column); }
    void ClearBits(int bits);
    int GetSignal(int bits, int row, int column) const { return m_store->GetSignal(m_bar, bits, row, column); }
    bool HasSignal(int bits) const { return m_store->HasSignal(m_bar, bits); }
    bool HasCellBits(int bits, int row, int column) const { return m_store->HasCellBits(m_bar, bits, row, column); }
    bool HasAllUpCellBits(int bits, int row, int column) const { return Record().HasAllUpCellBits(bits, row, column); }
    bool HasAllDownCellBits(int bits, int row, int column) const
    {
        return Record().HasAllDownCellBits(bits, row, column);
    }
    bool HasAnyUp() const { return m_store->HasAnyUp(m_bar); }
    bool HasAnyDown() const { return m_store->HasAnyDown(m_bar); }

private:
    SignalStore* m_store;
    std::size_t m_bar;
};

// Walks the bars in order: Bar handles over a non-const store, ChartBar
// values over a const one.
template <class Store, class Value>
class SignalStore::Iterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = ChartBar;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = Value;

    Iterator() = default;
    Iterator(Store* store, std::size_t bar) : m_store(store), m_bar(bar) {}
    Value operator*() const { return (*m_store)[m_bar]; }
    Iterator& operator++()
    {
        ++m_bar;
        return *this;
    }
    Iterator operator++(int)
    {
        Iterator before = *this;
        ++m_bar;
        return before;
    }
    bool operator==(const Iterator& other) const { return m_bar == other.m_bar; }
    bool operator!=(const Iterator& other) const { return m_bar != other.m_bar; }

private:
    Store* m_store = nullptr;
    std::size_t m_bar = 0;
};

inline SignalStore::Bar SignalStore::operator[](std::size_t bar) { return Bar(*this, bar); }
inline SignalStore::Bar SignalStore::back() { return Bar(*this, m_count - 1); }
inline SignalStore::iterator SignalStore::begin() { return iterator(this, 0); }
inline SignalStore::iterator SignalStore::end() { return iterator(this, m_count); }
inline SignalStore::const_iterator SignalStore::begin() const { return const_iterator(this, 0); }
inline SignalStore::const_iterator SignalStore::end() const { return const_iterator(this, m_count); }
