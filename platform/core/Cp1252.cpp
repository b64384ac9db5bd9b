#include "platform/core/Cp1252.h"

#include <algorithm>
#include <optional>

namespace qrn {
namespace {

// Characters of Windows-1252 bytes 0x80 to 0x9F; the five bytes the code page
// leaves open stand for the control characters of the same number.
constexpr char32_t kHighCharacters[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The byte of a character, or none when Windows-1252 has no byte for it.
std::optional<char> ByteOf(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (int i = 0; i < 32; ++i) {
        if (kHighCharacters[i] == c)
            return static_cast<char>(0x80 + i);
    }
    return std::nullopt;
}

// Decodes one UTF-8 character at `at`, moving past it; none for bytes that
// are not well-formed UTF-8 (cut short, overlong, a surrogate, past U+10FFFF).
std::optional<char32_t> NextCharacter(std::string_view text, std::size_t& at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    int extra = 0;
    char32_t c = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1, c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2, c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3, c = lead & 0x07;
    } else {
        return std::nullopt;
    }
    if (text.size() - at <= static_cast<std::size_t>(extra))
        return std::nullopt;
    for (int k = 1; k <= extra; ++k) {
        const unsigned char next = byte(at + k);
        if ((next & 0xC0) != 0x80)
            return std::nullopt;
        c = (c << 6) | (next & 0x3F);
    }
    const char32_t smallest[4] = {0, 0x80, 0x800, 0x10000};
    if (c < smallest[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return std::nullopt;
    at += static_cast<std::size_t>(extra) + 1;
    return c;
}

} // namespace

std::string ToSingleByteText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const std::optional<char32_t> c = NextCharacter(text, at);
        if (!c)
            return std::string(text);  // not UTF-8: already one byte per character
        const std::optional<char> b = ByteOf(*c);
        if (!b)
            return std::string(text);  // a character outside the code page: kept whole as UTF-8
        out += *b;
    }
    // Bytes that are themselves well-formed UTF-8 with a character above 0x7F
    // would read back as other characters ("\xC3\xA9" is one e-acute, not
    // "Ã©"): such a text stays UTF-8, so every text reads back as written.
    const bool highBytes = std::any_of(out.begin(), out.end(), [](char b) { return static_cast<unsigned char>(b) >= 0x80; });
    if (highBytes && IsUtf8Text(out))
        return std::string(text);
    return out;
}


bool IsUtf8Text(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size())
        if (!NextCharacter(text, at))
            return false;
    return true;
}

namespace {

bool IsContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

std::size_t StartIn(std::string_view text, bool utf8, std::size_t at)
{
    if (at >= text.size())
        return text.size();
    while (utf8 && at > 0 && IsContinuation(text[at]))
        --at;
    return at;
}

// The character of a Windows-1252 byte.
char32_t CharacterOf(unsigned char b)
{
    return b >= 0x80 && b <= 0x9F ? kHighCharacters[b - 0x80] : b;
}

std::string Cp1252ToUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size() * 2);
    for (char b : text)
        AppendUtf8(out, CharacterOf(static_cast<unsigned char>(b)));
    return out;
}

} // namespace

std::size_t CharacterStart(std::string_view text, std::size_t at)
{
    return StartIn(text, IsUtf8Text(text), at);
}

std::size_t NextCharacterStart(std::string_view text, std::size_t at)
{
    const bool utf8 = IsUtf8Text(text);
    at = StartIn(text, utf8, at);
    if (at >= text.size())
        return text.size();
    ++at;
    while (utf8 && at < text.size() && IsContinuation(text[at]))
        ++at;
    return at;
}

std::size_t PreviousCharacterStart(std::string_view text, std::size_t at)
{
    const bool utf8 = IsUtf8Text(text);
    at = StartIn(text, utf8, at);
    return at == 0 ? 0 : StartIn(text, utf8, at - 1);
}

std::size_t CharacterCount(std::string_view text, std::size_t bytes)
{
    bytes = std::min(bytes, text.size());
    if (!IsUtf8Text(text))
        return bytes;
    std::size_t count = 0;
    for (std::size_t i = 0; i < bytes; ++i)
        count += IsContinuation(text[i]) ? 0 : 1;
    return count;
}

std::string ToUtf8Text(std::string_view text)
{
    return IsUtf8Text(text) ? std::string(text) : Cp1252ToUtf8(text);
}

std::size_t Utf8Offset(std::string_view text, std::size_t at)
{
    at = std::min(at, text.size());
    if (IsUtf8Text(text))
        return at;
    return Cp1252ToUtf8(text.substr(0, at)).size();
}

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace qrn
