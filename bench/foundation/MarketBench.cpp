// Price-bar time conversion and MD5 throughput.
#include "foundation/MD5Checksum.h"
#include "foundation/TimeZoneConverter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// One New York bar time per hour across 2007-2010, so that both sides of
// every transition are met.
std::vector<COleDateTime> BarTimes()
{
    // The loop makes 4 * 8760 = 35,040 readings, from 2007-01-01 00:00 to 2010-12-30 23:00, which
    // is past the last clock change of 2010.
    std::vector<COleDateTime> times;
    const COleDateTime first(2007, 1, 1, 0, 0, 0);
    // Hours are added to the clock reading itself, so the list also holds readings New York skips
    // in spring, such as 2007-03-11 02:00.
    for (int hour = 0; hour < 4 * 8760; ++hour)
        times.push_back(first + COleDateTimeSpan(0, hour, 0, 0));
    return times;
}

void BM_ConvertNewYorkToUtc(benchmark::State& state)
{
    const std::vector<COleDateTime> times = BarTimes();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ConvertNewYorkToUtc(times[i]));
        // Wrapping to the first time lets the library choose any iteration count.
        if (++i == times.size())
            i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ConvertNewYorkToUtc);

void BM_ConvertUtcToNewYork(benchmark::State& state)
{
    // The same readings are taken as UTC here, so both directions run over lists of equal length
    // and spacing.
    const std::vector<COleDateTime> times = BarTimes();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ConvertUtcToNewYork(times[i]));
        if (++i == times.size())
            i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ConvertUtcToNewYork);

// A 100 MB file of varied bytes in a private temporary folder.
class HundredMegabyteFile {
public:
    static constexpr std::size_t kSize = 100u * 1000u * 1000u;

    HundredMegabyteFile()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qrnbench-XXXXXX").string();
        // mkdtemp writes the real name over the six X's in place, so pattern must be writable and
        // holds the folder's path afterwards.
        if (!mkdtemp(pattern.data()))
            std::abort();
        m_folder = pattern;
        m_path = m_folder + "/update.bin";
        std::vector<unsigned char> block(1 << 20);
        // The seed must not be zero: the shift and xor steps below would then yield only zeros.
        // Being fixed, it gives the same file on each run.
        std::uint32_t x = 2463534242u;
        std::FILE* file = std::fopen(m_path.c_str(), "wb");
        if (!file)
            std::abort();
        for (std::size_t written = 0; written < kSize;) {
            for (auto& b : block) {
                x ^= x << 13;
                x ^= x >> 17;
                x ^= x << 5;
                b = static_cast<unsigned char>(x);
            }
            // The size is no multiple of the block: 95 full blocks make 99,614,720 bytes, and the
            // last write takes the remaining 385,280.
            const std::size_t n = std::min(block.size(), kSize - written);
            if (std::fwrite(block.data(), 1, n, file) != n)
                std::abort();
            written += n;
        }
        std::fclose(file);
    }
    ~HundredMegabyteFile()
    {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_folder;
    std::string m_path;
};

void BM_MD5OfFile100MB(benchmark::State& state)
{
    // Writing the file happens before the loop, so only the hashing is timed.
    const HundredMegabyteFile file;
    for (auto _ : state)
        benchmark::DoNotOptimize(CMD5Checksum::GetMD5OfFile(file.Path()));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(HundredMegabyteFile::kSize));
}
BENCHMARK(BM_MD5OfFile100MB)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
