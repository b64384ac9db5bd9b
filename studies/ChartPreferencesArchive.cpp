// The preferences block of a book file: a fixed run of raw little-endian
// field images between "<Prefs>" and "</Prefs>", followed by the margins.
// The writer always writes the current layout (2,007 bytes); the reader skips
// the fields a book's version did not have yet and follows the old layouts
// where they differ.
#include "studies/ChartPreferences.h"

#include "platform/core/Archive.h"
#include "studies/ChartPrefsRanges.h"
#include "studies/ChartPrefsTables.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

using namespace chartprefs;

namespace {

constexpr char kStartMarker[9] = "<Prefs>";   // seven characters and two zero bytes
constexpr char kEndMarker[10] = "</Prefs>";   // eight characters and two zero bytes

// Versions at which the old read rules change.
constexpr int kZigZagLayoutVersion = 36;
constexpr int kZigZagBandsVersion = 15;
constexpr int kAdvantageFirstVersion = 16;
constexpr int kAdvantageSpareLastVersion = 34;
constexpr int kAdvantageSwapLastVersion = 22;
constexpr int kBorderVersion = 25;
constexpr int kMarginsVersion = 6;

char* Address(ChartPrefsData& data, std::size_t offset)
{
    return reinterpret_cast<char*>(&data) + offset;
}

const char* Address(const ChartPrefsData& data, std::size_t offset)
{
    return reinterpret_cast<const char*>(&data) + offset;
}

// ---- Writing ------------------------------------------------------------------

void PutEntry(std::uint8_t* out, const ChartPrefsData& data, const BlockEntry& entry)
{
    switch (entry.item) {
    case BlockItem::kStartMarker:
        std::memcpy(out, kStartMarker, sizeof kStartMarker);
        break;
    case BlockItem::kEndMarker:
        std::memcpy(out, kEndMarker, sizeof kEndMarker);
        break;
    case BlockItem::kBool8: {
        const bool* flags = reinterpret_cast<const bool*>(Address(data, entry.field));
        for (int i = 0; i < entry.size; ++i) out[i] = flags[i] ? 1 : 0;
        break;
    }
    case BlockItem::kRaw:
    case BlockItem::kFont:
        std::memcpy(out, Address(data, entry.field), static_cast<std::size_t>(entry.size));
        break;
    }
}

// ---- Reading ------------------------------------------------------------------

void ReadItem(CArchive& archive, ChartPrefsData& data, BlockItem item, std::size_t field, int size)
{
    switch (item) {
    case BlockItem::kStartMarker:
    case BlockItem::kEndMarker: {
        char scratch[sizeof kEndMarker];
        archive.Read(scratch, static_cast<std::size_t>(size)); // not compared
        break;
    }
    case BlockItem::kBool8: {
        std::uint8_t bytes[8];
        archive.Read(bytes, static_cast<std::size_t>(size));
        bool* flags = reinterpret_cast<bool*>(Address(data, field));
        for (int i = 0; i < size; ++i) flags[i] = bytes[i] != 0;
        break;
    }
    case BlockItem::kRaw:
        archive.Read(Address(data, field), static_cast<std::size_t>(size));
        break;
    case BlockItem::kFont: {
        LOGFONT font;
        archive.Read(&font, sizeof font);
        font.lfFaceName[LF_FACESIZE - 1] = '\0'; // a face name always ends inside its field
        std::memcpy(Address(data, field), &font, sizeof font);
        break;
    }
    }
}

void ReadEntry(CArchive& archive, ChartPrefsData& data, const BlockEntry& entry)
{
    ReadItem(archive, data, entry.item, entry.field, entry.size);
}

#define READ_FIELD(name, item) \
    ReadItem(archive, data, item, offsetof(ChartPrefsData, name), static_cast<int>(sizeof(ChartPrefsData::name)))

// Before the zig-zag gained its arrows, texts and extra lines, its block was
// the retracement flag, the change, the pen and (later) the two bands.
void ReadOldZigZag(CArchive& archive, ChartPrefsData& data, int version)
{
    READ_FIELD(BOOL_OVERLAY_SHOW_ZZ_RETRACE, BlockItem::kBool8);
    READ_FIELD(VAL_OVERLAY_ZZ_CHANGE, BlockItem::kRaw);
    READ_FIELD(LOGPEN_OVERLAY_ZZ, BlockItem::kRaw);
    if (version >= kZigZagBandsVersion) {
        READ_FIELD(VAL_OVERLAY_ZZ_UPPER, BlockItem::kRaw);
        READ_FIELD(VAL_OVERLAY_ZZ_LOWER, BlockItem::kRaw);
    }
}

#undef READ_FIELD

void DiscardBytes(CArchive& archive, std::size_t count)
{
    std::uint8_t scratch[16];
    archive.Read(scratch, count);
}

// What happens right after an entry in an old book.
void AfterEntry(CArchive& archive, ChartPrefsData& data, const BlockEntry& entry, int version)
{
    if (entry.offset == kOffsetAdvantagePen2 && version >= kAdvantageFirstVersion &&
        version <= kAdvantageSpareLastVersion) {
        DiscardBytes(archive, 16);
    }
    if (entry.offset == kOffsetAdvantageArrow && version >= kAdvantageFirstVersion &&
        version <= kAdvantageSwapLastVersion) {
        std::swap(data.BOOL_OVERLAY_ADV_PERIOD, data.BOOL_OVERLAY_ADV_PERIOD2);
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

void ReadEntries(CArchive& archive, ChartPrefsData& data, int version)
{
    const std::span<const BlockEntry> layout = BlockLayout();
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const BlockEntry& entry = layout[i];
        if (entry.offset == kOffsetZigZagFirst && version < kZigZagLayoutVersion) {
            ReadOldZigZag(archive, data, version);
            while (i + 1 < layout.size() && layout[i + 1].offset < kOffsetAfterZigZag) ++i;
            continue;
        }
        if (version < entry.since) continue;
        ReadEntry(archive, data, entry);
        AfterEntry(archive, data, entry, version);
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
    std::array<std::uint8_t, kBlockSize> block{};
    for (const BlockEntry& entry : BlockLayout()) PutEntry(block.data() + entry.offset, *this, entry);
    archive.Write(block.data(), block.size());
}

bool ChartPreferences::ReadBlock(CArchive& archive, int version)
{
    ChartPrefsData data = *this; // fields a version lacks keep their values
    try {
        ReadEntries(archive, data, version);
    } catch (const CArchiveException&) {
        return false;
    }
    ApplyReadRules(data, version);
    BringIntoRange(data, 0);
    static_cast<ChartPrefsData&>(*this) = data;
    return true;
}
