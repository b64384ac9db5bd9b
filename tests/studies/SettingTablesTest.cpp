// The tables of setting rows check out: every key once within its table, every
// row's type one its member can hold, and the chart's book offsets where the
// rows put them.
#include "foundation/SettingRows.h"
#include "studies/ChartPrefsTables.h"
#include "studies/IndSettingsTable.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(SettingTables, ChartPreferenceRowsHaveOneKeyEachAndMatchTheirMembers)
{
    EXPECT_EQ(settings::FindDuplicateKey(chartprefs::SettingRows()), "");
    EXPECT_EQ(settings::FindStorageMismatch(chartprefs::SettingRows()), "");
    EXPECT_GT(chartprefs::SettingFields().size(), 250u);
}

TEST(SettingTables, StudyRowsHaveOneKeyEachAndMatchTheirMembers)
{
    std::vector<settings::SettingRow> all;
    for (int kind = 0; kind < 26; ++kind) {
        const auto rows = GetIndFields(kind);
        EXPECT_EQ(settings::FindStorageMismatch(rows), "") << "kind " << kind;
        all.insert(all.end(), rows.begin(), rows.end());
    }
    EXPECT_EQ(settings::FindDuplicateKey(all), "");
}

TEST(SettingTables, ChartBookRowsSitAtTheirDeclaredOffsets)
{
    int next = 0;
    for (const chartprefs::SettingField* row : chartprefs::BookRows()) {
        if (!row->InBookOfVersion(chartprefs::kBookVersion)) continue;
        EXPECT_EQ(row->bookOffset, next) << (row->key[0] ? row->key : "(book only)");
        next += static_cast<int>(row->size);
    }
    EXPECT_EQ(next, chartprefs::kBlockSize);
}

} // namespace
