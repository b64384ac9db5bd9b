// The preference store: typed user settings kept in the settings file of the
// current data mode. A type code chooses the section of the file and the text
// form of the value; the preference name is scrambled into the stored key.
//
//   double d = 1.5;                       // the factory default
//   GetPref("VAL_SOMETHING", &d, sizeof d, PREF_DOUBLE, -1);   // user's value over it
//   SetPref("VAL_SOMETHING", &d, sizeof d, PREF_DOUBLE, -1);
//
// A read that finds nothing stored leaves the caller's value as it was (passed
// once through its text form), so callers set their defaults first.
#pragma once

#include "platform/core/WinTypes.h"

#include <cstdint>
#include <string>
#include <string_view>

// Type codes of GetPref / SetPref and the settings-file section each selects.
enum PrefType : int {
    PREF_DOUBLE = 0,              // "DOUBLES", double
    PREF_DOUBLE_ARRAY = 1,        // "DOUBLE ARRAYS", count doubles
    PREF_FLOAT = 2,               // "FLOATS", float
    PREF_FLOAT_ARRAY = 3,         // "FLOAT ARRAYS", count floats
    PREF_INT = 4,                 // "INTS", 32-bit int
    PREF_INT_ARRAY = 5,           // "INT ARRAYS", count ints
    PREF_BYTE = 6,                // "BYTES", unsigned 8-bit
    PREF_BYTE_ARRAY = 7,          // "BYTES ARRAYS", count bytes under one key
    PREF_BOOL = 9,                // "BOOLS", 32-bit BOOL (kept as stored)
    PREF_LITTLE_BOOL = 10,        // "LITTLE_BOOLS", 8-bit bool
    PREF_LITTLE_BOOL_ARRAY = 11,  // "LITTLE_BOOL ARRAYS", count 8-bit bools
    PREF_LOGPEN = 13,             // "LOGPENS", LOGPEN
    PREF_LOGPEN_ARRAY = 14,       // "LOGPEN ARRAYS", count LOGPENs
    PREF_LOGFONT = 15,            // "LOGFONTS", LOGFONT
    PREF_COLORREF = 16,           // "COLORREFS", COLORREF as rrggbb
    PREF_COLORREF_ARRAY = 17,     // "COLORREF ARRAYS", count COLORREFs as decimal
    PREF_TOOL = 18,               // ToolStyleRecord spread over five sections
    PREF_SHORT = 19,              // "SHORTS", signed 16-bit
    PREF_SHORT_ARRAY = 20,        // "SHORT ARRAYS", count shorts
};

// The user's default style of one drawing-tool kind (type code PREF_TOOL),
// 116 bytes as the caller's memory holds it.
#pragma pack(push, 1)
struct ToolStyleRecord {
    LOGPEN foreground;   // offset 0
    LOGPEN background;   // offset 16
    LOGFONT font;        // offset 32
    COLORREF fontColor;  // offset 92
    std::int32_t flags;  // offset 96
    DWORD optional[4];   // offsets 100, 104, 108, 112
};
#pragma pack(pop)
static_assert(sizeof(ToolStyleRecord) == 116, "the tool style record is 116 bytes");

// Reads a preference into buffer. size is the byte width of a scalar value;
// count the number of elements of an array type (at least 1; ignored for
// scalars). Returns 1 when the type code is valid (and an array's count is at
// least 1), whether or not anything was stored; 0 otherwise, with the buffer
// untouched.
int GetPref(std::string_view name, void* buffer, int size, int type, int count);

// Writes a preference; same arguments. Returns 1 when written, 0 for an invalid
// type code, an array count below 1, or a settings file that could not be
// written (then one error-log line says so).
int SetPref(std::string_view name, const void* data, int size, int type, int count);

// Text preferences (section "STRINGS"). GetPrefString reads with the current
// content of value as the default and returns 1 when value is not empty
// afterwards. SetPrefString writes the text (an empty text as an empty value)
// and returns 1 when the text is not empty and was written.
int GetPrefString(std::string_view name, std::string& value);
int SetPrefString(std::string_view name, const std::string& value);

// Typed wrappers: the variable first, the name second. The readers return true
// when GetPref returned 1; the writers return true when the value was written.
bool GetPrefLogPen(LOGPEN& pen, std::string_view name);
bool GetPrefLogFont(LOGFONT& font, std::string_view name);
bool GetPrefColor(COLORREF& color, std::string_view name);
bool GetPrefBool(bool& value, std::string_view name);
bool SetPrefLogPen(const LOGPEN& pen, std::string_view name);
bool SetPrefLogFont(const LOGFONT& font, std::string_view name);
bool SetPrefColor(const COLORREF& color, std::string_view name);
bool SetPrefBool(const bool& value, std::string_view name);

// The same wrappers for callers that hold a pointer to the variable.
inline bool GetPrefLogPen(LOGPEN* pen, std::string_view name) { return pen && GetPrefLogPen(*pen, name); }
inline bool GetPrefLogFont(LOGFONT* font, std::string_view name) { return font && GetPrefLogFont(*font, name); }
inline bool GetPrefColor(COLORREF* color, std::string_view name) { return color && GetPrefColor(*color, name); }
inline bool GetPrefBool(bool* value, std::string_view name) { return value && GetPrefBool(*value, name); }
inline bool SetPrefLogPen(const LOGPEN* pen, std::string_view name) { return pen && SetPrefLogPen(*pen, name); }
inline bool SetPrefLogFont(const LOGFONT* font, std::string_view name) { return font && SetPrefLogFont(*font, name); }
inline bool SetPrefColor(const COLORREF* color, std::string_view name) { return color && SetPrefColor(*color, name); }
inline bool SetPrefBool(const bool* value, std::string_view name) { return value && SetPrefBool(*value, name); }

// The stored key of a preference name: as long as the name, each character
// replaced through the program's fixed 64-character key table.
std::string EncodePrefKey(std::string_view name);

// The settings-file section of a type code; empty for an invalid code and for
// PREF_TOOL (which writes into five other sections).
std::string_view PrefSectionName(int type);

// A batch of reads: while an object of this class lives, a preference read on
// its thread that repeats one already made in the batch (same name, type code,
// width, count and starting value) is answered from memory instead of the
// settings file. Any write on the thread forgets what the batch remembered.
// For bulk reads, such as a book's many tools and studies asking the same
// keys; changes other threads or programs make meanwhile are seen after it.
// Batches nest; the outermost one holds the memory.
class PrefReadBatch {
public:
    PrefReadBatch();
    ~PrefReadBatch();
    PrefReadBatch(const PrefReadBatch&) = delete;
    PrefReadBatch& operator=(const PrefReadBatch&) = delete;

private:
    bool m_outermost = false;
};
