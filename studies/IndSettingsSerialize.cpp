// The book form of an indicator instance: the study kind as an int32, then
// the book rows of that kind, as each book version holds them.
#include <cstring>

#include "foundation/SettingRows.h"
#include "platform/core/Archive.h"
#include "studies/IndSettings.h"
#include "studies/IndSettingsTable.h"

namespace {

// Books up to this version carry no ADX period and one spare byte after the
// DMI pens.
constexpr unsigned kLastVersionWithoutAdxPeriod = 2;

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
                if (f.InBookOfVersion(version))
                    settings::WriteBookRow(ar, &m_settings, f);
            }
            return true;
        }

        std::int32_t kind = -1;
        ar >> kind;
        if (!IsValidStudyKind(kind) || ar.BytesLeft() < IndBlockBytes(kind, version))
            return false;
        IndSettingsFields loaded = m_settings;
        for (const IndField& f : GetIndFields(kind)) {
            if (f.InBookOfVersion(version))
                settings::ReadBookRow(ar, &loaded, f);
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
