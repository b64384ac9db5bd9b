// Old-form stock and index symbols of books written before version 37 turned
// into their current forms.
#pragma once

#include <string>

class AccountHost;

// The current form of a symbol read from an old stocks book; the book's
// charts (through the host, when there is one) are matched first.
std::string ConvertLegacySymbol(const std::string& symbol, AccountHost* host);
