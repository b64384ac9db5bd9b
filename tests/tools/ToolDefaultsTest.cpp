#include "foundation/PreferenceStore.h"
#include "tests/foundation/SettingsFolder.h"
#include "tools/DrawingTool_Arc.h"
#include "tools/DrawingTool_Crosshair.h"
#include "tools/DrawingTool_Line.h"
#include "tools/DrawingTool_MultiLine.h"
#include "tools/DrawingTool_PitchFork.h"
#include "tools/DrawingTool_Rectangle.h"
#include "tools/DrawingTool_Text.h"
#include "tools/ToolFactory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

class ToolDefaults : public ::testing::Test {
protected:
    qrn::test::SettingsFolder m_settings;
};

template <typename T>
bool Is(const DrawingTool& tool)
{
    return dynamic_cast<const T*>(&tool) != nullptr;
}

} // namespace

TEST_F(ToolDefaults, FactoryBuildsTheClassOfEveryKind)
{
    for (int kind = 0; kind < TOOL_KIND_COUNT; ++kind) {
        auto tool = CreateDrawingTool(kind, nullptr);
        ASSERT_TRUE(tool) << kind;
        EXPECT_EQ(tool->GetToolType(), kind);
        EXPECT_STREQ(tool->GetTypeTag(), GetToolTag(kind));
        EXPECT_TRUE(tool->IsSelected());
        EXPECT_TRUE(tool->IsDailyTool());
        bool right = false;
        switch (GetToolClass(kind)) {
        case ToolClass::Crosshair: right = Is<DrawingTool_Crosshair>(*tool); break;
        case ToolClass::Line: right = Is<DrawingTool_Line>(*tool); break;
        case ToolClass::MultiLine: right = Is<DrawingTool_MultiLine>(*tool); break;
        case ToolClass::Rectangle: right = Is<DrawingTool_Rectangle>(*tool); break;
        case ToolClass::PitchFork: right = Is<DrawingTool_PitchFork>(*tool); break;
        case ToolClass::Arc: right = Is<DrawingTool_Arc>(*tool); break;
        case ToolClass::Text: right = Is<DrawingTool_Text>(*tool); break;
        case ToolClass::None: break;
        }
        EXPECT_TRUE(right) << kind;
    }
}

// Asking for a kind the factory does not know is an error the caller must
// handle, never a null tool.
TEST_F(ToolDefaults, UnknownKindsAreAnErrorNotANullTool)
{
    for (int kind : {-1, 27, 1000, INT32_MIN}) {
        EXPECT_FALSE(IsDrawingToolKind(kind)) << kind;
        try {
            (void)CreateDrawingTool(kind, nullptr);
            ADD_FAILURE() << "a tool of kind " << kind;
        } catch (const UnknownToolKind& error) {
            EXPECT_EQ(error.Kind(), kind);
            EXPECT_NE(std::string(error.what()).find(std::to_string(kind)), std::string::npos);
        }
    }
    for (int kind = 0; kind < TOOL_KIND_COUNT; ++kind) {
        EXPECT_TRUE(IsDrawingToolKind(kind)) << kind;
        EXPECT_NE(CreateDrawingTool(kind, nullptr), nullptr) << kind;
    }
}

TEST_F(ToolDefaults, FactoryStyleByKind)
{
    auto line = CreateDrawingTool(TOOL_LINE, nullptr);
    EXPECT_EQ(line->GetFlags(), 0x1u | 0x80000u | 0x40000u);
    EXPECT_EQ(line->GetForegroundPen().lopnColor, 0xE16941u);
    EXPECT_EQ(line->GetForegroundPen().lopnWidth.x, 1);
    EXPECT_EQ(line->GetBackgroundPen().lopnColor, 0x002323u);
    EXPECT_EQ(line->GetFont().lfHeight, 80);
    EXPECT_STREQ(line->GetFont().lfFaceName, "Arial");
    EXPECT_EQ(line->GetFontColor(), 0xD3D3D3u);

    EXPECT_EQ(CreateDrawingTool(TOOL_CROSSHAIR, nullptr)->GetFlags(), 0x81881u);
    EXPECT_EQ(CreateDrawingTool(TOOL_MULTILINE, nullptr)->GetFlags(), 0xA0000u);
    auto ott = CreateDrawingTool(TOOL_ONETWOTHREE, nullptr);
    EXPECT_EQ(ott->GetFlags(), 0x1u | 0x80000u | 0x16000040u | 0x2u);
    EXPECT_EQ(ott->GetOptional4(), 2);
    EXPECT_EQ(dynamic_cast<DrawingTool_MultiLine&>(*ott).GetLabelCD(), "127,");
    EXPECT_EQ(CreateDrawingTool(TOOL_RECTANGLE, nullptr)->GetFlags(), 0x1u);
    EXPECT_EQ(CreateDrawingTool(TOOL_FIBRULER, nullptr)->GetFlags(), 0x401u);
    EXPECT_EQ(CreateDrawingTool(TOOL_DAYCALC, nullptr)->GetFlags(), 0x8E001u);
    EXPECT_EQ(CreateDrawingTool(TOOL_ARROW, nullptr)->GetOptional(), 1);
    EXPECT_EQ(CreateDrawingTool(TOOL_DART, nullptr)->GetBackgroundPen().lopnColor, 0xE16941u);
    EXPECT_EQ(CreateDrawingTool(TOOL_TEXT, nullptr)->GetFont().lfHeight, 140);
    EXPECT_EQ(CreateDrawingTool(TOOL_ZOOM, nullptr)->GetForegroundPen().lopnStyle, 1u);
    EXPECT_EQ(CreateDrawingTool(TOOL_PITCHFORK, nullptr)->GetFlags(), 0x80000u);
    auto arc = CreateDrawingTool(TOOL_ARC, nullptr);
    EXPECT_FLOAT_EQ(dynamic_cast<DrawingTool_Arc&>(*arc).GetRatio1(), 0.75f);
    EXPECT_FLOAT_EQ(dynamic_cast<DrawingTool_Arc&>(*arc).GetRatio2(), 0.25f);
    auto rr = CreateDrawingTool(TOOL_RISKREWARD, nullptr);
    EXPECT_EQ(dynamic_cast<DrawingTool_Line&>(*rr).GetRiskColor(), 0x0000FFu);
    EXPECT_EQ(dynamic_cast<DrawingTool_Line&>(*rr).GetRewardColor(), 0x578B2Eu);
}

TEST_F(ToolDefaults, DollarCalculatorQuantityFollowsTheDataMode)
{
    auto stocks = CreateDrawingTool(TOOL_DOLLARCALC, nullptr);
    EXPECT_EQ(stocks->GetOptional(), 100);
    EXPECT_TRUE(stocks->HasFlag(0x400000));
    m_settings.SetMode(1);
    auto forex = CreateDrawingTool(TOOL_DOLLARCALC, nullptr);
    EXPECT_EQ(forex->GetOptional(), 1);
    EXPECT_FALSE(forex->HasFlag(0x400000));
    auto rr = CreateDrawingTool(TOOL_RISKREWARD, nullptr);
    EXPECT_EQ(rr->GetOptional(), 1);
    EXPECT_TRUE(rr->HasFlag(0x10));
}

TEST_F(ToolDefaults, MyDefaultStyleAppliesToLaterToolsOfTheKindOnly)
{
    auto first = CreateDrawingTool(TOOL_RECTANGLE, nullptr);
    first->SetForegroundPen(LOGPEN{2, {4, 0}, 0x0000AA});
    first->SetFlags(0x200);
    first->SetOptional3(9);
    first->SaveDefaults();

    auto later = CreateDrawingTool(TOOL_RECTANGLE, nullptr);
    EXPECT_EQ(later->GetForegroundPen().lopnColor, 0x0000AAu);
    EXPECT_EQ(later->GetForegroundPen().lopnWidth.x, 4);
    EXPECT_EQ(later->GetFlags(), 0x200u);
    EXPECT_EQ(later->GetOptional3(), 9);
    auto other = CreateDrawingTool(TOOL_CIRCLE, nullptr);
    EXPECT_EQ(other->GetForegroundPen().lopnColor, 0xE16941u);
}

TEST_F(ToolDefaults, KindKeysBeyondTheStyleBlock)
{
    const int32_t exts[8] = {4, 8, 12, 0, 0, 0, 0, 0};
    SetPref("TOOL_Line_EXTS", exts, sizeof(int32_t), PREF_INT_ARRAY, 8);
    const int32_t forkBits = 0x81;
    SetPref("TOOL_PITCHFORK_EXTS", &forkBits, sizeof forkBits, PREF_INT, 1);
    SetPrefColor(COLORREF{0x010203}, "TOOL_RiskReward_RISK_COLOR");

    DrawingTool_Line line(nullptr, TOOL_LINE);
    EXPECT_EQ(line.GetExtensionSpacing(2), 12);
    DrawingTool_Line arrow(nullptr, TOOL_ARROW);
    EXPECT_EQ(arrow.GetExtensionSpacing(0), 0);
    DrawingTool_PitchFork fork(nullptr);
    EXPECT_TRUE(fork.HasExtension(0));
    EXPECT_TRUE(fork.HasExtension(7));
    EXPECT_FALSE(fork.HasExtension(1));
    DrawingTool_Line rr(nullptr, TOOL_RISKREWARD);
    EXPECT_EQ(rr.GetRiskColor(), 0x010203u);
    EXPECT_EQ(rr.GetRewardColor(), 0x578B2Eu);

    DrawingTool_MultiLine ott(nullptr, TOOL_ONETWOTHREE);
    ott.SetLabels("10", "20", "30", "40");
    ott.SaveDefaults();
    DrawingTool_MultiLine again(nullptr, TOOL_ONETWOTHREE);
    EXPECT_EQ(again.GetLabelBC(), "20");
    EXPECT_EQ(again.GetLabelCD2(), "40");
}
