/*
 * Runs the C library's number printing and parsing under the "C" locale. Printing and scanning
 * switch the calling thread's locale through a ClassicScope, while ClassicStrtod passes the locale
 * as an argument. If the locale object could not be made, the calls go on in the current locale.
 */
#include "platform/core/ClassicNumbers.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <stdlib.h>

namespace qrn {

namespace {

// The "C" locale, made once and kept for the life of the process.
locale_t ClassicLocale()
{
    static const locale_t classic = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return classic;
}

// Makes the calling thread use the "C" locale for the length of a scope; the
// other threads and the process's own locale are left alone.
class ClassicScope {
public:
    // uselocale returns the locale it replaced. Null means that nothing was switched, and the
    // destructor then leaves the thread alone.
    ClassicScope() : m_previous(ClassicLocale() ? uselocale(ClassicLocale()) : static_cast<locale_t>(nullptr)) {}
    ~ClassicScope()
    {
        if (m_previous)
            uselocale(m_previous);
    }
    // A copy would restore the old locale a second time.
    ClassicScope(const ClassicScope&) = delete;
    ClassicScope& operator=(const ClassicScope&) = delete;

private:
    locale_t m_previous;
};

} // namespace

int ClassicVsnprintf(char* buffer, std::size_t size, const char* format, va_list args)
{
    const ClassicScope classic;
    return std::vsnprintf(buffer, size, format, args);
}

int ClassicSnprintf(char* buffer, std::size_t size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = ClassicVsnprintf(buffer, size, format, args);
    va_end(args);
    return n;
}

std::string ClassicVFormat(const char* format, va_list args)
{
    char small[256];
    va_list copy;
    // The first pass consumes the copy, which leaves args fresh for the second pass on a long
    // text.
    va_copy(copy, args);
    const int n = ClassicVsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0)
        return {};
    // The length excludes the NUL: 255 characters fit the buffer, 256 take the second pass.
    if (static_cast<std::size_t>(n) < sizeof small)
        return std::string(small, static_cast<std::size_t>(n));
    std::string text(static_cast<std::size_t>(n) + 1, '\0');
    ClassicVsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<std::size_t>(n));
    return text;
}

std::string ClassicFormat(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = ClassicVFormat(format, args);
    va_end(args);
    return text;
}

int ClassicSscanf(const char* text, const char* format, ...)
{
    // Without the switch, a comma locale would read "1.5" as 1 and stop at the point.
    const ClassicScope classic;
    va_list args;
    va_start(args, format);
    const int n = std::vsscanf(text, format, args);
    va_end(args);
    return n;
}

double ClassicStrtod(const char* text, char** end)
{
    if (const locale_t classic = ClassicLocale())
        return strtod_l(text, end, classic);
    return std::strtod(text, end);
}

// Text that does not start with a number gives 0, the same as a real zero; ClassicStrtod's end
// pointer tells them apart.
double ClassicAtof(const char* text) { return ClassicStrtod(text, nullptr); }

} // namespace qrn
