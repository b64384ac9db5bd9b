// Numbers as text the same way in every locale. The program takes the user's
// locale at start (its widgets show numbers as the user writes them), and
// with it the C library's printf and strtod would write and read a decimal
// comma in much of Europe. Files, wire records, exports and the chart's own
// texts use these instead: printf's and strtod's forms with '.' as the
// decimal point and no digit groups, whatever the locale. Safe on any thread.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

namespace qrn {

// std::snprintf and std::vsnprintf in the "C" locale.
int ClassicSnprintf(char* buffer, std::size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
int ClassicVsnprintf(char* buffer, std::size_t size, const char* format, va_list args)
    __attribute__((format(printf, 3, 0)));
// The same into a string of whatever length the text takes.
std::string ClassicFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string ClassicVFormat(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

// std::sscanf in the "C" locale.
int ClassicSscanf(const char* text, const char* format, ...) __attribute__((format(scanf, 2, 3)));

// std::strtod and std::atof in the "C" locale.
double ClassicStrtod(const char* text, char** end);
double ClassicAtof(const char* text);

} // namespace qrn
