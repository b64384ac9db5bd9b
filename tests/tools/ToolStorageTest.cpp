/*
 * Checks that drawing tools survive storage in two forms, the binary archive record and the tagged
 * text. FilledTool builds a tool with known values, Store or SerializeText writes it out, and
 * ReadDrawingTool or a second SerializeText call brings it back for ExpectSameCommon and
 * ExpectSameExtras to compare. Other tests write or damage bytes by hand and so depend on the
 * record order of tag, kind, fixed handles, reference, point count and points. A damaged archive
 * record must throw CArchiveException, while the text form passes over a bad point or reference
 * and carries on.
 */
#include "platform/core/Archive.h"
#include "tests/foundation/SettingsFolder.h"
#include "tools/DrawingTool_Line.h"
#include "tools/DrawingTool_MultiLine.h"
#include "tools/DrawingTool_PitchFork.h"
#include "tools/DrawingTool_Rectangle.h"
#include "tools/DrawingTool_Text.h"
#include "tools/ToolFactory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

constexpr int kVersion = 28;

class ToolStorage : public ::testing::Test {
protected:
    qrn::test::SettingsFolder m_settings;
};

// A tool of the kind with every stored field set away from its defaults.
std::unique_ptr<DrawingTool> FilledTool(int kind)
{
    std::unique_ptr<DrawingTool> tool = CreateDrawingTool(kind, nullptr);
    tool->SetReference(COleDateTime(40123.25));
    for (int i = 0; i < 3; ++i) {
        DrawingToolPoint p;
        // Time and price are kept relative to the reference: 95.5, 96.5 and 97.5 against 100 give
        // ratios 0.955, 0.965 and 0.975, with day offsets 0, 1 and 2. The last argument gives each
        // point a different fraction.
        p.Set(tool->GetReference(), COleDateTime(40123.25 + i), 100.0, 95.5 + i, 0.25 * i);
        tool->Points().push_back(p);
    }
    tool->SetFixedHandles(2);
    tool->SetForegroundPen(LOGPEN{2, {3, 0}, 0x123456});
    tool->SetBackgroundPen(LOGPEN{1, {1, 0}, 0xABCDEF});
    // Zeroing the whole struct matters because ExpectSameCommon compares all its bytes, including
    // those after the end of the face name.
    LOGFONT font{};
    font.lfHeight = 120;
    font.lfWeight = 700;
    font.lfItalic = 1;
    font.lfCharSet = 2;
    std::strcpy(font.lfFaceName, "Courier New");
    tool->SetFont(font);
    tool->SetFontColor(0x00FF00);
    tool->SetFlags(0x80000 | 0x2 | 0x40);
    tool->SetOptional(3);
    tool->SetOptional2(4);
    tool->SetOptional3(5);
    tool->SetOptional4(6);
    tool->SetDailyTool(false);
    tool->SetPane('B', 1);
    // The class alone does not settle it: DrawingTool_Line also serves TOOL_ARROW, and only
    // TOOL_LINE is given spacings here.
    if (auto* line = dynamic_cast<DrawingTool_Line*>(tool.get()); line && kind == TOOL_LINE)
        line->SetExtensionSpacings({5, 10, 15, 0, 0, 0, 0, 7});
    if (auto* multi = dynamic_cast<DrawingTool_MultiLine*>(tool.get()))
        multi->SetLabels("20.3,40", "50", "127,", "161.8");
    if (auto* fork = dynamic_cast<DrawingTool_PitchFork*>(tool.get())) {
        fork->ToggleExtension(1);
        fork->ToggleExtension(6);
    }
    if (auto* box = dynamic_cast<DrawingTool_Rectangle*>(tool.get()))
        box->SetPicturePath("/nowhere/flag.png");
    if (auto* text = dynamic_cast<DrawingTool_Text*>(tool.get())) {
        text->SetText("Buy\r\nhere & now");
        text->SetCaretPos(4);
        text->SetOverwrite(true);
    }
    return tool;
}

// The bytes are returned while the archive is still open, so the archive has to append to the
// vector at once rather than on closing.
std::vector<uint8_t> Store(DrawingTool& tool)
{
    std::vector<uint8_t> bytes;
    CArchive ar(bytes, CArchive::store);
    tool.Serialize(ar, kVersion);
    return bytes;
}

// Compares what the kinds have in common. With textForm set it skips whole-point and whole-font
// equality, optionals 2 to 4, the daily flag and the pane, which the tagged text is not held to.
void ExpectSameCommon(const DrawingTool& a, const DrawingTool& b, bool textForm)
{
    EXPECT_EQ(a.GetToolType(), b.GetToolType());
    EXPECT_EQ(a.GetFixedHandles(), b.GetFixedHandles());
    // A failed assertion leaves only this helper, not the calling test, but it keeps the loop from
    // indexing past b's points.
    ASSERT_EQ(a.GetPointCount(), b.GetPointCount());
    for (int i = 0; i < a.GetPointCount(); ++i) {
        EXPECT_NEAR(a.GetPoint(i).priceRatio, b.GetPoint(i).priceRatio, 1e-6);
        EXPECT_NEAR(a.GetPoint(i).dayOffset, b.GetPoint(i).dayOffset, 1e-6);
        EXPECT_EQ(a.GetPoint(i).valid, b.GetPoint(i).valid);
        if (!textForm) {
            EXPECT_EQ(a.GetPoint(i), b.GetPoint(i));
        }
    }
    EXPECT_NEAR(a.GetReference().m_dt, b.GetReference().m_dt, 1e-6);
    for (auto pen : {&DrawingTool::GetForegroundPen, &DrawingTool::GetBackgroundPen}) {
        EXPECT_EQ((a.*pen)().lopnStyle, (b.*pen)().lopnStyle);
        EXPECT_EQ((a.*pen)().lopnWidth.x, (b.*pen)().lopnWidth.x);
        EXPECT_EQ((a.*pen)().lopnColor, (b.*pen)().lopnColor);
    }
    EXPECT_STREQ(a.GetFont().lfFaceName, b.GetFont().lfFaceName);
    EXPECT_EQ(a.GetFont().lfHeight, b.GetFont().lfHeight);
    EXPECT_EQ(a.GetFont().lfWeight, b.GetFont().lfWeight);
    EXPECT_EQ(a.GetFont().lfItalic, b.GetFont().lfItalic);
    EXPECT_EQ(a.GetFont().lfCharSet, b.GetFont().lfCharSet);
    EXPECT_EQ(a.GetFontColor(), b.GetFontColor());
    EXPECT_EQ(a.GetFlags(), b.GetFlags());
    EXPECT_EQ(a.GetOptional(), b.GetOptional());
    if (!textForm) {
        EXPECT_EQ(0, std::memcmp(&a.GetFont(), &b.GetFont(), sizeof(LOGFONT)));
        EXPECT_EQ(a.GetOptional2(), b.GetOptional2());
        EXPECT_EQ(a.GetOptional3(), b.GetOptional3());
        EXPECT_EQ(a.GetOptional4(), b.GetOptional4());
        EXPECT_EQ(a.IsDailyTool(), b.IsDailyTool());
        EXPECT_EQ(a.GetPaneCode(), b.GetPaneCode());
    }
}

// The type of a picks the checks. The casts of b are to references, so a tool that came back as
// another class throws std::bad_cast and fails the test instead of being passed over.
void ExpectSameExtras(const DrawingTool& a, const DrawingTool& b)
{
    if (auto* la = dynamic_cast<const DrawingTool_Line*>(&a)) {
        EXPECT_EQ(la->GetExtensionSpacings(), dynamic_cast<const DrawingTool_Line&>(b).GetExtensionSpacings());
    }
    if (auto* ma = dynamic_cast<const DrawingTool_MultiLine*>(&a); ma && a.GetToolType() == TOOL_ONETWOTHREE) {
        const auto& mb = dynamic_cast<const DrawingTool_MultiLine&>(b);
        EXPECT_EQ(ma->GetLabelAB(), mb.GetLabelAB());
        EXPECT_EQ(ma->GetLabelCD2(), mb.GetLabelCD2());
    }
    if (auto* fa = dynamic_cast<const DrawingTool_PitchFork*>(&a)) {
        EXPECT_EQ(fa->GetExtensions(), dynamic_cast<const DrawingTool_PitchFork&>(b).GetExtensions());
    }
    if (auto* ta = dynamic_cast<const DrawingTool_Text*>(&a)) {
        const auto& tb = dynamic_cast<const DrawingTool_Text&>(b);
        EXPECT_EQ(ta->GetText(), tb.GetText());
        EXPECT_EQ(ta->GetCaretPos(), tb.GetCaretPos());
        EXPECT_EQ(ta->IsOverwrite(), tb.IsOverwrite());
    }
    if (auto* ra = dynamic_cast<const DrawingTool_Rectangle*>(&a); ra && a.GetToolType() == TOOL_FLAG) {
        EXPECT_EQ(ra->GetPicturePath(), dynamic_cast<const DrawingTool_Rectangle&>(b).GetPicturePath());
    }
}

} // namespace

TEST_F(ToolStorage, EveryKindRoundTripsThroughTheArchive)
{
    // Stops before TOOL_ZOOM, unlike the text loop below, because ReadDrawingTool does not accept
    // every number up to TOOL_KIND_COUNT.
    for (int kind = 0; kind < TOOL_ZOOM; ++kind) {
        SCOPED_TRACE(GetToolTag(kind));
        std::unique_ptr<DrawingTool> tool = FilledTool(kind);
        std::vector<uint8_t> bytes = Store(*tool);
        CArchive in(bytes.data(), bytes.size());
        std::unique_ptr<DrawingTool> back = ReadDrawingTool(in, kVersion, nullptr);
        ASSERT_TRUE(back);
        EXPECT_EQ(in.BytesLeft(), 0u);
        EXPECT_EQ(GetToolClass(back->GetToolType()), GetToolClass(kind));
        ExpectSameCommon(*tool, *back, false);
        ExpectSameExtras(*tool, *back);
    }
}

TEST_F(ToolStorage, EveryKindRoundTripsThroughTheTextForm)
{
    for (int kind = 0; kind < TOOL_KIND_COUNT; ++kind) {
        SCOPED_TRACE(GetToolTag(kind));
        std::unique_ptr<DrawingTool> tool = FilledTool(kind);
        // The argument sets the direction: the GET marker returns the tool's text, while a stored
        // text is read into the tool and gives an empty result.
        const std::string text = tool->SerializeText("<GET>");
        std::unique_ptr<DrawingTool> back = CreateDrawingTool(kind, nullptr);
        EXPECT_EQ(back->SerializeText(text), "");
        ExpectSameCommon(*tool, *back, true);
        // Fractions 0, 0.25 and 0.5 went in, yet each point comes back with 0.5, because a text
        // point holds only its ratio and day offset.
        for (int i = 0; i < back->GetPointCount(); ++i)
            EXPECT_DOUBLE_EQ(back->GetPoint(i).GetFraction(), 0.5);
        if (kind == TOOL_LINE)
            ExpectSameExtras(*tool, *back);
    }
}

TEST_F(ToolStorage, LineRecordBeginsWithLengthTagAndKindAndEndsWithClosingTag)
{
    DrawingTool_Line line(nullptr, TOOL_LINE);
    const std::vector<uint8_t> bytes = Store(line);
    const std::string tag = "<TOOL_Line>";
    ASSERT_GT(bytes.size(), 4 + tag.size() + 4);
    int32_t length = 0, kind = 0;
    // Copied rather than read through a cast pointer: the kind sits at offset 15, after a 4-byte
    // length and 11 tag characters, which is not aligned for an int32.
    std::memcpy(&length, bytes.data(), 4);
    std::memcpy(&kind, bytes.data() + 4 + tag.size(), 4);
    EXPECT_EQ(length, static_cast<int32_t>(tag.size()));
    EXPECT_EQ(std::string(bytes.begin() + 4, bytes.begin() + 4 + static_cast<long>(tag.size())), tag);
    EXPECT_EQ(kind, TOOL_LINE);
    const std::string closing = "</TOOL_Line>";
    EXPECT_EQ(std::string(bytes.end() - static_cast<long>(closing.size()), bytes.end()), closing);
    // tag, kind, fixed, reference, count, pens, font, colour, flags, 4 optionals, daily, pane, 8 spacings, closing
    EXPECT_EQ(bytes.size(), 4 + tag.size() + 4 + 4 + 8 + 4 + 16 + 16 + 60 + 4 + 4 + 16 + 1 + 4 + 32 + 4 + closing.size());
}

// A text held as UTF-8 is stored one byte per character; its caret is stored
// in the stored text's bytes, so it reads back before the same character.
TEST_F(ToolStorage, TextCaretStaysBeforeTheSameCharacterInTheBook)
{
    struct Case {
        const char* text;
        int caret;
        const char* stored;
        int storedCaret;
    };
    // In the first case the caret at 6 stands before the x; the accented letter shrinks from two
    // bytes to one, so the caret moves to 5. The euro sign shrinks from three bytes to one and the
    // caret goes from 3 to 1. The fifth text has a character outside Windows-1252 and the last is
    // not valid UTF-8, so both keep their bytes and caret. The digits are separate literals
    // because a hex escape would swallow them.
    for (const Case& c : {Case{"Caf\xc3\xa9 x", 6, "Caf\xe9 x", 5}, Case{"Caf\xc3\xa9 x", 7, "Caf\xe9 x", 6},
                          Case{"\xe2\x82\xac" "5", 3, "\x80" "5", 1}, Case{"abc", 2, "abc", 2},
                          Case{"\xe6\x97\xa5 x", 3, "\xe6\x97\xa5 x", 3}, Case{"Caf\xe9", 4, "Caf\xe9", 4}}) {
        auto tool = CreateDrawingTool(TOOL_TEXT, nullptr);
        auto* text = dynamic_cast<DrawingTool_Text*>(tool.get());
        text->SetText(c.text);
        text->SetCaretPos(c.caret);
        ASSERT_EQ(text->GetCaretPos(), c.caret) << c.text;
        const std::vector<uint8_t> bytes = Store(*tool);
        CArchive in(bytes.data(), bytes.size());
        std::unique_ptr<DrawingTool> back = ReadDrawingTool(in, kVersion, nullptr);
        auto* read = dynamic_cast<DrawingTool_Text*>(back.get());
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->GetText(), c.stored) << c.text;
        EXPECT_EQ(read->GetCaretPos(), c.storedCaret) << c.text;
    }
}

TEST_F(ToolStorage, HugePointCountFailsWithoutReadingFurther)
{
    // The first count is negative as a signed 32-bit number and the second is the largest positive
    // one. A count of 2 looks normal, so only weighing it against the 40 bytes left can refuse it
    // before a point is read.
    for (uint32_t count : {0x80000000u, 0x7FFFFFFFu, 2u}) {
        std::vector<uint8_t> bytes;
        CArchive out(bytes, CArchive::store);
        out.WriteString("<TOOL_Line>");
        out << int32_t{TOOL_LINE} << int32_t{0} << 40000.0 << count;
        const std::vector<uint8_t> tail(40, 0);   // fewer bytes than two points need
        out.Write(tail.data(), tail.size());
        // Made only after the last write, since a growing vector can move the bytes this archive
        // points to.
        CArchive in(bytes.data(), bytes.size());
        EXPECT_THROW(ReadDrawingTool(in, kVersion, nullptr), CArchiveException) << count;
        EXPECT_EQ(in.BytesLeft(), tail.size()) << count;
    }
}

TEST_F(ToolStorage, UnknownKindFailsRightAfterTheKind)
{
    for (int32_t kind : {-1, 26, 27, 1000}) {
        std::vector<uint8_t> bytes;
        CArchive out(bytes, CArchive::store);
        out.WriteString("<TOOL_Zoom>");
        out << kind << int32_t{0};
        CArchive in(bytes.data(), bytes.size());
        EXPECT_THROW(ReadDrawingTool(in, kVersion, nullptr), CArchiveException) << kind;
        // The 4 bytes left are the fixed handles, the field right after the kind.
        EXPECT_EQ(in.BytesLeft(), 4u) << kind;
    }
}

TEST_F(ToolStorage, EveryTruncationOfARecordFailsCleanly)
{
    for (int kind : {TOOL_LINE, TOOL_ONETWOTHREE, TOOL_PITCHFORK, TOOL_FLAG, TOOL_TEXT, TOOL_ARC}) {
        const std::vector<uint8_t> bytes = Store(*FilledTool(kind));
        // The full length is left out because that record is whole. The longest cut lacks just the
        // last character of the closing tag, so the reader has to take that tag in full.
        for (size_t cut = 0; cut < bytes.size(); ++cut) {
            CArchive in(bytes.data(), cut);
            EXPECT_THROW(ReadDrawingTool(in, kVersion, nullptr), CArchiveException) << kind << " cut at " << cut;
        }
    }
}

TEST_F(ToolStorage, FixedHandlesBeyondThePointsAndNonFiniteTimesAreDamage)
{
    std::vector<uint8_t> bytes = Store(*FilledTool(TOOL_ARROW));
    // Length prefix, 12 tag characters and kind give 4 + 12 + 4 = 20. The reference follows at 24
    // and the point count at 32, so the fixed handles can be checked against the points only after
    // reading on.
    const size_t fixedAt = 4 + std::strlen("<TOOL_Arrow>") + 4;
    std::vector<uint8_t> bad = bytes;
    const int32_t huge = 1 << 30;
    std::memcpy(bad.data() + fixedAt, &huge, 4);
    CArchive in(bad.data(), bad.size());
    EXPECT_THROW(ReadDrawingTool(in, kVersion, nullptr), CArchiveException);

    bad = bytes;
    // A NaN makes every ordering comparison false, so a plain test for too small or too large
    // would let it pass.
    const double nan = std::nan("");
    std::memcpy(bad.data() + fixedAt + 4, &nan, 8);
    CArchive in2(bad.data(), bad.size());
    EXPECT_THROW(ReadDrawingTool(in2, kVersion, nullptr), CArchiveException);
}

TEST_F(ToolStorage, OlderVersionsLackLaterFields)
{
    // Version 23: no optionals 2-4, no daily flag, no pane, no level lists.
    for (double reference : {40000.4375, 40000.0}) {
        auto tool = FilledTool(TOOL_ONETWOTHREE);
        tool->SetReference(COleDateTime(reference));
        std::vector<uint8_t> bytes;
        CArchive out(bytes, CArchive::store);
        out.WriteString(tool->GetTypeTag());
        out << int32_t{TOOL_ONETWOTHREE} << int32_t{0} << reference << int32_t{0};
        const LOGPEN pen{0, {1, 0}, 0};
        for (int i = 0; i < 2; ++i)
            out << uint32_t{pen.lopnStyle} << int32_t{1} << int32_t{0} << uint32_t{0};
        const std::vector<uint8_t> font(60, 0);
        out.Write(font.data(), font.size());
        out << uint32_t{0} << uint32_t{0x40} << int32_t{7};
        out.WriteString("</TOOL_OneTwoThree>");
        CArchive in(bytes.data(), bytes.size());
        // After the first optional only 23 bytes remain, the closing tag with its prefix. Version
        // 28 wants 17 bytes for three more optionals, the daily flag and the pane, which would
        // leave 6 for the lists and the closing tag.
        EXPECT_THROW(ReadDrawingTool(in, kVersion, nullptr), CArchiveException);   // too short for version 28
        CArchive old(bytes.data(), bytes.size());
        auto back = ReadDrawingTool(old, 23, nullptr);
        EXPECT_EQ(old.BytesLeft(), 0u);
        // Without a stored flag the answer comes from the time of day in the reference: 0.4375 of
        // a day is 10:30, while 40000.0 is midnight and counts as daily.
        EXPECT_EQ(back->IsDailyTool(), reference == 40000.0);   // 10:30 loads as intraday
        EXPECT_EQ(back->GetPaneCode(), 0);
        EXPECT_EQ(back->GetOptional(), 7);
        EXPECT_EQ(back->GetOptional2(), 2);   // the factory value stays
        EXPECT_EQ(dynamic_cast<DrawingTool_MultiLine&>(*back).GetLabelCD(), "127,");
    }
}

TEST_F(ToolStorage, LineTextFormCarriesItsSpacingsBeforeTheClosingLine)
{
    DrawingTool_Line line(nullptr, TOOL_LINE);
    line.SetExtensionSpacings({5, 10, 0, 0, 0, 0, 0, 0});
    const std::string text = line.SerializeText("<GET>");
    // A backward search from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(text.rfind("<TOOL_Line>\r\n<TOOL_TYPE>1</TOOL_TYPE>\r\n", 0), 0u);
    const std::string tail = "<TOOL_LINE_EXT>5,10,0,0,0,0,0,0</TOOL_LINE_EXT>\r\n</TOOL_Line>\r\n";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    EXPECT_NE(text.find("<TOOL_PEN_FRG>E16941,0,1</TOOL_PEN_FRG>\r\n"), std::string::npos);
}

TEST_F(ToolStorage, ReadingATextFormTwiceDoublesThePoints)
{
    auto tool = FilledTool(TOOL_WEDGE);
    const std::string text = tool->SerializeText("<GET>");
    auto back = CreateDrawingTool(TOOL_WEDGE, nullptr);
    back->SerializeText(text);
    // Each read appends to the points already there, three and then six, so a caller who wants
    // them replaced must start from a tool without points.
    back->SerializeText(text);
    EXPECT_EQ(back->GetPointCount(), 2 * tool->GetPointCount());
}

TEST_F(ToolStorage, MissingTextItemsKeepTheirValues)
{
    DrawingTool_Line line(nullptr, TOOL_ARROW);
    line.SetOptional(2);
    line.SerializeText("<TOOL_Arrow>\r\n<TOOL_FLAGS>5</TOOL_FLAGS>\r\n");
    EXPECT_EQ(line.GetFlags(), 5u);
    EXPECT_EQ(line.GetOptional(), 2);
    EXPECT_EQ(line.GetPointCount(), 0);
}

TEST_F(ToolStorage, TextFormKeepsEveryPointReferenceAndFaceExactly)
{
    // Six decimals would turn 1e-9 into zero, and the second value is the lowest finite double.
    const double ratios[] = {1e300, -1.7976931348623157e308, 1e-9, 0.1, 123456.789012345678, 0.0};
    // These names contain marks the form itself uses, such as a comma, a line break and the font
    // item's closing tag. The last must come back as it stands, not as the letter A that a percent
    // escape would give.
    const char* faces[] = {"Liberation Sans", "A,B", "line\r\nbreak", "</TOOL_FONT>", "100% <bold>", " lead", "%41"};
    for (const char* face : faces) {
        auto tool = CreateDrawingTool(TOOL_LINE, nullptr);
        tool->SetReference(COleDateTime(45000.123456789));
        for (double ratio : ratios) {
            DrawingToolPoint p;
            p.priceRatio = ratio;
            // Added to the reference of about 45000.12 this gives day 43765.56, inside the
            // calendar, so the point is not dropped on reading.
            p.dayOffset = -1234.56789012345;
            p.valid = true;
            tool->Points().push_back(p);
        }
        LOGFONT font = tool->GetFont();
        std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
        std::strcpy(font.lfFaceName, face);
        font.lfHeight = -2147483647 - 1;
        tool->SetFont(font);
        tool->SetFlags(0x5);
        const std::string text = tool->SerializeText("<GET>");
        auto back = CreateDrawingTool(TOOL_LINE, nullptr);
        back->SerializeText(text);
        ASSERT_EQ(back->GetPointCount(), tool->GetPointCount()) << face;
        for (int i = 0; i < tool->GetPointCount(); ++i) {
            EXPECT_EQ(back->GetPoint(i).priceRatio, tool->GetPoint(i).priceRatio) << face << " " << i;
            EXPECT_EQ(back->GetPoint(i).dayOffset, tool->GetPoint(i).dayOffset) << face << " " << i;
        }
        EXPECT_EQ(back->GetReference().m_dt, tool->GetReference().m_dt) << face;
        EXPECT_STREQ(back->GetFont().lfFaceName, face);
        EXPECT_EQ(back->GetFont().lfHeight, font.lfHeight) << face;
        EXPECT_EQ(back->GetFlags(), 0x5u) << face;   // the fields after the font are still found
    }
    // Customary values keep the six-decimal form.
    auto plain = FilledTool(TOOL_LINE);
    EXPECT_NE(plain->SerializeText("<GET>").find("<TOOLPOINT>0.955000,0.000000</TOOLPOINT>"), std::string::npos);
}

TEST_F(ToolStorage, TimesOutsideTheCalendarAreDamage)
{
    // The reference, or a point's reference plus its offset, past year 9999 or before year 100.
    const std::vector<uint8_t> bytes = Store(*FilledTool(TOOL_ARROW));
    const size_t referenceAt = 4 + std::strlen("<TOOL_Arrow>") + 4 + 4;
    // Passes the reference, the count and the first 16 bytes of a point, which puts the first day
    // offset at 24 + 28 = 52.
    const size_t firstOffsetAt = referenceAt + 8 + 4 + 16;
    // Day 2958465 is the last of year 9999, so 2958466.5 is just past it. The stored reference is
    // 40123.25: an offset of 3e6 leads to 3040123.25, too late, and -800000 to -759876.75, before
    // year 100 begins at -657434.
    const struct {
        size_t at;
        double value;
    } cases[] = {{referenceAt, 1e12}, {referenceAt, -1e9}, {referenceAt, 2958466.5}, {firstOffsetAt, 3e6},
                 {firstOffsetAt, -800000.0}};
    for (const auto& c : cases) {
        std::vector<uint8_t> bad = bytes;
        std::memcpy(bad.data() + c.at, &c.value, 8);
        CArchive in(bad.data(), bad.size());
        EXPECT_THROW(ReadDrawingTool(in, kVersion, nullptr), CArchiveException) << c.at << " " << c.value;
    }
    // In the text form such a point is left out and such a reference is not taken.
    auto back = CreateDrawingTool(TOOL_LINE, nullptr);
    // The refused 1e12 leaves the reference at 0, so the first point would fall on day 5000000,
    // past the calendar, and only the one with offset 2 is kept.
    back->SerializeText("<TOOL_Line>\r\n<TOOL_REFERENCE>1e12</TOOL_REFERENCE>\r\n<TOOLPOINT>1,5e6</TOOLPOINT>\r\n"
                        "<TOOLPOINT>1,2</TOOLPOINT>\r\n</TOOL_Line>\r\n");
    EXPECT_EQ(back->GetReference().m_dt, 0.0);
    EXPECT_EQ(back->GetPointCount(), 1);
}
