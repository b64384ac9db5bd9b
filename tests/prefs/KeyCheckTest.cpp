// Every key a page table binds exists with the type its control edits.
#include "prefs/KeyCheck.h"

#include <gtest/gtest.h>

namespace prefs {
namespace {

TEST(KeyCheck, EveryPageTableIsSound)
{
    const std::vector<PageSpec> specs = AllPageSpecs();
    // An empty list would let the loop below pass without checking a single page.
    ASSERT_FALSE(specs.empty());
    for (const PageSpec& spec : specs)
        EXPECT_EQ(CheckPageKeys(spec), std::vector<std::string>{}) << spec.className;
}

TEST(KeyCheck, UnknownKeysWrongTypesAndElementsAreReported)
{
    // Controls 1 to 7 each carry one fault and control 8 is sound, so seven messages are expected,
    // in the order of the controls. Control 1 misspells a key, 2 edits a pen as an integer, 3
    // edits an integer as a real, 4 names an element of a key that has none, 5 puts a colour combo
    // on a pen, 6 names an unknown tool key and 7 has an empty field.
    const PageSpec bad{"BadPage", 1, "Bad",
                       Controls({{IntEdit(1, Key("VAL_OVERLAY_BB_PERIODX")),
                                  IntEdit(2, Key("LOGPEN_OVERLAY_BB_UPPER")),
                                  RealEdit(3, Key("VAL_OVERLAY_BB_PERIOD")),
                                  IntEdit(4, Key("VAL_OVERLAY_BB_PERIOD", 1)),
                                  ColorCombo(5, ToolKey("TOOL_PEN_FRG")),
                                  IntEdit(6, ToolKey("TOOL_NOTHING")),
                                  IntEdit(7, FieldRef{}),
                                  IntEdit(8, Key("VAL_OVERLAY_BB_PERIOD"))}}),
                       {}};
    const std::vector<std::string> problems = CheckPageKeys(bad);
    // The count must be fatal, because the lines below index up to problems[6].
    ASSERT_EQ(problems.size(), 7u);
    EXPECT_NE(problems[0].find("unknown key VAL_OVERLAY_BB_PERIODX"), std::string::npos);
    EXPECT_NE(problems[1].find("holds a pen"), std::string::npos);
    EXPECT_NE(problems[2].find("holds a int"), std::string::npos);
    EXPECT_NE(problems[3].find("unknown key VAL_OVERLAY_BB_PERIOD[1]"), std::string::npos);
    EXPECT_NE(problems[4].find("BadPage 5"), std::string::npos);
    EXPECT_NE(problems[5].find("TOOL_NOTHING"), std::string::npos);
    EXPECT_NE(problems[6].find("binds no setting"), std::string::npos);
}

TEST(KeyCheck, StudyKeysResolveWithTheirElements)
{
    // Element 3 of the threshold key resolves and element 4 does not, so control 2 passes and
    // control 3 is reported. Control 4 fails on type, an integer edit on a pen, which shows that
    // study keys get the same type check.
    const PageSpec study{"StudyPage", 1143, "RSI",
                         Controls({{IntEdit(1, StudyKey("VAL_INDICATOR_PERIOD_RSI")),
                                    CheckRead(2, StudyKey("VAL_INDICATOR_SHOW_THRESH_RSI", 3), 0, "4"),
                                    CheckRead(3, StudyKey("VAL_INDICATOR_SHOW_THRESH_RSI", 4), 0, "5"),
                                    IntEdit(4, StudyKey("LOGPEN_INDICATOR_RSI"))}}),
                         {}};
    const std::vector<std::string> problems = CheckPageKeys(study);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("StudyPage 3: unknown key"), std::string::npos);
    EXPECT_NE(problems[1].find("StudyPage 4"), std::string::npos);
    EXPECT_EQ(KeyStoreType(StudyKey("VAL_INDICATOR_PERIOD_RSI")), 4);
    EXPECT_EQ(KeyStoreType(ToolKey("TOOL_FLAGS")), 18);
}

} // namespace
} // namespace prefs
