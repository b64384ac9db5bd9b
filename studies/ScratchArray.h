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
    explicit ScratchArray(int n, double fill = 0.0) : m_values(Take())
    {
        m_values.assign(n > 0 ? static_cast<std::size_t>(n) : 0, fill);
    }
    // An array of n elements whose values are left as they are: for a run that
    // writes every element before it reads it.
    struct Unset {};
    ScratchArray(int n, Unset) : m_values(Take()) { m_values.resize(n > 0 ? static_cast<std::size_t>(n) : 0); }
    // Unset when every element will be written first, else filled with 0.
    ScratchArray(int n, bool allWritten) : m_values(Take())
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
    static std::vector<double> Take()
    {
        std::vector<std::vector<double>>& pool = Pool();
        if (pool.empty())
            return {};
        std::vector<double> v = std::move(pool.back());
        pool.pop_back();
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
