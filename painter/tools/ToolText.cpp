#include "painter/tools/ToolText.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

std::string FormatToolText(const char* format, ...)
{
    char buffer[256];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0)
        return {};
    if (static_cast<size_t>(n) < sizeof buffer)
        return std::string(buffer, static_cast<size_t>(n));
    std::string text(static_cast<size_t>(n) + 1, '\0');
    va_start(args, format);
    std::vsnprintf(text.data(), text.size(), format, args);
    va_end(args);
    text.resize(static_cast<size_t>(n));
    return text;
}

double PrintableValue(double value)
{
    if (!std::isfinite(value) || value == 0.0)
        return 0.0;
    return value;
}
