/*
 * Moves settings between a structure in memory, the preference store and the book image, using
 * each row's type, offset, size and count to find and treat the member's bytes.
 * ApplyFactoryDefault and LoadRow fill members, SaveRow stores them, and WriteBookRow and
 * ReadBookRow handle the book's form. Neither loading nor reading a book checks ranges, so
 * BringIntoRange is a separate step to run afterwards. The last functions work on whole tables:
 * they order and measure the book's rows, compare two structures and report mistakes in a table.
 */
#include "foundation/SettingRows.h"

#include "foundation/PreferenceStore.h"
#include "platform/core/Archive.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <string_view>

namespace settings {

// Most members are copied to and from the book as raw bytes, so byte order and structure sizes are
// part of the stored format.
static_assert(std::endian::native == std::endian::little, "book images are the members' little-endian bytes");
static_assert(sizeof(LOGPEN) == 16 && sizeof(LOGFONT) == 60, "pens and fonts keep their stored sizes");

// The offset comes from the declaration of one particular structure, so base must point to an
// object of that same type; nothing here can check it.
char* RowAddress(void* base, const SettingRow& row)
{
    return static_cast<char*>(base) + row.offset;
}

const char* RowAddress(const void* base, const SettingRow& row)
{
    return static_cast<const char*>(base) + row.offset;
}

namespace {

// Converts the factory's doubles to the member's element type, one per element. The loop runs to
// the row's count, not to the numbers given, so a short factory list would leave zeros in the
// rest; FindStorageMismatch reports such a row.
template <typename T>
void StoreElements(char* at, const SettingRow& row, auto convert)
{
    for (int i = 0; i < row.count; ++i) {
        const T value = convert(row.factory.values[i]);
        std::memcpy(at + static_cast<std::size_t>(i) * sizeof(T), &value, sizeof(T));
    }
}

LOGPEN MakePen(const double* v)
{
    LOGPEN pen{};
    pen.lopnStyle = static_cast<UINT>(v[0]);
    pen.lopnWidth.x = static_cast<LONG>(v[1]);
    pen.lopnWidth.y = static_cast<LONG>(v[2]);
    pen.lopnColor = static_cast<COLORREF>(v[3]);
    return pen;
}

LOGFONT MakeFont(const double* v)
{
    LOGFONT font{};
    font.lfHeight = static_cast<LONG>(v[0]);
    font.lfWeight = static_cast<LONG>(v[1]);
    // Six bytes take in the terminator of the five-letter name.
    std::memcpy(font.lfFaceName, "Arial", 6);
    return font;
}

// Hands each element to the callback as a copy and writes it back, so the callback changes it by
// reference and gets its index to look up a matching factory value.
template <typename T>
void ForEachElement(char* at, const SettingRow& row, auto change)
{
    for (int i = 0; i < row.count; ++i) {
        T value;
        std::memcpy(&value, at + static_cast<std::size_t>(i) * sizeof(T), sizeof(T));
        change(value, i);
        std::memcpy(at + static_cast<std::size_t>(i) * sizeof(T), &value, sizeof(T));
    }
}

// Scalars pass their width and no count; arrays pass their count.
int CountArgument(const SettingRow& row)
{
    return IsArrayType(row.type) ? row.count : -1;
}

int SizeArgument(const SettingRow& row)
{
    return static_cast<int>(ElementWidth(row.type));
}

} // namespace

// Returns false and leaves the member untouched when the row has no factory value or is a kind
// that has no member; otherwise every element is overwritten.
bool ApplyFactoryDefault(void* base, const SettingRow& row)
{
    if (!row.factory.present) return false;
    char* at = RowAddress(base, row);
    switch (row.type) {
    case FieldType::Double:
    case FieldType::DoubleArray:
        StoreElements<double>(at, row, [](double v) { return v; });
        break;
    case FieldType::FloatArray:
        StoreElements<float>(at, row, [](double v) { return static_cast<float>(v); });
        break;
    case FieldType::Int:
    case FieldType::IntArray:
    case FieldType::BoolInt:
        StoreElements<std::int32_t>(at, row, [](double v) { return static_cast<std::int32_t>(v); });
        break;
    case FieldType::Color:
    case FieldType::ColorArray:
        StoreElements<COLORREF>(at, row, [](double v) { return static_cast<COLORREF>(v); });
        break;
    case FieldType::Bool:
    case FieldType::BoolArray:
    case FieldType::BoolLowByte:
        StoreElements<bool>(at, row, [](double v) { return v != 0.0; });
        break;
    case FieldType::Pen:
    case FieldType::PenArray: {
        // Four numbers describe one pen, repeated for every element. With more, pen i starts at
        // number 4 * i, so pen 2 takes values 8 to 11, and the sixteen places serve four pens at
        // most.
        const bool onePen = row.factory.given <= 4;
        for (int i = 0; i < row.count; ++i) {
            const LOGPEN pen = MakePen(row.factory.values + (onePen ? 0 : 4 * i));
            std::memcpy(at + i * sizeof pen, &pen, sizeof pen);
        }
        break;
    }
    case FieldType::Font: {
        const LOGFONT font = MakeFont(row.factory.values);
        std::memcpy(at, &font, sizeof font);
        break;
    }
    case FieldType::Spare:
    case FieldType::Marker:
        return false;
    }
    return true;
}

// The finite test touches only double rows that carry the flag, and the range only Int and
// IntArray rows. With Between(1, 100000), a 0 becomes 1 and 250000 becomes 100000; a row without a
// range keeps whatever was read.
void BringIntoRange(void* base, const SettingRow& row)
{
    char* at = RowAddress(base, row);
    if ((row.flags & kFiniteOrDefault) && (row.type == FieldType::Double || row.type == FieldType::DoubleArray)) {
        ForEachElement<double>(at, row, [&](double& v, int i) {
            if (!std::isfinite(v)) v = row.factory.present ? row.factory.values[i] : 0.0;
        });
    }
    if (row.range.holds && (row.type == FieldType::Int || row.type == FieldType::IntArray)) {
        const auto low = static_cast<std::int32_t>(row.range.low);
        const auto high = static_cast<std::int32_t>(row.range.high);
        ForEachElement<std::int32_t>(at, row, [&](std::int32_t& v, int) { v = std::clamp(v, low, high); });
    }
}

// Does nothing for rows without a key, for markers and for second book images, whose field another
// row loads. The buffer handed to GetPref starts out with the member's present value, so defaults
// belong before loading.
void LoadRow(void* base, const SettingRow& row)
{
    if (!row.IsSetting()) return;
    char* at = RowAddress(base, row);
    switch (row.type) {
    case FieldType::Bool:
    case FieldType::BoolArray: {
        // Flags travel through bytes so that a stray value never lands in a bool.
        std::uint8_t bytes[8] = {};
        bool* flags = reinterpret_cast<bool*>(at);
        // The buffer has eight places, so a bool row loaded or saved here may have at most eight
        // elements.
        for (int i = 0; i < row.count; ++i) bytes[i] = flags[i] ? 1 : 0;
        GetPref(row.key, bytes, 1, StoreTypeCode(row.type), CountArgument(row));
        for (int i = 0; i < row.count; ++i) flags[i] = bytes[i] != 0;
        break;
    }
    case FieldType::BoolLowByte: {
        // A one-byte flag kept as a 32-bit BOOL: it is the stored value's low byte.
        bool* flag = reinterpret_cast<bool*>(at);
        // The store holds four bytes for a member of one, so the value passes through an int. Only
        // the low byte decides: a stored 256 reads as false, 257 as true.
        std::int32_t value = *flag ? 1 : 0;
        GetPref(row.key, &value, 4, StoreTypeCode(row.type), -1);
        *flag = (value & 0xFF) != 0;
        break;
    }
    default:
        GetPref(row.key, at, SizeArgument(row), StoreTypeCode(row.type), CountArgument(row));
        break;
    }
}

// A row that is not a setting counts as saved, so a caller can combine the results of a whole
// table. Otherwise success means that SetPref returned 1.
bool SaveRow(const void* base, const SettingRow& row)
{
    if (!row.IsSetting()) return true;
    const char* at = RowAddress(base, row);
    if (row.type == FieldType::Bool || row.type == FieldType::BoolArray) {
        std::uint8_t bytes[8] = {};
        const bool* flags = reinterpret_cast<const bool*>(at);
        for (int i = 0; i < row.count; ++i) bytes[i] = flags[i] ? 1 : 0;
        return SetPref(row.key, bytes, 1, StoreTypeCode(row.type), CountArgument(row)) == 1;
    }
    if (row.type == FieldType::BoolLowByte) {
        const std::int32_t value = *reinterpret_cast<const bool*>(at) ? 1 : 0;
        return SetPref(row.key, &value, 4, StoreTypeCode(row.type), -1) == 1;
    }
    return SetPref(row.key, at, SizeArgument(row), StoreTypeCode(row.type), CountArgument(row)) == 1;
}

// Puts one row at the archive's current position, with no key or length around it, so the reader
// must walk the same rows in the same order. The 64-byte buffer limits marker and bool rows to
// that size, while spare bytes go out in pieces.
void WriteBookRow(CArchive& archive, const void* base, const SettingRow& row)
{
    std::uint8_t bytes[64] = {};
    switch (row.type) {
    case FieldType::Marker:
        // The text is cut to the row's size, and a shorter one is followed by zeros from the
        // cleared buffer.
        std::memcpy(bytes, row.key, std::min<std::size_t>(std::strlen(row.key), row.size));
        archive.Write(bytes, row.size);
        return;
    case FieldType::Spare:
        // Spare bytes are written as zeros: 150 of them go out as 64, 64 and 22.
        for (std::size_t left = row.size; left > 0;) {
            const std::size_t n = std::min(left, sizeof bytes);
            archive.Write(bytes, n);
            left -= n;
        }
        return;
    case FieldType::Bool:
    case FieldType::BoolArray:
    case FieldType::BoolLowByte: {
        const bool* flags = reinterpret_cast<const bool*>(RowAddress(base, row));
        for (std::uint32_t i = 0; i < row.size; ++i) bytes[i] = flags[i] ? 1 : 0;
        archive.Write(bytes, row.size);
        return;
    }
    case FieldType::Font: {
        if (row.size != sizeof(LOGFONT))
            break;
        // The face is a text like any other: one byte per character.
        LOGFONT font;
        std::memcpy(&font, RowAddress(base, row), sizeof font);
        archive.Write(&font, offsetof(LOGFONT, lfFaceName));
        archive.WriteFixedText(font.lfFaceName, LF_FACESIZE);
        return;
    }
    default:
        break;
    }
    archive.Write(RowAddress(base, row), row.size);
}

// Takes a row's bytes from the archive in the order WriteBookRow put them there. Marker and spare
// bytes are consumed although nothing keeps them, since the next row would otherwise start at the
// wrong place.
void ReadBookRow(CArchive& archive, void* base, const SettingRow& row)
{
    std::uint8_t bytes[64];
    switch (row.type) {
    case FieldType::Marker:
    case FieldType::Spare:
        for (std::size_t left = row.size; left > 0;) {
            const std::size_t n = std::min(left, sizeof bytes);
            archive.Read(bytes, n); // not compared
            left -= n;
        }
        return;
    case FieldType::Bool:
    case FieldType::BoolArray:
    case FieldType::BoolLowByte: {
        archive.Read(bytes, row.size);
        bool* flags = reinterpret_cast<bool*>(RowAddress(base, row));
        // Any nonzero byte becomes true, so a bool member never holds a byte other than 0 or 1.
        for (std::uint32_t i = 0; i < row.size; ++i) flags[i] = bytes[i] != 0;
        return;
    }
    case FieldType::Font: {
        LOGFONT font;
        archive.Read(&font, sizeof font);
        font.lfFaceName[LF_FACESIZE - 1] = '\0'; // a face name always ends inside its field
        std::memcpy(RowAddress(base, row), &font, sizeof font);
        return;
    }
    case FieldType::Pen:
    case FieldType::PenArray: {
        // Pens go through a copy: their members are read as stored, never half.
        LOGPEN pens[4];
        archive.Read(pens, row.size);
        std::memcpy(RowAddress(base, row), pens, row.size);
        return;
    }
    default:
        archive.Read(RowAddress(base, row), row.size);
        return;
    }
}

// Sorts by book offset, so rows at -1 come before all placed ones. The sort is stable, which keeps
// table order among equal offsets, except that spare rows go ahead of the others there. The
// version is not looked at, and the pointers lead into the caller's table, which must outlive the
// result.
std::vector<const SettingRow*> BookOrder(std::span<const SettingRow> rows)
{
    std::vector<const SettingRow*> order;
    for (const SettingRow& row : rows) {
        if (row.InBook()) order.push_back(&row);
    }
    std::stable_sort(order.begin(), order.end(), [](const SettingRow* a, const SettingRow* b) {
        if (a->bookOffset != b->bookOffset) return a->bookOffset < b->bookOffset;
        return a->type == FieldType::Spare && b->type != FieldType::Spare;
    });
    return order;
}

// Both ends of a row's version span count: a row from 2 to 5 adds its bytes at version 5 and none
// at 6.
std::size_t BookBytesOfVersion(std::span<const SettingRow> rows, unsigned version)
{
    std::size_t bytes = 0;
    for (const SettingRow& row : rows) {
        if (row.InBookOfVersion(version)) bytes += BookBytes(row);
    }
    return bytes;
}

// Compares bytes, not values: 0.0 and -0.0 differ, and so do two fonts whose face fields differ
// only after the terminator. Spare and marker rows have no member to compare.
bool RowsEqual(const void* a, const void* b, std::span<const SettingRow> rows)
{
    for (const SettingRow& row : rows) {
        if (row.type == FieldType::Spare || row.type == FieldType::Marker) continue;
        if (std::memcmp(RowAddress(a, row), RowAddress(b, row), row.size) != 0) return false;
    }
    return true;
}

// Names the first repeated key, or returns an empty text when there is none. Second book images
// are passed over because they may share the key of the row that declares the field.
std::string FindDuplicateKey(std::span<const SettingRow> rows)
{
    std::set<std::string_view> seen;
    for (const SettingRow& row : rows) {
        if (!row.IsSetting()) continue;
        if (!seen.insert(row.key).second) return std::string("key given twice: ") + row.key;
    }
    return {};
}

// Checks each row against its member's declaration and returns the first fault found, or an empty
// text. The load, save and default functions trust type, size and count without testing them, so a
// table should pass here before it is used.
std::string FindStorageMismatch(std::span<const SettingRow> rows)
{
    for (const SettingRow& row : rows) {
        const std::string name = row.key[0] ? row.key : "(book only)";
        if (!StorageHolds(row.storage, row.type)) return name + ": its member cannot hold the row's type";
        if (row.size != ElementWidth(row.type) * row.count) return name + ": size is not count elements of the type";
        const bool scalarType = !IsArrayType(row.type) && row.type != FieldType::Spare && row.type != FieldType::Marker;
        if (scalarType && row.count != 1) return name + ": a scalar type on an array member";
        // A pen needs four numbers and a font two, whatever their count; other types need one per
        // element, so an array of three doubles needs three.
        const int needed = row.type == FieldType::Pen || row.type == FieldType::PenArray ? 4
                           : row.type == FieldType::Font                                 ? 2
                                                                                         : row.count;
        // An array of pens may give either one pen for all or four numbers for each: three pens
        // pass with 4 or 12 numbers, not with 8.
        if (row.factory.present && row.factory.given != needed &&
            !(row.type == FieldType::PenArray && row.factory.given == 4 * row.count))
            return name + ": the factory value does not give one number per element";
    }
    return {};
}

} // namespace settings
