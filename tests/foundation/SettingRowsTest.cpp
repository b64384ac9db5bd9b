// The engine every settings table goes through, on a small table of its own.
#include "foundation/SettingRows.h"

#include "foundation/PreferenceStore.h"
#include "platform/core/Archive.h"
#include "tests/foundation/SettingsFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// The members cover single values, arrays and structures. In memory the three bools leave a gap
// before the pens, which are aligned to four bytes; the book image has no such gap, and that lets
// the size check below tell the two layouts apart.
struct Sample {
    std::int32_t period = 0;
    double levels[2] = {};
    bool flags[3] = {};
    alignas(4) LOGPEN pens[2] = {};
    alignas(4) LOGFONT font{};
    COLORREF color = 0;
};

using settings::FieldType;
using settings::SettingRow;

// Takes key, storage, count, offset and size from the member itself, so a row cannot drift from
// the structure. The row is valid from version since up to the last one; with since left at 0 it
// has no lower limit.
constexpr SettingRow MakeRow(settings::MemberInfo m, FieldType type, std::uint8_t flags, settings::Range range,
                             settings::DefaultValue factory, std::uint8_t since = 0)
{
    return SettingRow{m.key, type, m.storage, m.count, 0, flags, since, settings::kLastVersion, -1,
                      m.offset, m.size, range, factory};
}

// The tests pick rows by index and compute byte offsets from this order, so a new or moved row
// means adjusting both. Flags exist only from version 5 on. Color has neither the book flag nor a
// factory value.
constexpr SettingRow kRows[] = {
    MakeRow(SETTING_MEMBER(Sample, period), FieldType::Int, settings::kInBook | settings::kPeriodRow,
            settings::Between(1, 500), settings::Values({14})),
    MakeRow(SETTING_MEMBER(Sample, levels), FieldType::DoubleArray, settings::kInBook | settings::kFiniteOrDefault,
            settings::NoRange(), settings::Values({70, 30})),
    MakeRow(SETTING_MEMBER(Sample, flags), FieldType::BoolArray, settings::kInBook, settings::NoRange(),
            settings::Values({1, 0, 1}), 5),
    MakeRow(SETTING_MEMBER(Sample, pens), FieldType::PenArray, settings::kInBook, settings::NoRange(),
            settings::PenDefault(PS_DOT, 2, 1, RGB(1, 2, 3))),
    MakeRow(SETTING_MEMBER(Sample, font), FieldType::Font, settings::kInBook, settings::NoRange(),
            settings::FontDefault(90, 700)),
    MakeRow(SETTING_MEMBER(Sample, color), FieldType::Color, 0, settings::NoRange(), settings::NoDefault()),
};

// Color keeps its zero from the initialiser, since its row has no default to apply.
Sample Defaults()
{
    Sample s;
    for (const SettingRow& row : kRows) settings::ApplyFactoryDefault(&s, row);
    return s;
}

TEST(SettingRows, TheSampleTableChecksOut)
{
    EXPECT_EQ(settings::FindDuplicateKey(kRows), "");
    EXPECT_EQ(settings::FindStorageMismatch(kRows), "");
    EXPECT_EQ(kRows[1].count, 2);
    EXPECT_EQ(kRows[3].size, 2 * sizeof(LOGPEN));
}

// Each row is broken in one way, and a non-empty text reports the finding.
TEST(SettingRows, ChecksFindRepeatedKeysAndTypesTheMemberCannotHold)
{
    SettingRow rows[] = {kRows[0], kRows[1], kRows[0]};
    EXPECT_NE(settings::FindDuplicateKey(rows), "");
    SettingRow wrongType = kRows[0];
    wrongType.type = FieldType::Double;
    EXPECT_NE(settings::FindStorageMismatch({&wrongType, 1}), "");
    SettingRow scalarOnArray = kRows[1];
    scalarOnArray.type = FieldType::Double;
    // The size now fits one double, so only the count of 2 gives the mismatch away.
    scalarOnArray.size = 8;
    EXPECT_NE(settings::FindStorageMismatch({&scalarOnArray, 1}), "");
    // Flags has three elements but gets a single default value, which must be reported as well.
    SettingRow shortDefault = kRows[2];
    shortDefault.factory = settings::Values({1});
    EXPECT_NE(settings::FindStorageMismatch({&shortDefault, 1}), "");
}

// Listed values go to the elements by position, while a single pen default is repeated for each
// pen.
TEST(SettingRows, FactoryValuesFillEveryElement)
{
    const Sample s = Defaults();
    EXPECT_EQ(s.period, 14);
    EXPECT_EQ(s.levels[1], 30.0);
    EXPECT_TRUE(s.flags[0]);
    EXPECT_FALSE(s.flags[1]);
    for (const LOGPEN& pen : s.pens) {
        EXPECT_EQ(pen.lopnStyle, static_cast<UINT>(PS_DOT));
        EXPECT_EQ(pen.lopnWidth.x, 2);
        EXPECT_EQ(pen.lopnWidth.y, 1);
        EXPECT_EQ(pen.lopnColor, RGB(1, 2, 3));
    }
    EXPECT_EQ(s.font.lfHeight, 90);
    EXPECT_STREQ(s.font.lfFaceName, "Arial");
    Sample untouched;
    untouched.color = 77;
    // A row without a default returns false and leaves the member as it was.
    EXPECT_FALSE(settings::ApplyFactoryDefault(&untouched, kRows[5]));
    EXPECT_EQ(untouched.color, 77u);
}

// Period is clamped to its nearest limit: 0 becomes 1 and 9999 becomes 500. Levels has no range,
// so -3 passes, but NaN and infinity are replaced by the factory value of that element, 70.
TEST(SettingRows, RangesHoldValuesFromOutside)
{
    struct Case {
        std::int32_t period;
        double level;
        std::int32_t wantPeriod;
        double wantLevel;
    };
    const Case cases[] = {
        {0, std::numeric_limits<double>::quiet_NaN(), 1, 70.0},
        {9999, std::numeric_limits<double>::infinity(), 500, 70.0},
        {-5, 12.5, 1, 12.5},
        {250, -3.0, 250, -3.0},
    };
    for (const Case& c : cases) {
        Sample s = Defaults();
        s.period = c.period;
        s.levels[0] = c.level;
        for (const SettingRow& row : kRows) settings::BringIntoRange(&s, row);
        EXPECT_EQ(s.period, c.wantPeriod);
        EXPECT_EQ(s.levels[0], c.wantLevel);
    }
}

// Writes the rows of version 5 into a buffer, damages two places, and reads them back in the same
// order. Reading must repeat the order and the version filter of writing, as the offsets used here
// depend on both.
TEST(SettingRows, BookImageRoundTripsAndOlderVersionsLackLaterRows)
{
    Sample s = Defaults();
    s.period = 99;
    s.flags[1] = true;
    std::vector<std::uint8_t> bytes;
    CArchive out(bytes, CArchive::store);
    for (const SettingRow* row : settings::BookOrder(kRows))
        if (row->InBookOfVersion(5)) settings::WriteBookRow(out, &s, *row);
    EXPECT_EQ(bytes.size(), settings::BookBytesOfVersion(kRows, 5));
    EXPECT_EQ(bytes.size(), 4u + 16u + 3u + 32u + 60u); // no padding in the book
    // Version 4 lacks the three flag bytes: 112 bytes instead of 115.
    EXPECT_EQ(settings::BookBytesOfVersion(kRows, 4), bytes.size() - 3);

    // Offset 20 is the first flag, which was written as 1; any nonzero byte must read as true.
    bytes[4 + 16] = 7; // a flag byte other than 0 or 1
    // Offset 83 is the face name, 28 bytes into the font. All 32 characters are overwritten, so
    // reading must put the terminator back and leave 31.
    std::memset(bytes.data() + 4 + 16 + 3 + 32 + 28, 'X', 32); // a face name without its end
    Sample read;
    CArchive in(bytes.data(), bytes.size());
    for (const SettingRow* row : settings::BookOrder(kRows))
        if (row->InBookOfVersion(5)) settings::ReadBookRow(in, &read, *row);
    EXPECT_EQ(in.BytesLeft(), 0u);
    EXPECT_EQ(read.period, 99);
    EXPECT_TRUE(read.flags[0]);
    EXPECT_TRUE(read.flags[1]);
    EXPECT_EQ(std::strlen(read.font.lfFaceName), 31u);
    EXPECT_EQ(std::memcmp(read.pens, s.pens, sizeof s.pens), 0);
}

// Here color is saved too, although it is not in the book. The folder object must exist before the
// first save and outlive the loads. Reading starts from the defaults, so the changed values can
// only have come from the store.
TEST(SettingRows, PreferenceStoreRoundTripsKeyedRows)
{
    qrn::test::SettingsFolder folder;
    Sample s = Defaults();
    s.period = 42;
    s.levels[1] = 12.25;
    s.flags[2] = false;
    s.pens[1].lopnColor = RGB(9, 8, 7);
    s.color = RGB(4, 5, 6);
    for (const SettingRow& row : kRows) EXPECT_TRUE(settings::SaveRow(&s, row)) << row.key;
    Sample read = Defaults();
    for (const SettingRow& row : kRows) settings::LoadRow(&read, row);
    EXPECT_TRUE(settings::RowsEqual(&read, &s, kRows));
}

} // namespace
