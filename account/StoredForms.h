// The stored forms of the platform values an account section holds: dates,
// fonts and pens, field by field in little-endian order, and the check every
// count read from a book passes.
#pragma once

#include "platform/core/Archive.h"
#include "platform/core/OleDateTime.h"
#include "platform/core/WinTypes.h"

#include <cstdint>

namespace stored {

// 12 bytes: the date as a double, then its status.
void WriteDate(CArchive& ar, const COleDateTime& date);
COleDateTime ReadDate(CArchive& ar);
// 60 bytes in the Windows ANSI layout.
void WriteLogFont(CArchive& ar, const LOGFONT& font);
LOGFONT ReadLogFont(CArchive& ar);
// 16 bytes: style, width as a point, colour.
void WriteLogPen(CArchive& ar, const LOGPEN& pen);
LOGPEN ReadLogPen(CArchive& ar);

// Throws unless 0 <= count and count items of at least minBytes each fit
// in what is left of the archive.
void CheckCount(const CArchive& ar, std::int64_t count, std::size_t minBytes, const char* what);

} // namespace stored
