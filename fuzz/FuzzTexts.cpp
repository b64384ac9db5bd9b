// Short texts from files and typed input: dates, font and pen texts. Dates
// read lie in the calendar; font and pen texts written from what was read read
// back to the same font and pen.
#include "foundation/TextForms.h"
#include "fuzz/FuzzSupport.h"
#include "platform/core/OleDateTime.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

void CheckDate(const std::string& text)
{
    COleDateTime t;
    if (!t.ParseDateTime(text))
        return;
    QRN_FUZZ_ASSERT(t.GetStatus() == COleDateTime::valid && COleDateTime::InRange(t.m_dt));
    QRN_FUZZ_ASSERT(!t.Format("%Y-%m-%d %H:%M:%S").empty());
}

// The fields the font text carries, the face up to its first NUL.
bool SameFontText(const LOGFONT& a, const LOGFONT& b)
{
    return std::strncmp(a.lfFaceName, b.lfFaceName, LF_FACESIZE) == 0 && a.lfHeight == b.lfHeight &&
           a.lfWeight == b.lfWeight && a.lfItalic == b.lfItalic && a.lfUnderline == b.lfUnderline &&
           a.lfStrikeOut == b.lfStrikeOut && a.lfCharSet == b.lfCharSet;
}

void CheckFont(const std::string& text)
{
    const LOGFONT font = ParseFontText(text);
    const LOGFONT back = ParseFontText(FormatFontText(font));
    QRN_FUZZ_ASSERT(SameFontText(font, back));
}

void CheckPen(const std::string& text)
{
    const LOGPEN pen = ParsePenText(text);
    const LOGPEN back = ParsePenText(FormatPenText(pen));
    QRN_FUZZ_ASSERT(back.lopnColor == pen.lopnColor && back.lopnStyle == pen.lopnStyle &&
                    back.lopnWidth.x == pen.lopnWidth.x);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    CheckDate(text);
    CheckFont(text);
    CheckPen(text);
    return 0;
}
