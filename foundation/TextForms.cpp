/*
 * Turns fonts and pens into comma-separated text and back, cuts tagged values out of a longer text
 * and computes the colours of a blend. The font form depends on a pact between its two directions:
 * EscapeFace hides each comma in the face, so ParseFontText can split at the first one and undo
 * the escapes afterwards. The parsers report no errors; they set defaults first and overwrite only
 * what the text supplies. ExtractTaggedValue advances the caller's position on success, so
 * repeated calls walk through a text.
 */
#include "foundation/TextForms.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// Puts a slash behind the first character: "<PEN>" becomes "</PEN>". The tag must not be empty,
// since substr(1) would throw; ExtractTaggedValue checks that beforehand.
std::string ClosingTagOf(std::string_view tag)
{
    std::string closing(tag.substr(0, 1));
    closing += '/';
    closing += tag.substr(1);
    return closing;
}

// Copies at most LF_FACESIZE - 1 bytes of face into the font's face field.
void SetFaceName(LOGFONT& font, std::string_view face)
{
    // Clearing the whole field first guarantees a terminator behind even the longest face copied.
    std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
    const size_t n = std::min<size_t>(face.size(), LF_FACESIZE - 1);
    std::memcpy(font.lfFaceName, face.data(), n);
}

// The view points into font and is valid only as long as font lives. strnlen keeps the read inside
// the field if it has no terminator.
std::string_view FaceNameOf(const LOGFONT& font)
{
    return {font.lfFaceName, strnlen(font.lfFaceName, LF_FACESIZE)};
}

// A face in the font text: '%', ',', '<', '>', control characters and a
// leading blank are written as %XX, so the face never ends early, never
// shifts the numbers after it and never closes the tag around the text.
std::string EscapeFace(std::string_view face)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < face.size(); ++i) {
        const auto c = static_cast<unsigned char>(face[i]);
        // The leading blank matters because ParseFontText skips blanks before the face: " Arial"
        // is written as "%20Arial", and "A,B" as "A%2CB". The '%' itself is escaped so that a face
        // containing "%2C" survives the round trip.
        const bool escape = c < 0x20 || c == 0x7F || c == '%' || c == ',' || c == '<' || c == '>' || (i == 0 && c == ' ');
        if (escape) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The face as written; a '%' without two hexadecimal digits stays itself.
std::string UnescapeFace(std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Decoded characters are not examined again, so "%252C" becomes "%2C" and not a comma.
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

int Channel(int first, int last, float t)
{
    // Going from 0 to 255 at t = 1 gives 255.5, cut to 255. Going from 255 to 0 gives -254.5, cut
    // to -254, so the channel ends at 1.
    const float step = static_cast<float>(last - first) * t + 0.5f;
    return (first + static_cast<int>(std::trunc(step))) & 0xFF;
}

} // namespace

std::string ExtractTaggedValue(std::string_view text, std::string_view tag, int& position)
{
    const std::string error(kTaggedValueError);
    if (tag.empty() || position < 0 || static_cast<size_t>(position) > text.size()) {
        return error;
    }
    const size_t open = text.find(tag, static_cast<size_t>(position));
    if (open == std::string_view::npos) {
        return error;
    }
    const std::string closing = ClosingTagOf(tag);
    const size_t close = text.find(closing, open);
    const size_t valueStart = open + tag.size();
    // The search for the closing tag starts at the opening one, so for a very short tag both can
    // overlap: tag "<" in the text "</" finds both at 0. Such a hit would make the length negative
    // and is refused.
    if (close == std::string_view::npos || close < valueStart) {
        return error;
    }
    const size_t after = close + closing.size();
    if (after > static_cast<size_t>(INT32_MAX)) {
        return error;
    }
    // position changes only after every check has passed. For "<A>x</A>" from 0 the value starts
    // at 3, the closing tag at 4, and position becomes 8.
    position = static_cast<int>(after);
    return std::string(text.substr(valueStart, close - valueStart));
}

std::string FormatFontText(const LOGFONT& font)
{
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, ",%d,%d,%u,%u,%u,%u", static_cast<int>(font.lfHeight),
                  static_cast<int>(font.lfWeight), unsigned{font.lfItalic}, unsigned{font.lfUnderline},
                  unsigned{font.lfStrikeOut}, unsigned{font.lfCharSet});
    // Arial with height -12, weight 700 and italic set gives "Arial,-12,700,1,0,0,0".
    std::string text = EscapeFace(FaceNameOf(font));
    text += numbers;
    return text;
}

LOGFONT ParseFontText(std::string_view text)
{
    LOGFONT font{};
    font.lfHeight = -100;
    font.lfWeight = FW_NORMAL;
    SetFaceName(font, "Times New Roman");

    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r' ||
                             text.front() == '\n')) {
        text.remove_prefix(1);
    }
    const size_t comma = text.find(',');
    const std::string_view face = text.substr(0, comma);
    // An empty text keeps the default face, but a text that starts with a comma states an empty
    // face and gets one.
    if (!face.empty() || comma != std::string_view::npos) {
        SetFaceName(font, UnescapeFace(face));
    }
    if (comma == std::string_view::npos) {
        return font;
    }

    // sscanf needs a terminated string, which a view does not promise, hence the copy.
    const std::string numbers(text.substr(comma + 1));
    int height = font.lfHeight, weight = font.lfWeight;
    unsigned italic = 0, underline = 0, strikeOut = 0, charSet = 0;
    // Reading stops at the first field that does not match, and the variables behind it keep their
    // defaults: "-12,x,1" sets the height only, leaving weight 400 and italic 0.
    std::sscanf(numbers.c_str(), "%d,%d,%u,%u,%u,%u", &height, &weight, &italic, &underline, &strikeOut,
                &charSet);
    font.lfHeight = height;
    font.lfWeight = weight;
    font.lfItalic = static_cast<BYTE>(italic & 0xFF);
    font.lfUnderline = static_cast<BYTE>(underline & 0xFF);
    font.lfStrikeOut = static_cast<BYTE>(strikeOut & 0xFF);
    font.lfCharSet = static_cast<BYTE>(charSet & 0xFF);
    return font;
}

std::string FormatPenText(const LOGPEN& pen)
{
    char text[64];
    // Red is the low byte of the colour word, so pure red with style 0 and width 2 reads "FF,0,2".
    // Only the x part of the width is written.
    std::snprintf(text, sizeof text, "%X,%d,%d", static_cast<unsigned>(pen.lopnColor),
                  static_cast<int>(pen.lopnStyle), static_cast<int>(pen.lopnWidth.x));
    return text;
}

LOGPEN ParsePenText(std::string_view text)
{
    const std::string copy(text);
    unsigned color = 0, style = 0;
    int width = 1;
    // The hexadecimal colour is accepted in either letter case; "FF" alone leaves style 0 and
    // width 1.
    std::sscanf(copy.c_str(), "%x,%u,%d", &color, &style, &width);
    LOGPEN pen{};
    pen.lopnColor = color;
    pen.lopnStyle = style;
    pen.lopnWidth.x = width;
    pen.lopnWidth.y = width;
    return pen;
}

COLORREF InterpolateColor(int index, int count, COLORREF first, COLORREF last)
{
    // This also keeps n - 1 below from being zero as a divisor.
    if (count <= 1) {
        return first;
    }
    const std::uint32_t n = static_cast<std::uint32_t>(count);
    // A negative index becomes a huge unsigned number, so the single comparison below catches both
    // ends of the range.
    std::uint32_t i = static_cast<std::uint32_t>(index);
    if (i >= n) {
        i = n - 1;
    }
    const float t = static_cast<float>(i) / static_cast<float>(n - 1);
    const int r = Channel(GetRValue(first), GetRValue(last), t);
    const int g = Channel(GetGValue(first), GetGValue(last), t);
    const int b = Channel(GetBValue(first), GetBValue(last), t);
    return static_cast<COLORREF>(r + 256 * g + 65536 * b);
}

std::string LowerCase(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}
