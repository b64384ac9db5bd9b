/*
 * Checks how caret positions move through texts that are either UTF-8 or Windows-1252. The whole
 * text decides which: if all of it is valid UTF-8 a character takes one to four bytes, otherwise
 * each byte is a character. Stepping, counting, conversion and offset mapping have to agree on
 * that decision, or a caret would land inside a character.
 */
#include "platform/core/Cp1252.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every caret position of a text, stepping forward and back.
std::vector<std::size_t> Forward(const std::string& text)
{
    // Collects 0, every start and finally the text size. The loop ends only because each step
    // moves to a larger index.
    std::vector<std::size_t> at{0};
    while (at.back() < text.size())
        at.push_back(qrn::NextCharacterStart(text, at.back()));
    return at;
}

std::vector<std::size_t> Backward(const std::string& text)
{
    std::vector<std::size_t> at{text.size()};
    while (at.back() > 0)
        at.push_back(qrn::PreviousCharacterStart(text, at.back()));
    // Collected from the end down to 0, then reversed so that it can be compared with the same
    // list as Forward.
    return {at.rbegin(), at.rend()};
}

TEST(TextCharacters, CaretsStopAtTheCharactersTheWidgetsShow)
{
    struct Case {
        std::string text;
        bool utf8;
        std::vector<std::size_t> starts;
    };
    const Case cases[] = {
        {"", true, {0}},
        {"ab", true, {0, 1, 2}},
        {"Caf\xc3\xa9 \xe2\x82\xac" "5", true, {0, 1, 2, 3, 5, 6, 9, 10}},
        {"\xf0\x9f\x98\x80x", true, {0, 4, 5}},
        // Windows-1252 texts: one byte a character, even where a part reads as UTF-8.
        {"Caf\xe9", false, {0, 1, 2, 3, 4}},
        {"\xc3\xa9\xff", false, {0, 1, 2, 3}},
        {"\xe2\x82", false, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qrn::IsUtf8Text(c.text), c.utf8) << c.text;
        EXPECT_EQ(Forward(c.text), c.starts) << c.text;
        EXPECT_EQ(Backward(c.text), c.starts) << c.text;
        // The list includes the end position, so there is one character fewer than there are
        // positions, and none in the empty text.
        EXPECT_EQ(qrn::CharacterCount(c.text, c.text.size()), c.starts.size() - 1) << c.text;
        for (std::size_t i = 0; i + 1 < c.starts.size(); ++i)
            for (std::size_t b = c.starts[i]; b < c.starts[i + 1]; ++b) {
                // Any byte inside a character leads back to its first: in the third case bytes 6,
                // 7 and 8 of the euro sign all give 6.
                EXPECT_EQ(qrn::CharacterStart(c.text, b), c.starts[i]) << c.text << " byte " << b;
                EXPECT_EQ(qrn::CharacterCount(c.text, c.starts[i + 1]), i + 1) << c.text;
            }
        // A position past the end is brought back to the text size.
        EXPECT_EQ(qrn::CharacterStart(c.text, c.text.size() + 3), c.text.size());
    }
}

TEST(TextCharacters, WindowsTextsConvertToUtf8WithTheirCarets)
{
    EXPECT_EQ(qrn::ToUtf8Text("Caf\xe9 \x80" "5"), "Caf\xc3\xa9 \xe2\x82\xac" "5");
    EXPECT_EQ(qrn::ToUtf8Text("Caf\xc3\xa9"), "Caf\xc3\xa9") << "UTF-8 stays as it is";
    EXPECT_EQ(qrn::ToUtf8Text("\xc3\xa9\xff"), "\xc3\x83\xc2\xa9\xc3\xbf") << "the whole text decides, not a part";
    // The six characters before the caret take 3 + 2 + 1 + 3 = 9 bytes in UTF-8: three letters,
    // the accented one, the space and the euro sign.
    EXPECT_EQ(qrn::Utf8Offset("Caf\xe9 \x80" "5", 6), 9u);
    EXPECT_EQ(qrn::Utf8Offset("\xc3\xa9\xff", 2), 4u);
    EXPECT_EQ(qrn::Utf8Offset("Caf\xc3\xa9", 5), 5u);
    EXPECT_EQ(qrn::Utf8Offset("ab", 9), 2u);
}

TEST(TextCharacters, ACharacterIsAppendedInOneToFourBytes)
{
    const struct {
        char32_t character;
        const char* utf8;
    } cases[] = {
        {U'A', "A"}, {U'\u00e9', "\xc3\xa9"}, {U'\u20ac', "\xe2\x82\xac"}, {U'\U0001F600', "\xf0\x9f\x98\x80"},
    };
    for (const auto& c : cases) {
        // Starts with a character so that replacing the text instead of appending to it would
        // show.
        std::string out = "x";
        qrn::AppendUtf8(out, c.character);
        EXPECT_EQ(out, std::string("x") + c.utf8) << static_cast<unsigned>(c.character);
    }
}

} // namespace
