// One row per setting: its preference key, how it is held and stored, its
// factory value, the range a value read from outside is held to, and the book
// versions that carry it. The indicator settings, the chart preferences and
// the drawing-tool styles are each one table of these rows; loading, saving,
// defaults, clamping and the book image all walk the rows (SettingRows.h).
#pragma once

#include "platform/core/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <type_traits>

namespace settings {

// How a setting is held in memory. The enumerator's value is the preference
// store's type code, except for the kinds past 99.
enum class FieldType : std::uint8_t {
    Double = 0,
    DoubleArray = 1,
    FloatArray = 3,
    Int = 4,
    IntArray = 5,
    BoolInt = 9,       // a 32-bit 0/1 kept in the BOOLS section
    Bool = 10,         // a one-byte bool
    BoolArray = 11,
    Pen = 13,
    PenArray = 14,
    Font = 15,
    Color = 16,
    ColorArray = 17,
    BoolLowByte = 100, // a one-byte bool kept in the 32-bit BOOLS section
    Spare = 101,       // bytes an old book carries and nothing keeps
    Marker = 102,      // a fixed text of the book (the key holds it)
};

// The C++ type of one element of the member a row describes, taken from the
// member's declaration so that a row's type can be checked against it.
enum class Storage : std::uint8_t { None, Int32, Uint32, Double, Float, Bool, Pen, Font };

template <typename T>
constexpr Storage StorageOf()
{
    using E = std::remove_cv_t<std::remove_all_extents_t<T>>;
    if constexpr (std::is_same_v<E, bool>) return Storage::Bool;
    else if constexpr (std::is_same_v<E, double>) return Storage::Double;
    else if constexpr (std::is_same_v<E, float>) return Storage::Float;
    else if constexpr (std::is_same_v<E, LOGPEN>) return Storage::Pen;
    else if constexpr (std::is_same_v<E, LOGFONT>) return Storage::Font;
    else if constexpr (std::is_integral_v<E> && sizeof(E) == 4 && std::is_signed_v<E>) return Storage::Int32;
    else if constexpr (std::is_integral_v<E> && sizeof(E) == 4) return Storage::Uint32;
    else return Storage::None;
}

// Elements of the member (1 for a scalar).
template <typename T>
constexpr std::uint8_t ElementsOf()
{
    return std::is_array_v<T> ? static_cast<std::uint8_t>(std::extent_v<T>) : 1;
}

// Bytes of one element of a type in memory and in the book.
constexpr std::size_t ElementWidth(FieldType type)
{
    switch (type) {
    case FieldType::Double: case FieldType::DoubleArray: return 8;
    case FieldType::FloatArray: case FieldType::Int: case FieldType::IntArray: case FieldType::BoolInt:
    case FieldType::Color: case FieldType::ColorArray: return 4;
    case FieldType::Bool: case FieldType::BoolArray: case FieldType::BoolLowByte: case FieldType::Spare:
    case FieldType::Marker: return 1;
    case FieldType::Pen: case FieldType::PenArray: return 16;
    case FieldType::Font: return 60;
    }
    return 0;
}

constexpr bool IsArrayType(FieldType type)
{
    return type == FieldType::DoubleArray || type == FieldType::FloatArray || type == FieldType::IntArray ||
           type == FieldType::BoolArray || type == FieldType::PenArray || type == FieldType::ColorArray;
}

constexpr bool IsBoolType(FieldType type)
{
    return type == FieldType::Bool || type == FieldType::BoolArray || type == FieldType::BoolLowByte;
}

// Whether a member of this element type can hold a row of this type.
constexpr bool StorageHolds(Storage storage, FieldType type)
{
    switch (type) {
    case FieldType::Double: case FieldType::DoubleArray: return storage == Storage::Double;
    case FieldType::FloatArray: return storage == Storage::Float;
    case FieldType::Int: case FieldType::IntArray: case FieldType::BoolInt:
        return storage == Storage::Int32 || storage == Storage::Uint32;
    case FieldType::Color: case FieldType::ColorArray: return storage == Storage::Uint32;
    case FieldType::Bool: case FieldType::BoolArray: case FieldType::BoolLowByte: return storage == Storage::Bool;
    case FieldType::Pen: case FieldType::PenArray: return storage == Storage::Pen;
    case FieldType::Font: return storage == Storage::Font;
    case FieldType::Spare: case FieldType::Marker: return storage == Storage::None;
    }
    return false;
}

// The preference store's type code of a type; -1 for the book-only kinds.
constexpr int StoreTypeCode(FieldType type)
{
    if (type == FieldType::BoolLowByte) return 9;
    if (type == FieldType::Spare || type == FieldType::Marker) return -1;
    return static_cast<int>(type);
}

// What a row is, beyond its type.
enum RowFlags : std::uint8_t {
    kInBook = 0x01,           // the book carries it
    kPeriodRow = 0x02,        // a period
    kShiftRow = 0x04,         // a shift in bars
    kBarSpacingRow = 0x08,    // a bar spacing in pixels
    kShowFlagRow = 0x10,      // switches an overlay on
    kFiniteOrDefault = 0x20,  // a value that is not finite takes the factory value (0 without one)
    kBookCopy = 0x40,         // a second image in the book of a field another row declares
    kBookByElement = 0x80,    // the book's layout names each element as its own item
};

// The longest period (and the greatest count of bars) any setting may hold:
// every calculator serves it on any chart, and the pages refuse more.
constexpr std::int32_t kMaxPeriod = 100000;

// The range a value read from outside (a book, the settings file) is held to.
struct Range {
    bool holds = false;
    double low = 0.0;
    double high = 0.0;
};
constexpr Range NoRange() { return {}; }
constexpr Range Between(double low, double high) { return {true, low, high}; }
constexpr Range AtLeast(double low) { return {true, low, static_cast<double>(std::numeric_limits<std::int32_t>::max())}; }

// A factory value: up to sixteen numbers, array elements in index order. A
// pen is style, width x, width y, colour (an array of pens given one pen
// repeats it); a font is height and weight (face "Arial").
struct DefaultValue {
    bool present = false;
    std::uint8_t given = 0; // numbers given
    double values[16] = {};
};
constexpr DefaultValue NoDefault() { return {}; }
constexpr DefaultValue Values(std::initializer_list<double> list)
{
    DefaultValue d;
    d.present = true;
    std::size_t i = 0;
    for (double v : list) {
        if (i < 16) d.values[i++] = v;
    }
    d.given = static_cast<std::uint8_t>(i);
    return d;
}
constexpr DefaultValue PenDefault(UINT style, int widthX, int widthY, COLORREF color)
{
    return Values({static_cast<double>(style), static_cast<double>(widthX), static_cast<double>(widthY),
                   static_cast<double>(color)});
}
constexpr DefaultValue FontDefault(int height, int weight)
{
    return Values({static_cast<double>(height), static_cast<double>(weight)});
}

// Book versions: a row is carried by books from `since` to `until`.
constexpr std::uint8_t kFirstVersion = 0;
constexpr std::uint8_t kLastVersion = 255;

struct SettingRow {
    const char* key;          // preference key; "" for what only the book holds
    FieldType type;
    Storage storage;          // element type of the member, from its declaration
    std::uint8_t count;       // elements (1 for a scalar)
    std::uint8_t group;       // the table's own grouping (the chart's section blocks)
    std::uint8_t flags;       // RowFlags
    std::uint8_t since;       // first book version that carries it
    std::uint8_t until;       // last book version that carries it
    std::int32_t bookOffset;  // where the book's block holds it at the current version (-1: by row order)
    std::uint32_t offset;     // within the settings structure
    std::uint32_t size;       // bytes of the whole member
    Range range;
    DefaultValue factory;

    constexpr bool HasKey() const { return key[0] != '\0' && type != FieldType::Marker; }
    constexpr bool IsSetting() const { return HasKey() && !(flags & kBookCopy); }
    constexpr bool InBook() const { return (flags & kInBook) != 0; }
    constexpr bool InBookOfVersion(unsigned version) const { return InBook() && version >= since && version <= until; }
};

} // namespace settings

// What a row takes from the declaration of its member: key (the member's
// name), element type, element count, offset and size.
namespace settings {
struct MemberInfo {
    const char* key;
    Storage storage;
    std::uint8_t count;
    std::uint32_t offset;
    std::uint32_t size;
};
} // namespace settings

#define SETTING_MEMBER(Struct, name)                                                                          \
    settings::MemberInfo{#name, settings::StorageOf<decltype(Struct::name)>(),                               \
                         settings::ElementsOf<decltype(Struct::name)>(),                                      \
                         static_cast<std::uint32_t>(offsetof(Struct, name)),                                  \
                         static_cast<std::uint32_t>(sizeof(Struct::name))}
