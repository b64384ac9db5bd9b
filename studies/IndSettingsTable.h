// Field-by-field description of the study settings: for each kind 0 to 25 the
// fields in the order of its book block (then the fields the book does not
// hold), with preference key, value type, the book versions that hold the
// field and the range a loaded value is held to. Loading, saving, storing and
// comparing settings all walk these tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "studies/IndSettingsFields.h"

enum class IndFieldType : std::uint8_t {
    Int,        // int32, preference type 4
    Bool,       // 1-byte bool, type 10
    Bool4,      // bool[4], type 11
    Pen,        // LOGPEN, type 13
    Pen4,       // LOGPEN[4], type 14
    Color,      // COLORREF, type 16
    Double4,    // double[4], type 1
    Int4,       // int32[4], type 5
    LegacyByte, // a byte old books carry and nothing keeps (no key, no field)
};

enum IndFieldFlag : std::uint8_t {
    kInBlock = 0x1, // part of the kind's book block
    kPeriod = 0x2,  // a period: loaded values are held to 1 .. kMaxStudyPeriod
    kOffset = 0x4,  // a bar shift: loaded values are held to 0 .. kMaxStudyPeriod
};

// Largest period or shift a book or the settings file can set. The pages take
// any period from 1 up; this bound only keeps a damaged value from running a
// calculator for hours.
constexpr std::int32_t kMaxStudyPeriod = 100000;

struct IndField {
    const char* key;      // preference key ("" for LegacyByte)
    IndFieldType type;
    std::uint16_t offset; // byte offset in IndSettingsFields
    std::uint8_t flags;   // IndFieldFlag bits
    std::uint8_t sinceVersion; // books older than this do not hold the field
    std::uint8_t untilVersion; // books newer than this do not hold it (LegacyByte)

    bool InBlock() const { return (flags & kInBlock) != 0; }
    // Whether a book of this version holds the field in the kind's block.
    bool InBlockOfVersion(unsigned version) const
    {
        return InBlock() && version >= sinceVersion && version <= untilVersion;
    }
};

// The fields of a kind 0 to 25; empty for any other value.
std::span<const IndField> GetIndFields(int kind);

// Bytes a field takes in a book block (and in memory).
std::size_t IndFieldBytes(IndFieldType type);

// Preference type code and element count (-1 for scalars) of a field type.
int IndFieldPrefType(IndFieldType type);
int IndFieldPrefCount(IndFieldType type);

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
