// The preferences block of a book file: the book rows of the chart
// preferences in their order, raw little-endian images between "<Prefs>" and
// "</Prefs>", followed by the margins. Both sides follow the layout of the
// book's version: the rows that version had, and the old zig-zag form before
// version 36. The writer lays out every version from 23 on (2,008 bytes at
// the current one) and refuses older ones, whose Roduzoviv Avedo period flags
// were stored in an order that reads back exchanged.
#include "studies/ChartPreferences.h"

#include "platform/core/Archive.h"
#include "foundation/SettingRows.h"
#include "studies/ChartPrefsRanges.h"
#include "studies/ChartPrefsTables.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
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
// The oldest layout the writer can give: a block of an older version reads
// back with the Roduzoviv Avedo period flags exchanged.
constexpr int kOldestStoredVersion = kAdvantageSwapLastVersion + 1;

const SettingField& RowOf(const char* key)
{
    const SettingField* row = FindSettingField(key);
    if (!row) throw std::logic_error(std::string("no chart preference ") + key);
    return *row;
}

// Before the zig-zag gained its arrows, texts and extra lines, its block was
// the retracement flag, the change, the pen and (later) the two bands.
constexpr const char* kOldZigZagKeys[] = {"BOOL_OVERLAY_SHOW_ZZ_RETRACE", "VAL_OVERLAY_ZZ_CHANGE", "LOGPEN_OVERLAY_ZZ",
                                          "VAL_OVERLAY_ZZ_UPPER", "VAL_OVERLAY_ZZ_LOWER"};
constexpr std::size_t kOldZigZagKeysBeforeBands = 3;

std::span<const char* const> OldZigZagKeys(int version)
{
    const std::span<const char* const> keys(kOldZigZagKeys);
    return version >= kZigZagBandsVersion ? keys : keys.first(kOldZigZagKeysBeforeBands);
}

void ReadOldZigZag(CArchive& archive, ChartPrefsData& data, int version)
{
    for (const char* key : OldZigZagKeys(version))
        settings::ReadBookRow(archive, &data, RowOf(key));
}

void WriteOldZigZag(CArchive& archive, const ChartPrefsData& data, int version)
{
    for (const char* key : OldZigZagKeys(version))
        settings::WriteBookRow(archive, &data, RowOf(key));
}

// Whether a row of the current layout belongs to the zig-zag rows that
// replaced its old form in version 36.
bool IsInNewZigZag(const SettingField& row)
{
    // From its arrow colour up to the Alligator's first period.
    static const int zigZagFirst = RowOf("COLOR_OVERLAY_ZZ_ARROW").bookOffset;
    static const int afterZigZag = RowOf("VAL_OVERLAY_ALL_PERIOD_JAWS").bookOffset;
    return row.bookOffset >= zigZagFirst && row.bookOffset < afterZigZag;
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

// Walks the rows a block of the version holds, in their order: before the
// zig-zag's new layout, its old block once in place of its new rows.
template <typename OldZigZag, typename Row>
void ForEachRowOfVersion(int version, OldZigZag oldZigZag, Row row)
{
    bool oldZigZagDone = false;
    for (const SettingField* field : BookRows()) {
        if (version < kZigZagLayoutVersion && IsInNewZigZag(*field)) {
            if (!oldZigZagDone) oldZigZag();
            oldZigZagDone = true;
            continue;
        }
        if (field->InBookOfVersion(static_cast<unsigned>(version))) row(*field);
    }
}

void ReadRows(CArchive& archive, ChartPrefsData& data, int version)
{
    static const SettingField* const advantageArrow = &RowOf("BOOL_OVERLAY_ADV_SHOW_ARROW");
    ForEachRowOfVersion(
        version, [&] { ReadOldZigZag(archive, data, version); },
        [&](const SettingField& row) {
            settings::ReadBookRow(archive, &data, row);
            if (&row == advantageArrow && version >= kAdvantageFirstVersion && version <= kAdvantageSwapLastVersion)
                std::swap(data.BOOL_OVERLAY_ADV_PERIOD, data.BOOL_OVERLAY_ADV_PERIOD2);
        });
}

void WriteRows(CArchive& archive, const ChartPrefsData& data, int version)
{
    ForEachRowOfVersion(
        version, [&] { WriteOldZigZag(archive, data, version); },
        [&](const SettingField& row) { settings::WriteBookRow(archive, &data, row); });
}

void ApplyReadRules(ChartPrefsData& data, int version)
{
    if (version < kBorderVersion) data.BOOL_CHART_SHOW_BOARDER = false;
    data.legendAtTop = true;
    if (version >= kMarginsVersion) MirrorOverlappingMargins(data.FLT_CHART_MARGINS);
}

} // namespace

bool ChartPreferences::CanStoreAtVersion(int version)
{
    return version >= kOldestStoredVersion && version <= kBookVersion;
}

// A version the writer cannot lay out stores nothing and reports false.
bool ChartPreferences::Serialize(CArchive& archive, int version)
{
    if (archive.IsStoring()) {
        if (!CanStoreAtVersion(version)) return false;
        WriteBlock(archive, version);
        return true;
    }
    return ReadBlock(archive, version);
}

void ChartPreferences::WriteBlock(CArchive& archive, int version) const
{
    WriteRows(archive, *this, version);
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
