// Texts stored one byte per character. A text the program holds as UTF-8 is
// stored in Windows-1252 when every one of its characters has a byte there,
// so "Café €5" takes 7 bytes; a text with a character outside the code page
// stays UTF-8, so nothing is lost, and bytes that are not UTF-8 are already
// one byte per character and stay as they are.
#pragma once

#include <string>
#include <string_view>

namespace qrn {

std::string ToSingleByteText(std::string_view text);

} // namespace qrn
