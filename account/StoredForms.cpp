/*
 * Writes dates, fonts and pens to an archive field by field and reads them back, so each writer
 * and its reader must keep the same order and widths. Numbers are cast to fixed-width types, which
 * keeps the stored size independent of the platform's own. ReadDate and ReadLogFont mend values
 * that would be unusable, while CheckCount throws.
 */
#include "account/StoredForms.h"

#include <cmath>
#include <string>

namespace stored {

void WriteDate(CArchive& ar, const COleDateTime& date)
{
    ar << date.m_dt << static_cast<std::int32_t>(date.GetStatus());
}

COleDateTime ReadDate(CArchive& ar)
{
    double value = 0.0;
    std::int32_t status = 0;
    ar >> value >> status;
    COleDateTime date;
    date.m_dt = value;
    // Brings an unknown number to a named status before the cast to the enum.
    if (status < COleDateTime::valid || status > COleDateTime::null)
        status = COleDateTime::invalid;
    // The range test below concerns only dates claiming to be valid. NaN compares false with both
    // bounds, hence the isfinite test; the added 1.0 admits times during the last day.
    date.SetStatus(static_cast<COleDateTime::DateTimeStatus>(status));
    // A value outside the calendar cannot be a valid date.
    if (date.GetStatus() == COleDateTime::valid &&
        (!std::isfinite(value) || value < COleDateTime::kMinDate || value > COleDateTime::kMaxDate + 1.0))
        date.SetStatus(COleDateTime::invalid);
    return date;
}

void WriteLogFont(CArchive& ar, const LOGFONT& f)
{
    ar << static_cast<std::int32_t>(f.lfHeight) << static_cast<std::int32_t>(f.lfWidth)
       << static_cast<std::int32_t>(f.lfEscapement) << static_cast<std::int32_t>(f.lfOrientation)
       << static_cast<std::int32_t>(f.lfWeight);
    // ReadLogFont takes these by index, so the order here is part of the stored form.
    const BYTE bytes[8] = {f.lfItalic,      f.lfUnderline,     f.lfStrikeOut, f.lfCharSet,
                           f.lfOutPrecision, f.lfClipPrecision, f.lfQuality,   f.lfPitchAndFamily};
    ar.Write(bytes, sizeof bytes);
    ar.WriteFixedText(f.lfFaceName, LF_FACESIZE); // one byte per character, as every text
}

LOGFONT ReadLogFont(CArchive& ar)
{
    LOGFONT f{};
    std::int32_t longs[5] = {};
    for (std::int32_t& value : longs)
        ar >> value;
    f.lfHeight = longs[0];
    f.lfWidth = longs[1];
    f.lfEscapement = longs[2];
    f.lfOrientation = longs[3];
    f.lfWeight = longs[4];
    BYTE bytes[8] = {};
    ar.Read(bytes, sizeof bytes);
    f.lfItalic = bytes[0];
    f.lfUnderline = bytes[1];
    f.lfStrikeOut = bytes[2];
    f.lfCharSet = bytes[3];
    f.lfOutPrecision = bytes[4];
    f.lfClipPrecision = bytes[5];
    f.lfQuality = bytes[6];
    f.lfPitchAndFamily = bytes[7];
    ar.Read(f.lfFaceName, LF_FACESIZE);
    // A stored name may fill all the characters, so the last is forced to end the text.
    f.lfFaceName[LF_FACESIZE - 1] = '\0';
    return f;
}

void WriteLogPen(CArchive& ar, const LOGPEN& pen)
{
    ar << static_cast<std::uint32_t>(pen.lopnStyle) << static_cast<std::int32_t>(pen.lopnWidth.x)
       << static_cast<std::int32_t>(pen.lopnWidth.y) << static_cast<std::uint32_t>(pen.lopnColor);
}

LOGPEN ReadLogPen(CArchive& ar)
{
    std::uint32_t style = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t color = 0;
    ar >> style >> x >> y >> color;
    LOGPEN pen{};
    pen.lopnStyle = style;
    pen.lopnWidth = POINT{x, y};
    pen.lopnColor = color;
    return pen;
}

// Dividing the bytes left avoids an overflowing product: with 100 left and 12 per item, 8 passes
// and 9 throws. A minBytes of 0 checks the sign only.
void CheckCount(const CArchive& ar, std::int64_t count, std::size_t minBytes, const char* what)
{
    if (count < 0 || (minBytes > 0 && static_cast<std::uint64_t>(count) > ar.BytesLeft() / minBytes))
        throw CArchiveException(CArchiveException::badLength,
                                std::string("the account section holds a bad count of ") + what);
}

} // namespace stored
