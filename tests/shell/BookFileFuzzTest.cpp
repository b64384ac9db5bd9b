// Damaged copies of valid books (bytes flipped, counts and lengths made huge,
// cut short, stretches repeated; a fixed seed) are each read or refused as a
// whole: no crash, no hang, and no single allocation larger than the file.
#include "tests/shell/BookFileSupport.h"

#include "foundation/PreferenceStore.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>

using namespace qrn::test;

namespace {

std::atomic<bool> g_tracking{false};
std::atomic<std::size_t> g_largest{0};

void Track(std::size_t size)
{
    if (!g_tracking.load(std::memory_order_relaxed))
        return;
    std::size_t seen = g_largest.load(std::memory_order_relaxed);
    while (size > seen && !g_largest.compare_exchange_weak(seen, size)) {
    }
}

void* Allocate(std::size_t size)
{
    Track(size);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
// The standard library's temporary buffers (stable_sort) take the nothrow form
// and give it back through the sized delete above: both go through malloc.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    Track(size);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    Track(size);
    return std::malloc(size ? size : 1);
}
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

constexpr int kCopies = 10000;
constexpr unsigned kSeed = 20261213;
// What reading any book allocates besides its own bytes: a chart's fixed
// tables and the settings of its defaults.
constexpr std::size_t kFixedAllocationSlack = 256 * 1024;

class BookFileFuzz : public BookFixture {
public:

    std::vector<Bytes> ValidBooks()
    {
        std::vector<Bytes> books;
        auto ibm = MakeDrawnChart("IBM");
        AddWindows(*ibm, {{STUDY_RSI, STUDY_MACD}, {STUDY_ATR}});
        NewTool(*ibm, TOOL_TEXT, 2);
        auto msft = MakeChart("MSFT");
        books.push_back(BookBytes(40).Count(2).Chart(*ibm).Chart(*msft, false).SoloActive(1, 2).Playback(1)
                            .Account({"IBM", "MSFT"}).bytes());
        books.push_back(BookBytes(7).Count(2).OldChart("SPX").OldChart("ABC-T").SoloActive(2, 1).Playback(0)
                            .Account({"SPX"}).bytes());
        books.push_back(BookBytes(1).Count(1).OldChart("BRK'B").Account({}).bytes());
        return books;
    }

    static Bytes Mutate(const Bytes& valid, std::mt19937& rng)
    {
        Bytes bytes = valid;
        auto at = [&](std::size_t size) { return std::uniform_int_distribution<std::size_t>(0, size - 1)(rng); };
        switch (rng() % 5) {
        case 0: // flip a few bytes
            for (unsigned n = 1 + rng() % 8; n > 0; --n)
                bytes[at(bytes.size())] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
            break;
        case 1: { // a count or length made huge or negative
            const std::size_t pos = at(bytes.size() - 4);
            const std::int32_t values[] = {-1, 0x7fffffff, 0x10000000, 1000, -100000};
            const std::int32_t v = values[rng() % 5];
            std::memcpy(&bytes[pos], &v, 4);
            break;
        }
        case 2: // cut short
            bytes.resize(at(bytes.size()));
            break;
        case 3: { // a stretch repeated
            const std::size_t from = at(bytes.size());
            const std::size_t length = std::min<std::size_t>(1 + rng() % 64, bytes.size() - from);
            const Bytes stretch(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                                bytes.begin() + static_cast<std::ptrdiff_t>(from + length));
            bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at(bytes.size())), stretch.begin(), stretch.end());
            break;
        }
        default: // a stretch removed
        {
            const std::size_t from = at(bytes.size());
            const std::size_t length = std::min<std::size_t>(1 + rng() % 64, bytes.size() - from);
            bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                        bytes.begin() + static_cast<std::ptrdiff_t>(from + length));
            break;
        }
        }
        return bytes;
    }
};

} // namespace

namespace {

// Reads copies [from, to) of the fixed-seed sequence of damaged books (the
// copies before `from` are made, not read, so every part sees the same
// sequence) and returns how many of them read.
int ReadDamagedCopies(BookFileFuzz& fixture, int from, int to)
{
    const std::vector<Bytes> books = fixture.ValidBooks();
    for (const Bytes& book : books) {
        EXPECT_TRUE(ReadBook(book, 0).ok());
        if (!ReadBook(book, 0).ok())
            return -1;
    }
    const PrefReadBatch batch;
    std::mt19937 rng(kSeed);
    int read = 0;
    for (int i = 0; i < to; ++i) {
        const Bytes bytes = BookFileFuzz::Mutate(books[static_cast<std::size_t>(i) % books.size()], rng);
        if (i < from)
            continue;
        g_largest = 0;
        g_tracking = true;
        BookReadResult result = ReadBook(bytes, 0);
        g_tracking = false;
        EXPECT_LE(g_largest.load(), bytes.size() + kFixedAllocationSlack) << "copy " << i;
        EXPECT_EQ(result.ok(), result.book != nullptr) << "copy " << i;
        if (result.ok() && result.book) {
            ++read;
            EXPECT_NE(result.book->account, nullptr) << "copy " << i;
            for (const StagedBook::Chart& chart : result.book->charts) {
                EXPECT_NE(chart.chart, nullptr) << "copy " << i;
                EXPECT_FALSE(chart.symbol.empty()) << "copy " << i;
                EXPECT_LE(chart.symbol.size(), book::kMaxSymbolLength) << "copy " << i;
            }
        } else if (!result.ok()) {
            EXPECT_FALSE(result.error.empty()) << "copy " << i;
        }
        if (::testing::Test::HasFailure())
            return read;
    }
    return read;
}

} // namespace

// The 10,000 copies in four parts that run side by side.
using BookFileFuzzPart1 = BookFileFuzz;
using BookFileFuzzPart2 = BookFileFuzz;
using BookFileFuzzPart3 = BookFileFuzz;
using BookFileFuzzPart4 = BookFileFuzz;

TEST_F(BookFileFuzzPart1, DamagedBooksAreReadOrRefusedWhole)
{
    const int read = ReadDamagedCopies(*this, 0, kCopies / 4);
    // The mutations reach past the header: some copies still read, not all.
    EXPECT_GT(read, 0);
    EXPECT_LT(read, kCopies / 4);
}

TEST_F(BookFileFuzzPart2, DamagedBooksAreReadOrRefusedWhole)
{
    EXPECT_GE(ReadDamagedCopies(*this, kCopies / 4, kCopies / 2), 0);
}

TEST_F(BookFileFuzzPart3, DamagedBooksAreReadOrRefusedWhole)
{
    EXPECT_GE(ReadDamagedCopies(*this, kCopies / 2, 3 * kCopies / 4), 0);
}

TEST_F(BookFileFuzzPart4, DamagedBooksAreReadOrRefusedWhole)
{
    EXPECT_GE(ReadDamagedCopies(*this, 3 * kCopies / 4, kCopies), 0);
}
