// The table that drives the chart preferences: one row per field with its
// preference key, stored type, section block, factory default, range and its
// place in the preferences block of a book file.
#pragma once

#include "foundation/SettingRow.h"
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
// file keeps it: the names the chart preferences use for the row types.
using ValueType = settings::FieldType;
inline constexpr ValueType kDouble = ValueType::Double;
inline constexpr ValueType kDoubleArray = ValueType::DoubleArray;
inline constexpr ValueType kFloatArray = ValueType::FloatArray;
inline constexpr ValueType kInt = ValueType::Int;
inline constexpr ValueType kIntArray = ValueType::IntArray;
inline constexpr ValueType kBoolInt = ValueType::BoolInt;
inline constexpr ValueType kLittleBool = ValueType::Bool;
inline constexpr ValueType kLittleBoolArray = ValueType::BoolArray;
inline constexpr ValueType kPen = ValueType::Pen;
inline constexpr ValueType kFont = ValueType::Font;
inline constexpr ValueType kColor = ValueType::Color;
inline constexpr ValueType kColorArray = ValueType::ColorArray;
inline constexpr ValueType kBoolLowByte = ValueType::BoolLowByte; // a one-byte flag kept in the 32-bit BOOLS section

using settings::ElementWidth;
using settings::StoreTypeCode;

enum FieldFlags : unsigned {
    kShowFlag = settings::kShowFlagRow,     // switches an overlay on; governed by keepShowFlags
    kPeriod = settings::kPeriodRow,         // a period: kept within 1 to kMaxPeriod
    kBarSpacing = settings::kBarSpacingRow, // bar spacing in pixels: kept within 1 to 70 when read
    kShift = settings::kShiftRow,           // a shift in bars either way: -kMaxPeriod to kMaxPeriod
    // The kinds below only choose a row's range; the row keeps none of them.
    kWhole = 0x100,       // a whole number of at least 1 (hundredths, a count the page holds to 1): 1 to kMaxPeriod
    kCount = 0x200,       // a count of bars or lines, or a length in price steps: 0 to kMaxPeriod
    kPercent = 0x400,     // a whole percentage: 0 to 100
};

using settings::DefaultValue;
using settings::FontDefault;
using settings::NoDefault;
using settings::Values;
// The chart's pens are one pixel high in their width.
constexpr DefaultValue PenDefault(UINT style, int width, COLORREF color)
{
    return settings::PenDefault(style, width, 0, color);
}

// A row of the chart preferences; its group is the Block it belongs to.
using SettingField = settings::SettingRow;
inline Block BlockOf(const SettingField& field) { return static_cast<Block>(field.group); }

// Every row: the keyed settings, the fields only the book keeps, the book's
// markers and its second images.
std::span<const SettingField> SettingRows();
// The keyed settings alone, in declaration order within each block.
std::span<const SettingField> SettingFields();
// The setting with this key, or null.
const SettingField* FindSettingField(const char* key);
// The rows a book carries, in the order it holds them.
std::span<const SettingField* const> BookRows();

// Writes the factory default of a field into the data; false when it has none.
bool ApplyFactoryDefault(ChartPrefsData& data, const SettingField& field);

// ---- The book block ------------------------------------------------------

// Books from version 40 on end the block with the Keltner overlay's show
// flag (one byte after the margins); older books lack it.
constexpr int kBlockSize = 2008;
// The version of the book files this system writes (the book file's frame
// takes it from here).
constexpr int kBookVersion = 40;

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

// The entries in the order they are written, as the rows lay them out at the
// current version (the rows the book names element by element give one entry
// per element).
std::span<const BlockEntry> BlockLayout();

} // namespace chartprefs
