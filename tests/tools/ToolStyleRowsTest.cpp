// The rows of the tool style check out: one key each, types their members
// hold, the six the tagged text carries in its order, and factory values
// every kind starts from.
#include "foundation/SettingRows.h"
#include "tools/DrawingTool.h"
#include "tools/ToolFactory.h"
#include "tools/ToolStyle.h"
#include "tests/foundation/SettingsFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ToolStyleRows, OneKeyEachAndTypesTheirMembersHold)
{
    EXPECT_EQ(settings::FindDuplicateKey(ToolStyleRows()), "");
    EXPECT_EQ(settings::FindStorageMismatch(ToolStyleRows()), "");
}

TEST(ToolStyleRows, TheTaggedTextCarriesSixRowsInRecordOrder)
{
    std::vector<std::string> text;
    for (const settings::SettingRow& row : ToolStyleRows())
        if (row.group == kToolTextRow) text.push_back(row.key);
    // Must stop the test on failure, because the lines below index into the list.
    ASSERT_EQ(text.size(), 6u);
    EXPECT_EQ(text.front(), "TOOL_PEN_FRG");
    EXPECT_EQ(text[3], "TOOL_COLOR_FONT");
    EXPECT_EQ(text.back(), "TOOL_OPTIONAL");
    EXPECT_EQ(FindToolStyleRow("TOOL_NONE"), nullptr);
}

TEST(ToolStyleRows, OlderRecordsLackTheLaterOptionalWords)
{
    // Two pens of 16 bytes, a font of 60, colour and flags of 4 each and four optionals of 4 make
    // 116. One version earlier three optionals are absent, which leaves 104.
    EXPECT_EQ(settings::BookBytesOfVersion(ToolStyleRows(), TOOL_VERSION_OPTIONALS), 116u);
    EXPECT_EQ(settings::BookBytesOfVersion(ToolStyleRows(), TOOL_VERSION_OPTIONALS - 1), 104u);
}

TEST(ToolStyleRows, AKindWithoutRulesOfItsOwnStartsFromTheRows)
{
    // Declared before the tool, so it is in place when the tool is created and outlives it.
    qrn::test::SettingsFolder folder;
    std::unique_ptr<DrawingTool> tool = CreateDrawingTool(TOOL_TRENDCHANNEL, nullptr);
    ToolStyle expected{};
    for (const settings::SettingRow& row : ToolStyleRows()) settings::ApplyFactoryDefault(&expected, row);
    EXPECT_TRUE(settings::RowsEqual(&tool->Style(), &expected, ToolStyleRows()));
    // The comparison above takes its expected values from the rows, so a changed row would still
    // pass there; these literals pin two of the values themselves.
    EXPECT_STREQ(tool->GetFont().lfFaceName, "Arial");
    EXPECT_EQ(tool->GetFont().lfHeight, 80);
}

} // namespace
