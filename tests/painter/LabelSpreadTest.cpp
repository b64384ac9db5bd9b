// Labels set apart in a strip, and texts cut to their room.
#include "painter/LabelSpread.h"
#include "painter/TextFit.h"
#include "tests/painter/support/PaintSurface.h"

#include <gtest/gtest.h>

using namespace qrn::test;

// Checks the two layout helpers by their results alone: SpreadLabels against a table of exact
// tops, FitText against widths measured on the same device context, so no font's pixel widths are
// assumed.
TEST(LabelSpread, LabelsThatWouldOverlapMoveApartAsLittleAsTheyCan)
{
    struct Case {
        const char* what;
        std::vector<painter::LabelSpan> labels;
        int low, high;
        std::vector<int> tops;
    };
    // Tops are listed in the order the labels were given, not from top to bottom. Crowded labels
    // share the shift: 20 and 21 at height 10 would ideally start at 15.5, and 16 and 26 are
    // expected.
    const Case cases[] = {
        {"apart already: each keeps its place", {{10, 12}, {30, 12}, {60, 12}}, 0, 100, {10, 30, 60}},
        {"two on one place: half a label each way", {{40, 12}, {40, 12}}, 0, 100, {34, 46}},
        {"the middle of three evenly crowded keeps its place", {{38, 14}, {43, 14}, {48, 14}}, 0, 100, {29, 43, 57}},
        {"kept in the strip at its top", {{-5, 12}, {2, 12}}, 0, 100, {0, 12}},
        {"kept in the strip at its foot", {{95, 12}}, 0, 100, {88}},
        {"a strip too short keeps the first at its top", {{10, 12}, {10, 12}}, 0, 20, {0, 12}},
        {"order by the wanted places, not the order given", {{50, 10}, {20, 10}, {21, 10}}, 0, 100, {50, 16, 26}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(painter::SpreadLabels(c.labels, c.low, c.high), c.tops) << c.what;
}

TEST(TextFit, ATextLongerThanItsRoomEndsInDotsOrIsLeftOut)
{
    PaintSurface surface(200, 50);
    CDC& dc = surface.Dc();
    const std::string text = "Close: 1.02760 Change";
    const int whole = dc.GetTextExtent(text).cx;
    EXPECT_EQ(painter::FitText(dc, text, whole), text);
    const std::string cut = painter::FitText(dc, text, whole * 2 / 3);
    // Must stop the test here: the size is unsigned, so taking 3 from a shorter text would wrap
    // round in the substr calls below.
    ASSERT_GT(cut.size(), 3u);
    EXPECT_EQ(cut.substr(cut.size() - 3), "...");
    EXPECT_LE(dc.GetTextExtent(cut).cx, whole * 2 / 3);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(text.rfind(cut.substr(0, cut.size() - 3), 0), 0u) << "cut from the end";
    EXPECT_EQ(cut.find(" ..."), std::string::npos) << "no blank before the dots";
    EXPECT_EQ(painter::FitText(dc, text, dc.GetTextExtent("...").cx), "") << "dots alone say nothing";
}
