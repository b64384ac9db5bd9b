/*
 * Checks the toolbar catalogue through its free functions, where mode 0 stands for stocks and 1
 * for forex. The mode decides which buttons can be found, which enter a bar's default layout and
 * which survive validation of a button list. Lists are plain command ids with separators among
 * them, and they can be written to text and parsed back.
 */
#include "shell_ui/frame/FrameIds.h"
#include "shell_ui/frame/ToolbarCatalogue.h"

#include <gtest/gtest.h>

#include <vector>

TEST(ToolbarCatalogue, StocksModeLeavesTheIntradayButtonsOut)
{
    const std::vector<UINT> stocks = DefaultToolbarLayout(frame::ID_TOOLBAR_2, 0);
    // Stops the test here on a short list, since end() - 5 below would otherwise point before its
    // start.
    ASSERT_GE(stocks.size(), 5u);
    EXPECT_EQ(std::vector<UINT>(stocks.end() - 5, stocks.end()),
              (std::vector<UINT>{32894, 32895, 32896, kToolbarSeparator, 34059}));
    EXPECT_EQ(FindToolbarButton(32889, 0), nullptr);
    for (const ToolbarButton& button : ToolbarCatalogue(0))
        EXPECT_FALSE(button.forexOnly) << button.name;

    const std::vector<UINT> forex = DefaultToolbarLayout(frame::ID_TOOLBAR_2, 1);
    EXPECT_EQ(forex.size(), stocks.size() + 5);
    ASSERT_NE(FindToolbarButton(32893, 1), nullptr);
    EXPECT_STREQ(FindToolbarButton(32893, 1)->name, "5th Intra Chart");
}

TEST(ToolbarCatalogue, DefaultLayoutsOfTheFourBars)
{
    EXPECT_EQ(DefaultToolbarLayout(frame::ID_TOOLBAR_3, 0),
              (std::vector<UINT>{32845, 32847, 32848, 32849, 32850, 32851}));
    EXPECT_EQ(DefaultToolbarLayout(frame::ID_TOOLBAR_4, 0), (std::vector<UINT>{1306, 1307, 1308, 1309, 1310, 1511}));
    const std::vector<UINT> first = DefaultToolbarLayout(frame::ID_TOOLBAR_1, 0);
    ASSERT_EQ(first.size(), 26u);
    EXPECT_EQ(first[4], kToolbarSeparator);
    EXPECT_EQ(first.back(), 32855u);
    EXPECT_TRUE(DefaultToolbarLayout(4242, 1).empty());
    // Magnify and Flag are offered but in no default layout.
    for (UINT bar : {frame::ID_TOOLBAR_1, frame::ID_TOOLBAR_2, frame::ID_TOOLBAR_3, frame::ID_TOOLBAR_4})
        for (UINT command : DefaultToolbarLayout(bar, 1))
            EXPECT_TRUE(command != 32862 && command != 32858);
    EXPECT_NE(FindToolbarButton(32862, 0), nullptr);
}

TEST(ToolbarCatalogue, ImageSizeByResolution)
{
    struct Case {
        int dpi;
        int size;
    };
    // Sizes go in steps: 110 dpi still gives 20, though scaling 20 from 96 dpi would give about
    // 23.
    for (const Case& c : {Case{96, 20}, Case{110, 20}, Case{120, 24}, Case{144, 30}, Case{192, 40}}) {
        EXPECT_EQ(ToolbarImageSize(c.dpi), c.size) << c.dpi;
    }
}

TEST(ToolbarCatalogue, ValidationKeepsSeparatorsAndOrder)
{
    // 32889 and 32890 need mode 1 and 99 is dropped too; the 0 stays even though it now comes
    // first.
    EXPECT_EQ(ValidateToolbarButtons({32890, 0, 57601, 99, 32833, 32889}, 0), (std::vector<UINT>{0, 57601, 32833}));
    EXPECT_EQ(ValidateToolbarButtons({32890, 0, 57601}, 1), (std::vector<UINT>{32890, 0, 57601}));
}

TEST(ToolbarCatalogue, StoredButtonListsRoundTripAndDamageIsRefused)
{
    const std::vector<UINT> buttons{57600, 0, 32833, 34059};
    std::vector<UINT> read;
    ASSERT_TRUE(ParseToolbarButtons(FormatToolbarButtons(buttons), read));
    EXPECT_EQ(read, buttons);
    // Empty text is a valid empty list, and parsing it must clear the four ids left from above.
    ASSERT_TRUE(ParseToolbarButtons("", read));
    EXPECT_TRUE(read.empty());
    // A known value, to show that a refused text leaves the output untouched.
    read = {1};
    for (const char* bad : {"1,,2", "1,", ",1", "a", "1;2", "99999999999", "-1", "70000"}) {
        EXPECT_FALSE(ParseToolbarButtons(bad, read)) << bad;
        EXPECT_EQ(read, std::vector<UINT>{1});
    }
}
