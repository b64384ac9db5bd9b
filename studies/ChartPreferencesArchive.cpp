// The preferences block of a book file: the book rows of the chart
// preferences in their order, raw little-endian images between "<Prefs>" and
// "</Prefs>", followed by the margins. The writer always writes the current
// layout (2,007 bytes); the reader skips the rows a book's version did not
// have and follows the old layouts where they differ.
#include "studies/ChartPreferences.h"

#include "platform/core/Archive.h"
#include "foundation/SettingRows.h"
#include "studies/ChartPrefsRanges.h"
#include "studies/ChartPrefsTables.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

using namespace chartprefs;

namespace {

// Versions at which the old read rules change.
constexpr int kZigZagLayoutVersion = 36;
constexpr int kZigZagBandsVersion = 15;
constexpr int kAdvantageFirstVersion = 16;
constexpr int kAdvantageSwapLastVersion = 22;
constexpr int kBorderVersion = 25;
constexpr int kMarginsVersion = 6;

const SettingField& RowOf(const char* key)
{
    const SettingField* row = FindSettingField(key);
    if (!row) throw std::logic_error(std::string("no chart preference ") + key);
    return *row;
}

// Before the zig-zag gained its arrows, texts and extra lines, its block was
// the retracement flag, the change, the pen and (later) the two bands.
void ReadOldZigZag(CArchive& archive, ChartPrefsData& data, int version)
{
    settings::ReadBookRow(archive, &data, RowOf("BOOL_OVERLAY_SHOW_ZZ_RETRACE"));
    settings::ReadBookRow(archive, &data, RowOf("VAL_OVERLAY_ZZ_CHANGE"));
    settings::ReadBookRow(archive, &data, RowOf("LOGPEN_OVERLAY_ZZ"));
    if (version >= kZigZagBandsVersion) {
        settings::ReadBookRow(archive, &data, RowOf("VAL_OVERLAY_ZZ_UPPER"));
        settings::ReadBookRow(archive, &data, RowOf("VAL_OVERLAY_ZZ_LOWER"));
    }
}

// Margin 0 and 1 of an old book that overlap are mirrored.
void MirrorOverlappingMargins(float margins[3])
{
    if (margins[0] > 100.0f - margins[1]) {
        const float oldTop = margins[0];
        const float oldBottom = margins[1];
        margins[0] = 100.0f - oldBottom;
        margins[1] = 100.0f - oldTop;
    }
}

void ReadRows(CArchive& archive, ChartPrefsData& data, int version)
{
    // The zig-zag's rows of the current layout: from its arrow colour up to
    // the Alligator's first period.
    static const int zigZagFirst = RowOf("COLOR_OVERLAY_ZZ_ARROW").bookOffset;
    static const int afterZigZag = RowOf("VAL_OVERLAY_ALL_PERIOD_JAWS").bookOffset;
    static const SettingField* const advantageArrow = &RowOf("BOOL_OVERLAY_ADV_SHOW_ARROW");
    bool oldZigZagRead = false;
    for (const SettingField* row : BookRows()) {
        if (version < kZigZagLayoutVersion && row->bookOffset >= zigZagFirst && row->bookOffset < afterZigZag) {
            if (!oldZigZagRead) ReadOldZigZag(archive, data, version);
            oldZigZagRead = true;
            continue;
        }
        if (!row->InBookOfVersion(static_cast<unsigned>(version))) continue;
        settings::ReadBookRow(archive, &data, *row);
        if (row == advantageArrow && version >= kAdvantageFirstVersion && version <= kAdvantageSwapLastVersion)
            std::swap(data.BOOL_OVERLAY_ADV_PERIOD, data.BOOL_OVERLAY_ADV_PERIOD2);
    }
}

void ApplyReadRules(ChartPrefsData& data, int version)
{
    if (version < kBorderVersion) data.BOOL_CHART_SHOW_BOARDER = false;
    data.legendAtTop = true;
    if (version >= kMarginsVersion) MirrorOverlappingMargins(data.FLT_CHART_MARGINS);
}

} // namespace

bool ChartPreferences::Serialize(CArchive& archive, int version)
{
    if (archive.IsStoring()) {
        WriteBlock(archive);
        return true;
    }
    return ReadBlock(archive, version);
}

void ChartPreferences::WriteBlock(CArchive& archive) const
{
    for (const SettingField* row : BookRows()) {
        if (row->InBookOfVersion(kBookVersion)) settings::WriteBookRow(archive, static_cast<const ChartPrefsData*>(this), *row);
    }
}

bool ChartPreferences::ReadBlock(CArchive& archive, int version)
{
    ChartPrefsData data = *this; // fields a version lacks keep their values
    try {
        ReadRows(archive, data, version);
    } catch (const CArchiveException&) {
        return false;
    }
    ApplyReadRules(data, version);
    BringIntoRange(data, 0);
    static_cast<ChartPrefsData&>(*this) = data;
    return true;
}
