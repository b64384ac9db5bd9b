// The tables that drive the chart preferences: every setting with its
// preference key, stored type, section block and factory default, and the
// byte layout of the preferences block in a book file.
#pragma once

#include "studies/ChartPrefsData.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>

namespace chartprefs {

// A block of settings that the numbered sections select. The overlay blocks
// carry the number of their own section.
enum class Block : std::uint8_t {
    kLook = 1,        // chart look (sections 0 and 1)
    kLegendFont = 2,  // the overlay legend font (sections 0, 1 and 4)
    kBollinger = 5,
    kMovingAverages = 6,
    kDonchian = 7,
    kPivots = 8,
    kParabolicSar = 9,
    kChannels = 10,
    kZigZag = 11,
    kAlligator = 12,
    kKeltner = 13,
    kRlgl = 14,
    kAdvantage = 15,
    kSessions = 16,   // trading sessions (sections 0, 1 and 16)
    kRibbon = 17,
    kCandlePatterns = 18,
    kVolumeByPrice = 19,
};

// Sections: 0 everything, 1 chart look + legend font + sessions, 4 legend font
// + every overlay block but the sessions, 5 to 19 the block of that number.
// Any other section selects nothing.
bool SectionCovers(int section, Block block);

// How a setting is held in memory and which typed section of the settings
// file keeps it (the enumerator's value is the store's type code, except
// kBoolLowByte, a one-byte flag kept in the 32-bit BOOLS section).
enum ValueType : std::uint8_t {
    kDouble = 0,
    kDoubleArray = 1,
    kFloatArray = 3,
    kInt = 4,
    kIntArray = 5,
    kBoolInt = 9,
    kLittleBool = 10,
    kLittleBoolArray = 11,
    kPen = 13,
    kFont = 15,
    kColor = 16,
    kColorArray = 17,
    kBoolLowByte = 100,
};

// The store's type code of a value type.
int StoreTypeCode(ValueType type);
// Bytes of one element of a value type in memory.
constexpr std::size_t ElementWidth(ValueType type)
{
    switch (type) {
    case kDouble: case kDoubleArray: return 8;
    case kFloatArray: case kInt: case kIntArray: case kBoolInt: case kColor: case kColorArray: return 4;
    case kLittleBool: case kLittleBoolArray: case kBoolLowByte: return 1;
    case kPen: return 16;
    case kFont: return 60;
    }
    return 0;
}

enum FieldFlags : unsigned {
    kShowFlag = 1,    // switches an overlay on; governed by keepShowFlags
    kPeriod = 2,      // a period: values below 1 are raised to 1 when read
    kBarSpacing = 4,  // bar spacing in pixels: kept within 1 to 70 when read
};

// A factory default: up to eight numbers (array elements in index order;
// a pen is style, width, colour; a font is height, weight).
struct DefaultValue {
    bool present = false;
    double values[8] = {};
};

constexpr DefaultValue NoDefault() { return {}; }
constexpr DefaultValue Values(std::initializer_list<double> list)
{
    DefaultValue d;
    d.present = true;
    std::size_t i = 0;
    for (double v : list) {
        if (i < 8) d.values[i++] = v;
    }
    return d;
}
constexpr DefaultValue PenDefault(UINT style, int width, COLORREF color)
{
    return Values({static_cast<double>(style), static_cast<double>(width), static_cast<double>(color)});
}
constexpr DefaultValue FontDefault(int height, int weight)
{
    return Values({static_cast<double>(height), static_cast<double>(weight)});
}

struct SettingField {
    const char* key;
    std::size_t offset;      // within ChartPrefsData
    std::size_t size;        // bytes of the whole field
    ValueType type;
    int count;               // elements (1 for a single value)
    Block block;
    unsigned flags;
    DefaultValue factory;
};

// Every keyed setting, in declaration order within each block.
std::span<const SettingField> SettingFields();
// The setting with this key, or null.
const SettingField* FindSettingField(const char* key);

// Writes the factory default of a field into the data; false when it has none.
bool ApplyFactoryDefault(ChartPrefsData& data, const SettingField& field);

// ---- The book block ------------------------------------------------------

constexpr int kBlockSize = 2007;
constexpr int kBookVersion = 38;

enum class BlockItem : std::uint8_t {
    kStartMarker, // "<Prefs>" and two zero bytes
    kEndMarker,   // "</Prefs>" and two zero bytes
    kRaw,         // the field's bytes as memory holds them (little-endian)
    kBool8,       // one byte per flag, 0 or 1
    kFont,        // a LOGFONT; its face name is ended inside its 32 bytes on reading
};

struct BlockEntry {
    int offset;          // where the entry starts in a block written at the current version
    int size;
    int since;           // read only from this book version on (0: always)
    BlockItem item;
    std::size_t field;   // offset within ChartPrefsData (unused for markers)
    std::size_t fieldSize;
};

// The entries in the order they are written.
std::span<const BlockEntry> BlockLayout();

// Offsets of entries that the old-version read rules hang on.
constexpr int kOffsetZigZagFirst = 1068;     // COLOR_OVERLAY_ZZ_ARROW
constexpr int kOffsetAfterZigZag = 1221;     // VAL_OVERLAY_ALL_PERIOD_JAWS
constexpr int kOffsetAdvantagePen2 = 1527;   // LOGPEN_OVERLAY_ADV_2
constexpr int kOffsetAdvantageArrow = 1551;  // BOOL_OVERLAY_ADV_SHOW_ARROW
constexpr int kOffsetMargins = 1995;         // FLT_CHART_MARGINS

} // namespace chartprefs
