/*
 * Converts byte texts to Qt strings and back. ToQString checks the whole text with IsValidUtf8 and
 * picks one decoder for all of it, so a single malformed sequence makes the entire text read as
 * Windows-1252. ToStdString writes UTF-8 whatever the source was, so a lone 0xE9 read through the
 * fallback comes back as 0xC3 0xA9.
 */
#include "platform/framework/TextCodec.h"

namespace {

// Windows-1252 characters 0x80 to 0x9F; 0 where the code page has none.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

QString FromCp1252(std::string_view bytes)
{
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size()));
    for (unsigned char c : bytes) {
        // Outside this range the byte value is the code point. Inside it, 0x80 gives U+20AC, while
        // 0x81 finds 0 and stays U+0081, so no byte is dropped.
        if (c >= 0x80 && c <= 0x9F)
            out += QChar(kCp1252High[c - 0x80] ? kCp1252High[c - 0x80] : c);
        else
            out += QChar(c);
    }
    return out;
}

} // namespace

bool IsValidUtf8(std::string_view bytes)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        std::size_t extra = 0;
        char32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The last continuation byte must lie inside the text: a lead byte that needs two more is
        // refused in a two-byte text before anything is read past the end.
        if (i + extra >= bytes.size())
            return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto d = static_cast<unsigned char>(bytes[i + k]);
            if ((d & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: 0xE2 0x82 0xAC goes from 0x2 to 0x82 to
            // 0x20AC.
            cp = (cp << 6) | (d & 0x3F);
        }
        // Smallest code point allowed for each number of extra bytes. It rejects overlong forms
        // such as 0xC0 0x80, which would decode to 0.
        const char32_t minimum[] = {0, 0x80, 0x800, 0x10000};
        if (cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

QString ToQString(std::string_view bytes)
{
    if (IsValidUtf8(bytes))
        return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    return FromCp1252(bytes);
}

std::string ToStdString(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}
