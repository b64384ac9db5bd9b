/*
 * Checks the text forms of tagged values, fonts and pens, and the blending of two colours. Fonts
 * and pens are tested in both directions, including fields that the text leaves out and that come
 * back as defaults. The remaining cases fix what happens at the edges: missing tags, short or
 * overlong input, and step numbers outside a ramp.
 */
#include "foundation/TextForms.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The position moves past the closing tag, so repeated calls walk the text: 0, 8, 16. A miss
// returns the error text and leaves the position alone, so the caller can try another tag.
TEST(ExtractTaggedValue, ReadsSuccessiveValuesThenReportsTheMiss)
{
    const std::string text = "<A>1</A><A>2</A>";
    int pos = 0;
    EXPECT_EQ(ExtractTaggedValue(text, "<A>", pos), "1");
    EXPECT_EQ(pos, 8);
    EXPECT_EQ(ExtractTaggedValue(text, "<A>", pos), "2");
    EXPECT_EQ(pos, 16);
    EXPECT_EQ(ExtractTaggedValue(text, "<A>", pos), "<ERROR>");
    EXPECT_EQ(pos, 16);
}

// A second opening tag does not close the first. An empty tag and positions outside the text also
// give the error text.
TEST(ExtractTaggedValue, MissingClosingTagLeavesThePosition)
{
    int pos = 2;
    EXPECT_EQ(ExtractTaggedValue("xx<TOOL_TYPE>5<TOOL_TYPE>", "<TOOL_TYPE>", pos), "<ERROR>");
    EXPECT_EQ(pos, 2);
    EXPECT_EQ(ExtractTaggedValue("<B>x</B>", "", pos), "<ERROR>");
    pos = 99;
    EXPECT_EQ(ExtractTaggedValue("<B>x</B>", "<B>", pos), "<ERROR>");
    EXPECT_EQ(pos, 99);
    pos = -1;
    EXPECT_EQ(ExtractTaggedValue("<B>x</B>", "<B>", pos), "<ERROR>");
}

// An empty value differs from a miss, and the position ends at 22, the length of the text. Inner
// tags are returned as part of the value.
TEST(ExtractTaggedValue, EmptyValueAndOtherTagsBetween)
{
    int pos = 0;
    EXPECT_EQ(ExtractTaggedValue("<P><X>1</X></P><Q></Q>", "<Q>", pos), "");
    EXPECT_EQ(pos, 22);
    pos = 0;
    EXPECT_EQ(ExtractTaggedValue("<P><X>1</X></P>", "<P>", pos), "<X>1</X>");
}

// The structure starts zeroed and at most 31 characters are copied, so the face name stays
// terminated.
LOGFONT MakeFont(const char* face, int height, int weight, BYTE italic, BYTE underline, BYTE strike, BYTE charset)
{
    LOGFONT font{};
    std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    font.lfHeight = height;
    font.lfWeight = weight;
    font.lfItalic = italic;
    font.lfUnderline = underline;
    font.lfStrikeOut = strike;
    font.lfCharSet = charset;
    font.lfWidth = 7;  // not part of the text
    return font;
}

TEST(FontText, FormatsFaceFirstAndOnlySixNumbers)
{
    EXPECT_EQ(FormatFontText(MakeFont("Arial", -120, 700, 1, 0, 1, 204)), "Arial,-120,700,1,0,1,204");
}

// The width of 7 set by the helper is not written, so it reads back as 0.
TEST(FontText, RoundTripsAndKeepsBlanksInTheFace)
{
    const LOGFONT font = ParseFontText(FormatFontText(MakeFont("Times New Roman", -90, 400, 0, 1, 0, 0)));
    EXPECT_STREQ(font.lfFaceName, "Times New Roman");
    EXPECT_EQ(font.lfHeight, -90);
    EXPECT_EQ(font.lfWeight, 400);
    EXPECT_EQ(font.lfUnderline, 1);
    EXPECT_EQ(font.lfWidth, 0);
}

// Blanks before the face are dropped, while numbers that are absent become height -100 and weight
// 400.
TEST(FontText, MissingNumbersKeepTheDefaults)
{
    const LOGFONT font = ParseFontText("  Courier New,");
    EXPECT_STREQ(font.lfFaceName, "Courier New");
    EXPECT_EQ(font.lfHeight, -100);
    EXPECT_EQ(font.lfWeight, 400);
    EXPECT_EQ(font.lfItalic, 0);

    const LOGFONT partial = ParseFontText("Arial,-80");
    EXPECT_EQ(partial.lfHeight, -80);
    EXPECT_EQ(partial.lfWeight, 400);
}

// 257 is 0x101 and leaves 1; 511 is 0x1FF and leaves 255.
TEST(FontText, ByteFieldsTakeTheLowEightBits)
{
    const LOGFONT font = ParseFontText("Arial,1,2,257,0,0,511");
    EXPECT_EQ(font.lfItalic, 1);
    EXPECT_EQ(font.lfCharSet, 255);
}

TEST(FontText, LongFaceIsCutTo31Characters)
{
    const std::string face(40, 'F');
    const LOGFONT font = ParseFontText(face + ",10,400,0,0,0,0");
    EXPECT_EQ(std::string(font.lfFaceName), std::string(31, 'F'));
    EXPECT_EQ(font.lfHeight, 10);
    const LOGFONT noComma = ParseFontText(face);
    EXPECT_EQ(std::string(noComma.lfFaceName), std::string(31, 'F'));
}

// COLORREF keeps red in the lowest byte, so red prints as FF and blue as FF0000. Colour comes
// first, then style, then the x width.
TEST(PenText, FormatsColourInUppercaseHexWithoutLeadingZeros)
{
    LOGPEN red{PS_SOLID, {2, 0}, RGB(255, 0, 0)};
    EXPECT_EQ(FormatPenText(red), "FF,0,2");
    LOGPEN blue{PS_DOT, {1, 0}, RGB(0, 0, 255)};
    EXPECT_EQ(FormatPenText(blue), "FF0000,2,1");
}

// The single width in the text fills both x and y.
TEST(PenText, ParsesColourStyleAndBothWidths)
{
    const LOGPEN pen = ParsePenText("FF0000,2,3");
    EXPECT_EQ(pen.lopnColor, RGB(0, 0, 255));
    EXPECT_EQ(pen.lopnStyle, 2u);
    EXPECT_EQ(pen.lopnWidth.x, 3);
    EXPECT_EQ(pen.lopnWidth.y, 3);
}

TEST(PenText, MissingFieldsReadAsZeroAndWidthOne)
{
    const LOGPEN empty = ParsePenText("");
    EXPECT_EQ(empty.lopnColor, 0u);
    EXPECT_EQ(empty.lopnStyle, 0u);
    EXPECT_EQ(empty.lopnWidth.x, 1);
    const LOGPEN colourOnly = ParsePenText("ff");
    EXPECT_EQ(colourOnly.lopnColor, 0xFFu);
    EXPECT_EQ(colourOnly.lopnWidth.x, 1);
}

// Five steps make four intervals: 255 * 1/4 is 63.75 and rounds to 64, while 191.25 rounds to 191.
TEST(InterpolateColor, GreyRampOfFiveSteps)
{
    const int expected[5] = {0, 64, 128, 191, 255};
    for (int i = 0; i < 5; ++i) {
        const COLORREF c = InterpolateColor(i, 5, RGB(0, 0, 0), RGB(255, 255, 255));
        EXPECT_EQ(c, RGB(expected[i], expected[i], expected[i])) << "step " << i;
    }
}

// At the last step the rising channel reaches 10, but the falling ones stop at 1 and 101 instead
// of 0 and 100. Callers cannot rely on the exact end colour when a channel falls.
TEST(InterpolateColor, FallingChannelStopsOneShort)
{
    EXPECT_EQ(InterpolateColor(1, 2, RGB(10, 0, 200), RGB(0, 10, 100)), RGB(1, 10, 101));
}

// One step or fewer leaves no interval to divide by, so the index is ignored.
TEST(InterpolateColor, CountOfOneOrLessGivesTheFirstColour)
{
    for (int count : {1, 0, -5}) {
        EXPECT_EQ(InterpolateColor(0, count, RGB(1, 2, 3), RGB(9, 9, 9)), RGB(1, 2, 3)) << count;
        EXPECT_EQ(InterpolateColor(7, count, RGB(1, 2, 3), RGB(9, 9, 9)), RGB(1, 2, 3)) << count;
    }
}

// A negative index also gives the last colour, not the first.
TEST(InterpolateColor, IndexesOutsideTheRampGiveTheLastStep)
{
    EXPECT_EQ(InterpolateColor(9, 3, RGB(0, 0, 0), RGB(200, 100, 50)), RGB(200, 100, 50));
    EXPECT_EQ(InterpolateColor(-1, 3, RGB(0, 0, 0), RGB(200, 100, 50)), RGB(200, 100, 50));
}

} // namespace
