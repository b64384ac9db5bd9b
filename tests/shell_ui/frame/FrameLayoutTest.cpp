#include "shell_ui/frame/FrameLayout.h"

#include <gtest/gtest.h>

#include <vector>

TEST(FrameLayout, F6CyclesTheFourStatesAndShiftF6GoesBack)
{
    FrameLayout layout;
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i) {
        layout.Next();
        seen.push_back(layout.State());
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 0, 1}));
    layout.Previous();
    EXPECT_EQ(layout.State(), 0);
    layout.Previous();
    EXPECT_EQ(layout.State(), 3);
    EXPECT_EQ(layout.PreviousState(), 0);
}

TEST(FrameLayout, AltF6TwiceReturnsToTheStateBeforeTheFirstPress)
{
    FrameLayout layout;
    layout.Next();
    layout.Next();  // state 2
    layout.ToggleFirst();
    EXPECT_EQ(layout.State(), 0);
    layout.ToggleFirst();
    EXPECT_EQ(layout.State(), 2);
}

TEST(FrameLayout, CtrlF6FromStateOneReturnsToThePreviousState)
{
    FrameLayout layout;
    layout.Next();
    layout.Next();
    layout.Next();  // state 3
    layout.ToggleSecond();
    EXPECT_EQ(layout.State(), 1);
    layout.ToggleSecond();
    EXPECT_EQ(layout.State(), 3);
}

TEST(FrameLayout, PanelWidthsAndAccountingHeightFollowTheResolution)
{
    struct Case {
        int dpi;
        int creation;
        int layout;
        int accounting;
    };
    for (const Case& c : {Case{96, 450, 290, 270}, Case{120, 563, 326, 338}, Case{144, 675, 362, 405}}) {
        SCOPED_TRACE(c.dpi);
        EXPECT_EQ(FrameLayout::CreationPanelWidth(c.dpi), c.creation);
        EXPECT_EQ(FrameLayout::LayoutPanelWidth(c.dpi), c.layout);
        EXPECT_EQ(FrameLayout::DefaultAccountingHeight(c.dpi), c.accounting);
    }
}

TEST(FrameLayout, EachStateGivesItsSplitterSizes)
{
    // A 1000 x 800 client, a 290-pixel panel, a 270-pixel accounting view.
    struct Case {
        int state;
        int panel;
        int top;
        bool open;
    };
    for (const Case& c : {Case{0, 290, 530, true}, Case{1, 0, 800, false}, Case{2, 1000, 800, false},
                          Case{3, 0, 530, true}}) {
        SCOPED_TRACE(c.state);
        const FrameLayout::Sizes sizes = FrameLayout::Apply(c.state, 290, 1000, 800, 270, 96);
        EXPECT_EQ(sizes.panelWidth, c.panel);
        EXPECT_EQ(sizes.topHeight, c.top);
        EXPECT_EQ(sizes.accountingOpen, c.open);
    }
}

// In a low client the charts keep a least height (320 pixels at 96 dots per
// inch) and the accounting view gives way first, down to its own least
// height (120); below that the charts give way too.
TEST(FrameLayout, ALowClientKeepsTheChartsReadableAndTheAccountingViewGivesWayFirst)
{
    struct Case {
        int client;
        int accounting;
        int dpi;
        int top;
    };
    const Case cases[] = {
        {800, 270, 96, 530},  // room for both
        {590, 270, 96, 320},  // the accounting view gives way
        {440, 270, 96, 320},  // down to its least height
        {400, 270, 96, 280},  // then the charts too
        {200, 270, 96, 80},   // lower than the accounting view
        {100, 270, 96, 0},
        {0, 270, 96, 0},
        {1000, 600, 96, 400}, // a view dragged tall keeps its height while the charts are readable
        {1000, 600, 192, 640},
        {700, 540, 192, 460}, // both least heights at 192 dots per inch: 640 and 240
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.client << " " << c.accounting << " " << c.dpi);
        EXPECT_EQ(FrameLayout::AccountingTopHeight(true, c.client, c.accounting, c.dpi), c.top);
        EXPECT_EQ(FrameLayout::Apply(0, 290, 1000, c.client, c.accounting, c.dpi).topHeight, c.top);
        EXPECT_EQ(FrameLayout::Apply(3, 290, 1000, c.client, c.accounting, c.dpi).topHeight, c.top);
        // Closed, the charts take the whole client.
        EXPECT_EQ(FrameLayout::AccountingTopHeight(false, c.client, c.accounting, c.dpi), c.client);
        EXPECT_EQ(FrameLayout::Apply(1, 290, 1000, c.client, c.accounting, c.dpi).topHeight, c.client);
    }
    EXPECT_EQ(FrameLayout::LeastChartsHeight(96), 320);
    EXPECT_EQ(FrameLayout::LeastAccountingHeight(144), 180);
}
