// A whole book file. A read either fails with a reason or gives a staged
// book whose charts and kept records, written as a book again, read back to
// a book of the same charts, symbols, kept records and choices that writes
// the very same bytes.
#include "fuzz/FuzzChartWorld.h"
#include "platform/core/Archive.h"
#include "shell/BookFile.h"

#include <cstdint>
#include <vector>

namespace {

// An account section of a count and that many texts (the account's own
// section is fuzzed on its own once it lands).
class ListAccount : public BookAccount {
public:
    void StoreToBook(CArchive& ar, int) const override
    {
        ar << static_cast<std::int32_t>(m_symbols.size());
        for (const std::string& s : m_symbols)
            ar.WriteString(s);
    }
    bool LoadFromBook(CArchive& ar, int) override
    {
        std::int32_t count = 0;
        ar >> count;
        if (count < 0 || static_cast<std::size_t>(count) > ar.BytesLeft() / 4)
            return false;
        std::vector<std::string> read(static_cast<std::size_t>(count));
        for (std::string& s : read)
            ar.ReadString(s);
        m_symbols = std::move(read);
        return true;
    }
    std::vector<std::string> GetSymbols() const override { return m_symbols; }

private:
    std::vector<std::string> m_symbols;
};

BookAccountFactory Accounts()
{
    return [] { return std::make_unique<ListAccount>(); };
}

std::vector<std::uint8_t> Rewrite(const StagedBook& book, int appMode)
{
    BookContents contents;
    contents.appMode = appMode;
    for (const StagedBook::Chart& chart : book.charts)
        contents.charts.push_back({chart.chart, chart.inGrid});
    contents.skippedRecords = book.skippedRecords;
    contents.autofollow = book.autofollow;
    contents.account = book.account.get();
    return BuildBookBytes(contents);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qrn::fuzz::ChartWorld::Get();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const int appMode = data[0] & 1;
    BookReadResult read = ReadBookBytes(data + 1, size - 1, appMode, Accounts());
    if (!read.ok()) {
        QRN_FUZZ_ASSERT(!read.book && !read.error.empty());
        return 0;
    }
    QRN_FUZZ_ASSERT(read.book);
    const std::vector<std::uint8_t> first = Rewrite(*read.book, appMode);
    BookReadResult again = ReadBookBytes(first.data(), first.size(), appMode, Accounts());
    QRN_FUZZ_ASSERT(again.ok() && again.book->charts.size() == read.book->charts.size());
    for (std::size_t i = 0; i < read.book->charts.size(); ++i)
        QRN_FUZZ_ASSERT(again.book->charts[i].symbol == read.book->charts[i].symbol);
    QRN_FUZZ_ASSERT(again.book->skippedRecords == read.book->skippedRecords);
    QRN_FUZZ_ASSERT(Rewrite(*again.book, appMode) == first);
    return 0;
}
