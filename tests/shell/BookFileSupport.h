// Helpers of the book file tests: an account double that stores its symbols,
// charts with a tool and notes, and books put together byte by byte.
#pragma once

#include "chart/Chart.h"
#include "foundation/DataFolder.h"
#include "platform/core/Archive.h"
#include "shell/BookFile.h"
#include "shell/QRN.h"
#include "tests/chart/ChartSerializeSupport.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace qrn::test {

// An account section of its own: an int32 count and the symbols as texts.
class FakeBookAccount : public BookAccount {
public:
    FakeBookAccount() = default;
    explicit FakeBookAccount(std::vector<std::string> symbols) : symbols(std::move(symbols)) {}

    // The version argument is ignored, so the account section has the same bytes in a book of any
    // version. The count comes first because LoadFromBook sizes its list from it.
    void StoreToBook(CArchive& ar, int) const override
    {
        ar << static_cast<std::int32_t>(symbols.size());
        for (const std::string& s : symbols)
            ar.WriteString(s);
    }
    // Builds the list in a local vector and moves it into symbols at the end, so a refused count
    // leaves the earlier symbols as they were.
    bool LoadFromBook(CArchive& ar, int) override
    {
        std::int32_t count = 0;
        ar >> count;
        // Checked before the vector is sized, so a damaged count cannot ask for memory out of
        // proportion to the file. With 11 bytes left the limit is 11 / 4 = 2, and a count of 3 is
        // refused.
        if (count < 0 || static_cast<std::size_t>(count) > ar.BytesLeft() / 4)
            return false;
        std::vector<std::string> read(static_cast<std::size_t>(count));
        for (std::string& s : read)
            ar.ReadString(s);
        symbols = std::move(read);
        return true;
    }
    std::vector<std::string> GetSymbols() const override { return symbols; }

    std::vector<std::string> symbols;
};

// Each call of the returned factory makes a new, empty account, which the reader fills through
// LoadFromBook.
inline BookAccountFactory FakeAccounts()
{
    return [] { return std::make_unique<FakeBookAccount>(); };
}

class BookFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The temporary folder is set before the app is constructed, and TearDown destroys the app
        // before clearing it, so the app's whole life falls inside the override.
        SetDataFolderOverride(dir.Path());
        app = std::make_unique<QRNApp>();
    }
    void TearDown() override
    {
        app.reset();
        SetDataFolderOverride("");
    }

    std::shared_ptr<CChart> MakeChart(const std::string& symbol)
    {
        auto chart = std::make_shared<CChart>(true);
        chart->SetSymbol(symbol);
        return chart;
    }

    // A chart with a line tool and notes.
    std::shared_ptr<CChart> MakeDrawnChart(const std::string& symbol)
    {
        auto chart = MakeChart(symbol);
        NewTool(*chart, TOOL_LINE, 1);
        chart->SetNotes("support at the low\r\nwatch the open");
        return chart;
    }

    TempDir dir;
    std::unique_ptr<QRNApp> app;
};

// A book put together field by field, at any version.
class BookBytes {
public:
    explicit BookBytes(int version, const char* magic = book::kStocksMagic) : m_version(version), m_ar(m_bytes, CArchive::store)
    {
        Padded(magic, book::kMagicSize);
        m_ar << static_cast<std::uint8_t>(version);
    }
    // Written as given and not compared with the charts that follow, which lets a test store -1 or
    // a million.
    BookBytes& Count(std::int32_t n)
    {
        m_ar << n;
        return *this;
    }
    // The section is serialized at the builder's version, and the grid byte is left out where that
    // version has none, so one call chain serves every version.
    BookBytes& Chart(CChart& chart, bool inGrid = true)
    {
        if (m_version >= book::kFirstVersionWithGridFlag)
            m_ar << static_cast<std::uint8_t>(inGrid);
        Padded("<Chart>", 9);
        chart.Serialize(m_ar, m_version);
        Padded("</Chart>", 10);
        return *this;
    }
    // A chart section as a book of this version holds it (see OldSection).
    BookBytes& OldChart(const std::string& symbol, bool inGrid = true);
    // Both numbers are places in the record list counted from 1, or -1 for none: a stored 2 means
    // the second record.
    BookBytes& SoloActive(std::int32_t solo, std::int32_t active)
    {
        if (m_version >= book::kFirstVersionWithSoloAndActive)
            m_ar << solo << active;
        return *this;
    }
    BookBytes& Playback(std::uint8_t flag)
    {
        if (m_version >= book::kFirstVersionWithPlaybackFlag)
            m_ar << flag;
        return *this;
    }
    BookBytes& Account(const std::vector<std::string>& symbols)
    {
        Padded("<Account>", 11);
        FakeBookAccount(symbols).StoreToBook(m_ar, m_version);
        Padded("</Account>", 12);
        return *this;
    }
    BookBytes& Raw(const void* data, std::size_t size)
    {
        m_ar.Write(data, size);
        return *this;
    }
    // The reference lives no longer than the builder. Callers that chain from a temporary copy the
    // result within the same statement.
    const Bytes& bytes() const { return m_bytes; }

private:
    // Fills the rest of the field with zeros and cuts a text longer than the width: "<Chart>" is 7
    // characters in 9 bytes.
    void Padded(const char* text, std::size_t width)
    {
        std::vector<char> field(width, '\0');
        std::memcpy(field.data(), text, std::min(std::strlen(text), width));
        m_ar.Write(field.data(), width);
    }

    int m_version;
    // Must stay declared before m_ar, which is bound to it in the constructor.
    Bytes m_bytes;
    CArchive m_ar;
};

// A chart section of the given version: the daily frame, the look block of
// that version's length, no windows, no tools, the notes after version 13.
inline Bytes OldSection(const std::string& symbol, int version)
{
    CChart chart(true);
    Bytes look;
    CArchive lookAr(look, CArchive::store);
    // The look block is written at the current version and read back at the old one. What that
    // read leaves over is cut off: of 500 bytes with 120 left, 380 stay. This holds as long as an
    // older block is a prefix of the current one.
    chart.MutablePrefs().Serialize(lookAr, kCurrentBookVersion);
    ChartPreferences probe;
    CArchive probeAr(look.data(), look.size());
    EXPECT_TRUE(probe.Serialize(probeAr, version));
    look.resize(look.size() - probeAr.BytesLeft());

    Bytes bytes;
    CArchive ar(bytes, CArchive::store);
    ar.WriteString("<" + symbol + ">");
    ar << std::int32_t{TIMEFRAME_DAILY};
    for (int i = 0; i < 5; ++i)
        ar << std::int32_t{10 * (i + 1)};
    for (int i = 0; i < 5; ++i)
        ar << false;
    ar.Write(look.data(), look.size());
    ar << std::int32_t{0} << std::int32_t{0};
    // Version 13 itself still has no notes; 14 is the first that does.
    if (version > 13)
        ar.WriteString("old notes");
    ar.WriteString("</" + symbol + ">");
    return bytes;
}

// Defined outside the class because it needs OldSection, which follows the class. The frame is the
// same as in Chart.
inline BookBytes& BookBytes::OldChart(const std::string& symbol, bool inGrid)
{
    if (m_version >= book::kFirstVersionWithGridFlag)
        m_ar << static_cast<std::uint8_t>(inGrid);
    Padded("<Chart>", 9);
    const Bytes section = OldSection(symbol, m_version);
    m_ar.Write(section.data(), section.size());
    Padded("</Chart>", 10);
    return *this;
}

inline BookReadResult ReadBook(const Bytes& bytes, int appMode)
{
    return ReadBookBytes(bytes.data(), bytes.size(), appMode, FakeAccounts());
}

} // namespace qrn::test
