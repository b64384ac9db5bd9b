// Field-by-field description of the study settings: for each kind 0 to 25 the
// rows of its fields in the order of its book block (then the fields the book
// does not hold), each with preference key, value type, factory value, the
// range a loaded value is held to and the book versions that hold it.
// Loading, saving, defaults, clamping, comparing and the book block all walk
// these rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "foundation/SettingRow.h"
#include "studies/IndSettingsFields.h"

// A row of the study settings.
using IndField = settings::SettingRow;

// The value types the study settings use.
namespace IndFieldType {
inline constexpr settings::FieldType Int = settings::FieldType::Int;            // int32, preference type 4
inline constexpr settings::FieldType Bool = settings::FieldType::Bool;          // 1-byte bool, type 10
inline constexpr settings::FieldType Bool4 = settings::FieldType::BoolArray;    // bool[4], type 11
inline constexpr settings::FieldType Pen = settings::FieldType::Pen;            // LOGPEN, type 13
inline constexpr settings::FieldType Pen4 = settings::FieldType::PenArray;      // LOGPEN[4], type 14
inline constexpr settings::FieldType Color = settings::FieldType::Color;        // COLORREF, type 16
inline constexpr settings::FieldType Double4 = settings::FieldType::DoubleArray; // double[4], type 1
inline constexpr settings::FieldType Int4 = settings::FieldType::IntArray;      // int32[4], type 5
// A byte old books carry and nothing keeps (no key, no field).
inline constexpr settings::FieldType LegacyByte = settings::FieldType::Spare;
} // namespace IndFieldType

enum IndFieldFlag : std::uint8_t {
    kInBlock = settings::kInBook,   // part of the kind's book block
    kPeriod = settings::kPeriodRow, // a period: loaded values are held to 1 .. kMaxStudyPeriod
    kOffset = settings::kShiftRow,  // a bar shift: loaded values are held to 0 .. kMaxStudyPeriod
};

// Largest period or shift a book or the settings file can set. The pages take
// any period from 1 up; this bound only keeps a damaged value from running a
// calculator for hours.
constexpr std::int32_t kMaxStudyPeriod = settings::kMaxPeriod;

// The fields of a kind 0 to 25; empty for any other value.
std::span<const IndField> GetIndFields(int kind);

// Kinds an operation acts on: -1 every kind with settings, 0 to 25 itself,
// anything else none (first > last).
struct IndKindRange {
    int first;
    int last;
};
IndKindRange IndKindsOf(int kind);

// Bytes a field takes in a book block (and in memory).
std::size_t IndFieldBytes(settings::FieldType type);

// Preference type code and element count (-1 for scalars) of a field type.
int IndFieldPrefType(settings::FieldType type);
int IndFieldPrefCount(settings::FieldType type);

// Bytes of a kind's block after the 4-byte kind, as a book of `version` holds
// it; 0 for kinds without settings.
std::size_t IndBlockBytes(int kind, unsigned version);

// Address of a field inside a settings object.
void* IndFieldAddress(IndSettingsFields& s, const IndField& f);
const void* IndFieldAddress(const IndSettingsFields& s, const IndField& f);

// Writes the factory values of a kind 0 to 25 (-1: every kind) into s.
// BOOL_INDICATOR_RELATIVE_HVOL has no factory value and is left alone.
void SetIndFactoryDefaults(IndSettingsFields& s, int kind);

// Holds periods and shifts of a kind (-1: every kind) to their ranges.
void ClampIndSettings(IndSettingsFields& s, int kind);

// Whether every field of a kind (-1: every kind) is equal in a and b, byte
// for byte.
bool IndSettingsEqual(const IndSettingsFields& a, const IndSettingsFields& b, int kind);
