// The book form of an indicator instance: the study kind as an int32, then
// the raw little-endian fields of that kind's block, as each book version
// holds them.
#include <cstring>

#include "platform/core/Archive.h"
#include "studies/IndSettings.h"
#include "studies/IndSettingsTable.h"

namespace {

// Books up to this version carry no ADX period and one spare byte after the
// DMI pens.
constexpr unsigned kLastVersionWithoutAdxPeriod = 2;

void WritePen(CArchive& ar, const LOGPEN& pen)
{
    ar << static_cast<std::uint32_t>(pen.lopnStyle) << static_cast<std::int32_t>(pen.lopnWidth.x)
       << static_cast<std::int32_t>(pen.lopnWidth.y) << static_cast<std::uint32_t>(pen.lopnColor);
}

void ReadPen(CArchive& ar, LOGPEN& pen)
{
    std::uint32_t style = 0, color = 0;
    std::int32_t x = 0, y = 0;
    ar >> style >> x >> y >> color;
    pen.lopnStyle = style;
    pen.lopnWidth.x = x;
    pen.lopnWidth.y = y;
    pen.lopnColor = color;
}

template <typename T>
void WriteArray(CArchive& ar, const T* values)
{
    for (int i = 0; i < 4; ++i)
        ar << values[i];
}

template <typename T>
void ReadArray(CArchive& ar, T* values)
{
    for (int i = 0; i < 4; ++i)
        ar >> values[i];
}

void WriteField(CArchive& ar, const IndSettingsFields& s, const IndField& f)
{
    const void* p = IndFieldAddress(s, f);
    switch (f.type) {
    case IndFieldType::Int: ar << *static_cast<const std::int32_t*>(p); break;
    case IndFieldType::Bool: ar << *static_cast<const bool*>(p); break;
    case IndFieldType::Bool4: WriteArray(ar, static_cast<const bool*>(p)); break;
    case IndFieldType::Pen: WritePen(ar, *static_cast<const LOGPEN*>(p)); break;
    case IndFieldType::Pen4:
        for (int i = 0; i < 4; ++i)
            WritePen(ar, static_cast<const LOGPEN*>(p)[i]);
        break;
    case IndFieldType::Color: ar << *static_cast<const COLORREF*>(p); break;
    case IndFieldType::Double4: WriteArray(ar, static_cast<const double*>(p)); break;
    case IndFieldType::Int4: WriteArray(ar, static_cast<const std::int32_t*>(p)); break;
    case IndFieldType::LegacyByte: ar << std::uint8_t{0}; break;
    }
}

void ReadField(CArchive& ar, IndSettingsFields& s, const IndField& f)
{
    void* p = IndFieldAddress(s, f);
    switch (f.type) {
    case IndFieldType::Int: ar >> *static_cast<std::int32_t*>(p); break;
    case IndFieldType::Bool: ar >> *static_cast<bool*>(p); break;
    case IndFieldType::Bool4: ReadArray(ar, static_cast<bool*>(p)); break;
    case IndFieldType::Pen: ReadPen(ar, *static_cast<LOGPEN*>(p)); break;
    case IndFieldType::Pen4:
        for (int i = 0; i < 4; ++i)
            ReadPen(ar, static_cast<LOGPEN*>(p)[i]);
        break;
    case IndFieldType::Color: ar >> *static_cast<COLORREF*>(p); break;
    case IndFieldType::Double4: ReadArray(ar, static_cast<double*>(p)); break;
    case IndFieldType::Int4: ReadArray(ar, static_cast<std::int32_t*>(p)); break;
    case IndFieldType::LegacyByte: {
        std::uint8_t dropped = 0;
        ar >> dropped;
        break;
    }
    }
}

// Old books fill what they lack from what they hold.
void CompleteOldBlock(IndSettingsFields& s, int kind, unsigned version)
{
    if (kind == STUDY_DMI && version <= kLastVersionWithoutAdxPeriod)
        s.VAL_INDICATOR_PERIOD_DMIADX = s.VAL_INDICATOR_PERIOD_DMI;
}

} // namespace

bool CP_IndSettings::Serialize(CArchive& ar, unsigned char version)
{
    try {
        if (ar.IsStoring()) {
            if (!IsValidStudyKind(m_studyId))
                return false;
            ar << m_studyId;
            for (const IndField& f : GetIndFields(m_studyId)) {
                if (f.InBlockOfVersion(version))
                    WriteField(ar, m_settings, f);
            }
            return true;
        }

        std::int32_t kind = -1;
        ar >> kind;
        if (!IsValidStudyKind(kind) || ar.BytesLeft() < IndBlockBytes(kind, version))
            return false;
        IndSettingsFields loaded = m_settings;
        for (const IndField& f : GetIndFields(kind)) {
            if (f.InBlockOfVersion(version))
                ReadField(ar, loaded, f);
        }
        CompleteOldBlock(loaded, kind, version);
        ClampIndSettings(loaded, kind);
        m_studyId = kind;
        m_settings = loaded;
        return true;
    } catch (const CArchiveException&) {
        return false;
    }
}
