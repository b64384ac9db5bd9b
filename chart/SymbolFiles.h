// File names and web addresses made from a symbol. A symbol comes from books,
// server answers and typed text, so it passes one check before it becomes
// part of a path: only letters, digits, the characters . ^ _ = - and blanks
// between them ("BRK B"), at most kMaxSymbolFileLength bytes, never a
// leading dot. Such a name can never climb out of its folder or name a hidden
// file. A symbol that fails the check names no file: its chart keeps no
// price cache. In addresses a symbol is percent-encoded as one path segment.
#pragma once

#include <cstddef>
#include <string>

namespace qrn {

constexpr std::size_t kMaxSymbolFileLength = 64;

// Whether the symbol may be used as (the start of) a file name.
bool IsSymbolFileNameSafe(const std::string& symbol);

// symbol + extension (".tch", ".bin"); empty when the symbol is refused.
std::string SymbolFileName(const std::string& symbol, const std::string& extension);

// folder + "/" + symbol + extension; empty when the folder is empty or the
// symbol is refused. A trailing slash of the folder is not doubled.
std::string SymbolFilePath(const std::string& folder, const std::string& symbol, const std::string& extension);

// The text as one path segment or query value of a URL: every byte other than
// the unreserved characters (letters, digits, - . _ ~) becomes %XX.
std::string PercentEncodeUrlPart(const std::string& text);

} // namespace qrn
