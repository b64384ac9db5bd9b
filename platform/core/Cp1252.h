// Texts stored one byte per character. A text the program holds as UTF-8 is
// stored in Windows-1252 when every one of its characters has a byte there,
// so "Café €5" takes 7 bytes; a text with a character outside the code page
// stays UTF-8, so nothing is lost, and bytes that are not UTF-8 are already
// one byte per character and stay as they are. A text whose Windows-1252
// bytes would read as UTF-8 (as other characters) stays UTF-8 too: what is
// stored reads back as the same characters.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qrn {

std::string ToSingleByteText(std::string_view text);

// Characters of a text held as bytes, read as the widgets read it: UTF-8
// characters when the whole text is well-formed UTF-8, else one byte per
// character (Windows-1252). Carets and lengths the user sees count these
// characters, so a caret never stands inside one.
bool IsUtf8Text(std::string_view text);
// The start of the character that holds byte `at` (text.size() at or past the end).
std::size_t CharacterStart(std::string_view text, std::size_t at);
// The start of the character after the one at `at`; text.size() at the end.
std::size_t NextCharacterStart(std::string_view text, std::size_t at);
// The start of the character before the one at `at`; 0 at the start.
std::size_t PreviousCharacterStart(std::string_view text, std::size_t at);
// How many characters the first `bytes` bytes hold.
std::size_t CharacterCount(std::string_view text, std::size_t bytes);
// The text in UTF-8 (a Windows-1252 text converted, a UTF-8 text as it is),
// and where byte `at` of the text lies in it.
std::string ToUtf8Text(std::string_view text);
std::size_t Utf8Offset(std::string_view text, std::size_t at);
// Appends one character (a Unicode scalar value) in UTF-8.
void AppendUtf8(std::string& out, char32_t c);

} // namespace qrn
