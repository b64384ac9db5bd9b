/*
 * Joins symbols into file paths and encodes text for URLs. SymbolFilePath gets its name from
 * SymbolFileName, which adds the extension only after IsSymbolFileNameSafe accepts the symbol, so
 * a refusal travels back as an empty string. Percent-encoding stands apart and takes any bytes
 * without that check.
 */
#include "chart/SymbolFiles.h"

namespace qrn {

namespace {

// Plain ASCII ranges, so the locale has no say and bytes from 0x80 up never count as letters.
bool IsAsciiLetterOrDigit(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool IsSymbolFileChar(unsigned char c)
{
    return IsAsciiLetterOrDigit(c) || c == '.' || c == '^' || c == '_' || c == '=' || c == '-';
}

bool IsUnreservedUrlChar(unsigned char c)
{
    return IsAsciiLetterOrDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

} // namespace

bool IsSymbolFileNameSafe(const std::string& symbol)
{
    // The empty test comes first because front() and back() need a character.
    if (symbol.empty() || symbol.size() > kMaxSymbolFileLength || symbol.front() == '.' || symbol.front() == ' ' ||
        symbol.back() == ' ')
        return false;
    for (unsigned char c : symbol)
        if (!IsSymbolFileChar(c) && c != ' ')
            return false;
    return true;
}

std::string SymbolFileName(const std::string& symbol, const std::string& extension)
{
    if (!IsSymbolFileNameSafe(symbol))
        return {};
    return symbol + extension;
}

std::string SymbolFilePath(const std::string& folder, const std::string& symbol, const std::string& extension)
{
    const std::string name = SymbolFileName(symbol, extension);
    if (folder.empty() || name.empty())
        return {};
    if (folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

std::string PercentEncodeUrlPart(const std::string& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    // An unsigned byte keeps c >> 4 within 0 to 15, the digits of kHex; a blank (0x20) gives %20.
    for (unsigned char c : text) {
        if (IsUnreservedUrlChar(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

} // namespace qrn
