#include "tools/DrawingTool.h"

#include <gtest/gtest.h>

TEST(DrawingTool, PaneCodeSplitsIntoLetterAndSlot)
{
    DrawingTool tool(nullptr, TOOL_LINE);
    EXPECT_EQ(tool.GetPaneCode(), 0);
    tool.SetPane('A' + 2, 1);
    EXPECT_EQ(tool.GetPaneCode(), 269);
    EXPECT_EQ(tool.GetPaneLetter(), 'C');
    EXPECT_EQ(tool.GetPaneIndex(), 1);
}

TEST(DrawingTool, HandlesAndHitTest)
{
    DrawingTool tool(nullptr, TOOL_RECTANGLE);
    tool.MovePoint(-1, 10, 20, true);
    tool.MovePoint(7, 50, 60, false);
    EXPECT_EQ(tool.GetFixedHandles(), 1);
    EXPECT_EQ(tool.HitTestHandle(14, 24), 0);
    EXPECT_EQ(tool.HitTestHandle(15, 20), -1);
    EXPECT_EQ(tool.HitTestHandle(50, 60), 7);
    tool.MoveBy(5, 5, 0, 0);
    EXPECT_EQ(tool.GetHandles()[0], CPoint(15, 25));
}

TEST(ToolType, TagsAndBoxKinds)
{
    EXPECT_STREQ(GetToolTag(TOOL_CROSSHAIR), "<TOOL_CrossHair>");
    EXPECT_STREQ(GetToolTag(TOOL_LINE), "<TOOL_Line>");
    EXPECT_STREQ(GetToolTag(TOOL_ZOOM), "<TOOL_Zoom>");
    EXPECT_STREQ(GetToolTag(27), "");
    for (int kind : {5, 6, 12, 14, 16, 18, 20, 22, 23})
        EXPECT_TRUE(IsBoxShapedTool(kind)) << kind;
    for (int kind : {0, 1, 2, 13, 21, 24, 25, 26})
        EXPECT_FALSE(IsBoxShapedTool(kind)) << kind;
}
