// The File menu's recent books: each entry's text is its number as the
// mnemonic and the book's path, shortened to fit as the file dialogs of the
// system shorten paths: the path's first folder, "...", and as many of its
// last parts as fit, at least the file's name.
#pragma once

#include <QString>

#include <string>

namespace recentmenu {

// Longest path shown whole, in characters.
inline constexpr int kMaxShownLength = 30;

// "&1 /home/ann/books/q1.QRNKV": entry `index` (from 0) of the list. An '&'
// in the path is doubled so that it shows as itself.
QString EntryText(int index, const std::string& path);
// The path as the entry shows it.
QString ShortenedPath(const QString& path, int maxLength = kMaxShownLength);

// The message when a listed book is no longer there.
std::string MissingFileText(const std::string& path);

} // namespace recentmenu
