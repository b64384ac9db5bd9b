// The one engine that every table of setting rows goes through: factory
// values, the range of values read from outside, the preference store and the
// book image, each done row by row from what the row declares.
#pragma once

#include "foundation/SettingRow.h"

#include <cstddef>
#include <span>
#include <string>
#include <vector>

class CArchive;

namespace settings {

// Address of a row's member inside the structure at base.
char* RowAddress(void* base, const SettingRow& row);
const char* RowAddress(const void* base, const SettingRow& row);

// Writes a row's factory value into its member; false when it has none.
bool ApplyFactoryDefault(void* base, const SettingRow& row);

// Holds the member to the row's range (and replaces values that are not
// finite where the row asks for it).
void BringIntoRange(void* base, const SettingRow& row);

// The user's value of a keyed row from the preference store, over what the
// member holds (nothing stored leaves it as it is).
void LoadRow(void* base, const SettingRow& row);
// Stores a keyed row; false when the store could not write it.
bool SaveRow(const void* base, const SettingRow& row);

// Bytes a row takes in the book.
constexpr std::size_t BookBytes(const SettingRow& row) { return row.size; }

// The row's image in the book: bools as bytes 0/1, markers as their text
// padded with zero bytes, spare bytes as zeros, the rest as the member's
// little-endian bytes.
void WriteBookRow(CArchive& archive, const void* base, const SettingRow& row);
// Reads a row's image; bools become true for any byte but 0, a font's face
// name is ended inside its field, markers and spare bytes are read past.
void ReadBookRow(CArchive& archive, void* base, const SettingRow& row);

// The rows in the order the book holds them: by book offset where rows give
// one, spare bytes before the row that shares their offset, else row order.
std::vector<const SettingRow*> BookOrder(std::span<const SettingRow> rows);

// Bytes of the rows a book of this version carries.
std::size_t BookBytesOfVersion(std::span<const SettingRow> rows, unsigned version);

// Whether every byte of the rows' members is equal in a and b.
bool RowsEqual(const void* a, const void* b, std::span<const SettingRow> rows);

// Self-checks of a table. Each returns a description of the first fault, or
// an empty text: a key given twice, a row whose type its member cannot hold,
// a size that is not count elements of the type.
std::string FindDuplicateKey(std::span<const SettingRow> rows);
std::string FindStorageMismatch(std::span<const SettingRow> rows);

} // namespace settings
