// The stored forms of the drawing-tool styles, byte for byte: the book record
// of every kind at several versions, its tagged text, and the settings file
// after every kind saved its style. Each is pinned by its digest, and reading
// back and storing again gives the same bytes.
#include "foundation/DataFolder.h"
#include "foundation/MD5Checksum.h"
#include "platform/core/Archive.h"
#include "tests/foundation/SettingsFolder.h"
#include "tools/DrawingTool.h"
#include "tools/ToolFactory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

class ToolStyleBytes : public ::testing::Test {
protected:
    // Set up anew for each test. The digest of the settings file covers the whole file, so it
    // holds only if nothing but the styles saved in that test is in it.
    qrn::test::SettingsFolder m_settings;
};

// Derives the style from the kind alone, so each run gives the same bytes and a mix-up between
// kinds shows. Kind 7, for example, gets pen style 2, width 2, colour 0x081018, font height 97,
// Tahoma and a fourth optional of 10. Changing a value here changes the digests below.
std::unique_ptr<DrawingTool> StyledTool(int kind)
{
    std::unique_ptr<DrawingTool> tool = CreateDrawingTool(kind, nullptr);
    tool->SetReference(COleDateTime(41000.0));
    DrawingToolPoint p;
    p.Set(tool->GetReference(), COleDateTime(41002.0), 50.0, 48.5, 0.5);
    tool->Points().push_back(p);
    tool->SetForegroundPen(LOGPEN{static_cast<UINT>(kind % 5), {1 + kind % 3, 0}, 0x010203u * (kind + 1)});
    tool->SetBackgroundPen(LOGPEN{1, {2, 0}, 0x00A0B0u + kind});
    LOGFONT font{};
    font.lfHeight = 90 + kind;
    font.lfWeight = 400;
    std::strcpy(font.lfFaceName, kind % 2 ? "Tahoma" : "Courier New");
    tool->SetFont(font);
    tool->SetFontColor(0x00FF00u + kind);
    tool->SetFlags(0x80000u | static_cast<unsigned>(kind));
    tool->SetOptional(kind);
    tool->SetOptional2(kind + 1);
    tool->SetOptional3(kind + 2);
    tool->SetOptional4(kind + 3);
    return tool;
}

std::vector<std::uint8_t> Record(DrawingTool& tool, int version)
{
    std::vector<std::uint8_t> bytes;
    CArchive ar(bytes, CArchive::store);
    tool.Serialize(ar, version);
    return bytes;
}

TEST_F(ToolStyleBytes, RecordsAndTextsArePinnedAndRoundTripExactly)
{
    std::string records;
    std::string texts;
    // Version is the outer loop and kind the inner one; that order is part of the records digest.
    for (int version : {23, 24, 26, 28}) {
        for (int kind = 0; kind < TOOL_ZOOM; ++kind) {
            auto tool = StyledTool(kind);
            const std::vector<std::uint8_t> bytes = Record(*tool, version);
            records.append(bytes.begin(), bytes.end());
            CArchive in(bytes.data(), bytes.size());
            std::unique_ptr<DrawingTool> read = ReadDrawingTool(in, version, nullptr);
            ASSERT_TRUE(read) << kind << " at " << version;
            EXPECT_EQ(in.BytesLeft(), 0u) << kind << " at " << version;
            // Storing at the same version again shows that reading lost nothing this version
            // holds.
            EXPECT_EQ(Record(*read, version), bytes) << kind << " at " << version;
            if (version == 28) texts += tool->SerializeText("<GET>");
        }
    }
    // The round trip cannot notice a writer and reader that changed together, but the digest can.
    // It does not tell which record differs, since it covers all of them joined.
    EXPECT_EQ(CMD5Checksum::GetMD5OfBuffer(records), "fe5ebb5c66994613689088a2c6f70cc6");
    EXPECT_EQ(CMD5Checksum::GetMD5OfBuffer(texts), "8846e6e54f39b6ee62351a6591257516");
}

TEST_F(ToolStyleBytes, SavedStylesArePinnedAndReadBackToTheSameFile)
{
    // All kinds are saved before the first is loaded, so if two kinds shared a key, the later
    // one's values would show up in the earlier one's comparison.
    for (int kind = 0; kind < TOOL_KIND_COUNT; ++kind) StyledTool(kind)->SaveDefaults();
    std::ifstream in(GetIniFilePath(), std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration. Stream buffer
    // iterators keep white space, and binary mode leaves line endings as they are in the file.
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(CMD5Checksum::GetMD5OfBuffer(file), "58b8127ccb87ecad3415e6fc751b8e56");
    for (int kind = 0; kind < TOOL_KIND_COUNT; ++kind) {
        auto tool = CreateDrawingTool(kind, nullptr);
        tool->LoadDefaults();
        const auto expected = StyledTool(kind);
        EXPECT_EQ(std::memcmp(&tool->GetForegroundPen(), &expected->GetForegroundPen(), sizeof(LOGPEN)), 0) << kind;
        EXPECT_EQ(std::memcmp(&tool->GetFont(), &expected->GetFont(), sizeof(LOGFONT)), 0) << kind;
        EXPECT_EQ(tool->GetFlags(), expected->GetFlags()) << kind;
        EXPECT_EQ(tool->GetOptional4(), expected->GetOptional4()) << kind;
    }
}

} // namespace
