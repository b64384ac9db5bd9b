// Scratch arrays for one calculator run, drawn from a small per-thread pool:
// a run over 100,000 bars needs several arrays of that length, and asking the
// system for fresh pages on every run costs more than the arithmetic.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace studies {

class ScratchArray {
public:
    // An array of n elements, every one set to fill.
    explicit ScratchArray(int n, double fill = 0.0) : m_values(Take(n))
    {
        m_values.assign(n > 0 ? static_cast<std::size_t>(n) : 0, fill);
    }
    // An array of n elements whose values are left as they are: for a run that
    // writes every element before it reads it.
    struct Unset {};
    ScratchArray(int n, Unset) : m_values(Take(n)) { m_values.resize(n > 0 ? static_cast<std::size_t>(n) : 0); }
    // Unset when every element will be written first, else filled with 0.
    ScratchArray(int n, bool allWritten) : m_values(Take(n))
    {
        if (allWritten)
            m_values.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        else
            m_values.assign(n > 0 ? static_cast<std::size_t>(n) : 0, 0.0);
    }
    ~ScratchArray() { Give(std::move(m_values)); }
    ScratchArray(const ScratchArray&) = delete;
    ScratchArray& operator=(const ScratchArray&) = delete;

    std::vector<double>& Get() { return m_values; }
    double* Data() { return m_values.data(); }
    double& operator[](int i) { return m_values[static_cast<std::size_t>(i)]; }
    double operator[](int i) const { return m_values[static_cast<std::size_t>(i)]; }

private:
    static constexpr std::size_t kPoolSize = 24;

    static std::vector<std::vector<double>>& Pool()
    {
        thread_local std::vector<std::vector<double>> pool;
        return pool;
    }
    // The pooled array that holds n without growing (the most recently given
    // back one first), else the largest: an array that has to grow hands its
    // memory back to the system and the new one is paid for page by page.
    static std::vector<double> Take(int n)
    {
        std::vector<std::vector<double>>& pool = Pool();
        if (pool.empty())
            return {};
        const std::size_t need = n > 0 ? static_cast<std::size_t>(n) : 0;
        std::size_t pick = pool.size() - 1;
        for (std::size_t k = pool.size(); k-- > 0;) {
            if (pool[k].capacity() >= need) {
                pick = k;
                break;
            }
            if (pool[k].capacity() > pool[pick].capacity())
                pick = k;
        }
        std::vector<double> v = std::move(pool[pick]);
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(pick));
        return v;
    }
    static void Give(std::vector<double>&& v)
    {
        std::vector<std::vector<double>>& pool = Pool();
        if (pool.size() < kPoolSize)
            pool.push_back(std::move(v));
    }

    std::vector<double> m_values;
};

} // namespace studies
