// Speed of the platform value layer: settings reads, saves that survive a
// power cut, archive throughput and date arithmetic.
#include "platform/core/Archive.h"
#include "platform/core/FileUtil.h"
#include "platform/core/OleDateTime.h"
#include "platform/core/ProfileIni.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Times settings reads and writes, whole-file saves, archive round trips and date decoding.
// SettingsFile builds a private temporary folder with a generated settings file, and its
// destructor removes both, so a benchmark creates one before its loop and lets it go at the end.
// The two save benchmarks write equal byte counts to the same kind of path, so their difference
// shows what the flushes cost. The archive and date benchmarks work in memory alone.
constexpr int kSettingsKeys = 2000;

// A settings file of 2,000 keys spread over the usual sections, in a fresh
// folder removed when the benchmark ends.
class SettingsFile {
public:
    SettingsFile()
    {
        // mkdtemp overwrites the six X characters in place, so it needs a writable string, and the
        // folder name is known only after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "qrnbench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        m_folder = pattern;
        m_path = m_folder + "/QRNKV.INI";
        static const char* kSections[] = {"DOUBLES", "INTS", "BOOLS", "LOGPENS", "COLORREFS", "STRINGS"};
        // The stream is closed when the constructor returns, so the file is complete before a
        // benchmark first reads it.
        std::ofstream out(m_path, std::ios::binary);
        // Rounding up gives 2000 / 6 + 1 = 334 keys per section. Five sections take 1670 and the
        // last gets the remaining 330, cut off by the total in the loop condition. Plain division
        // would stop at 1998. The 6 must match the length of kSections.
        const int perSection = kSettingsKeys / 6 + 1;
        int written = 0;
        for (const char* section : kSections) {
            out << "[" << section << "]\n";
            for (int i = 0; i < perSection && written < kSettingsKeys; ++i, ++written) {
                // The number runs on across sections, so no key name repeats.
                const std::string key = "Key" + std::to_string(written) + "_" + section;
                out << key << "=" << "ff00aa," << written << ",1\n";
                m_keys.push_back({section, key});
            }
        }
    }
    ~SettingsFile()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }

    struct Entry {
        std::string section, key;
    };
    const std::string& Path() const { return m_path; }
    const std::vector<Entry>& Keys() const { return m_keys; }

private:
    std::string m_folder, m_path;
    std::vector<Entry> m_keys;
};

void BM_ProfileReadUnchangedFile(benchmark::State& state)
{
    SettingsFile file;
    const auto& keys = file.Keys();
    std::size_t i = 0;
    std::string value;
    for (auto _ : state) {
        const auto& entry = keys[i];
        if (!ReadProfileString(file.Path(), entry.section, entry.key, value))
            state.SkipWithError("key not found");
        benchmark::DoNotOptimize(value);
        // 97 shares no factor with 2000, so the walk visits all the keys before repeating one, and
        // it moves to another section every three or four reads instead of reading neighbours in
        // file order.
        i = (i + 97) % keys.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProfileReadUnchangedFile);

void BM_ProfileWriteKey(benchmark::State& state)
{
    SettingsFile file;
    const auto& keys = file.Keys();
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& entry = keys[i];
        // The new value is the key's index, so the first write to key 97 turns "ff00aa,97,1" into
        // "97".
        if (!WriteProfileString(file.Path(), entry.section, entry.key, std::to_string(i)))
            state.SkipWithError("write failed");
        i = (i + 97) % keys.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProfileWriteKey)->Unit(benchmark::kMicrosecond);

// A save through a temporary file renamed over the target, with the file and
// its folder flushed (what every writer does), against the same steps without
// the flushes: the cost of surviving a power cut. Argument: bytes written.
void SaveWithoutFlushes(const std::string& path, const std::string& bytes)
{
    // The temporary file sits beside its target, which keeps the rename within one file system.
    const std::string temp = path + ".bench";
    {
        // The block closes the stream, handing its buffered bytes to the system before the rename
        // puts the file in place.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::filesystem::rename(temp, path);
}

void BM_SaveAtomically(benchmark::State& state)
{
    // Used here just for its temporary folder and the cleanup; the saves go to a new file next to
    // the settings file.
    SettingsFile folder;
    const std::string path = folder.Path() + ".book";
    const std::string bytes(static_cast<std::size_t>(state.range(0)), 'b');
    std::string error;
    for (auto _ : state) {
        if (!qrn::WriteFileAtomically(path, bytes.data(), bytes.size(), error))
            state.SkipWithError(error.c_str());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SaveAtomically)->Arg(4096)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

void BM_SaveWithoutFlushes(benchmark::State& state)
{
    SettingsFile folder;
    const std::string path = folder.Path() + ".book";
    const std::string bytes(static_cast<std::size_t>(state.range(0)), 'b');
    for (auto _ : state)
        SaveWithoutFlushes(path, bytes);
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SaveWithoutFlushes)->Arg(4096)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

constexpr int kArchiveInts = 1000000;

// Stores 1,000,000 int32 and loads them back; bytes counted once.
void BM_ArchiveInt32RoundTrip(benchmark::State& state)
{
    std::vector<std::uint8_t> buffer;
    // Capacity is reserved once and clear() keeps it, so growing the buffer does not weigh on the
    // timing.
    buffer.reserve(kArchiveInts * 4);
    for (auto _ : state) {
        buffer.clear();
        {
            // The storing archive is destroyed at the end of this block, before the loading one
            // opens the same buffer.
            CArchive out(buffer, CArchive::store);
            for (std::int32_t v = 0; v < kArchiveInts; ++v)
                out << v;
        }
        CArchive in(buffer, CArchive::load);
        // The sum reaches 499,999,500,000, far beyond 32 bits.
        std::int64_t sum = 0;
        for (int k = 0; k < kArchiveInts; ++k) {
            std::int32_t v;
            in >> v;
            sum += v;
        }
        benchmark::DoNotOptimize(sum);
    }
    // The 64-bit iteration count comes first, so the whole product is computed in 64 bits.
    state.SetBytesProcessed(state.iterations() * kArchiveInts * 4);
}
BENCHMARK(BM_ArchiveInt32RoundTrip)->Unit(benchmark::kMillisecond);

void BM_DateComponents(benchmark::State& state)
{
    double dt = 39522.5;
    for (auto _ : state) {
        const COleDateTime t(dt);
        benchmark::DoNotOptimize(t.GetYear() + t.GetMonth() + t.GetDay() + t.GetHour() + t.GetMinute());
        // One day is 1.0, so this adds a minute. Each pass decodes a different moment, starting
        // from noon (the .5), and 1440 passes cover a day.
        dt += 1.0 / 1440.0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DateComponents);

} // namespace
