/*
 * Stores typed values as prefixed text through the profile functions, keeping no copy in memory. A
 * write encodes the value and hands it to WriteRaw; a read fetches the text with ReadRaw, checks
 * the type prefix and decodes into a local. The caller's variable is assigned only once the whole
 * text has proved valid, so a failed read leaves it untouched. An empty path or key makes every
 * access fail before the file is touched.
 */
#include "platform/framework/UserRegistry.h"

#include "platform/core/ProfileIni.h"

#include <cstdio>

namespace {

constexpr const char* kString = "sz:";
constexpr const char* kDword = "dword:";
constexpr const char* kBinary = "hex:";

// An empty name and "@" address the same value; ValueNames turns "@" back into the empty name.
std::string StoredName(const std::string& name)
{
    return name.empty() ? std::string(UserRegistry::kDefaultValue) : name;
}

bool StartsWith(const std::string& text, const char* prefix)
{
    // Searching backwards from position 0 can match only at the start, so the rest of the text is
    // not scanned.
    return text.rfind(prefix, 0) == 0;
}

std::string EscapeText(const std::string& text)
{
    // Blanks at the end of a line are not kept by the file, so trailing
    // spaces and every tab, vertical tab and form feed are written as escapes.
    std::size_t keep = text.size();
    // For "a b" followed by two spaces keep ends at 3: the inner space stays as it is and the last
    // two become "\s\s". A text of spaces only gives keep 0, so all of them are escaped.
    while (keep > 0 && text[keep - 1] == ' ')
        --keep;
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (i >= keep)
            out += "\\s";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\\')
            out += "\\\\";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\v')
            out += "\\v";
        else if (c == '\f')
            out += "\\f";
        else
            out += c;
    }
    return out;
}

// The inverse of EscapeText. It fails on a backslash at the very end or before an unknown letter,
// and `out` may then hold part of the text.
bool UnescapeText(const std::string& text, std::string& out)
{
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // Moves on to the letter after the backslash; the loop's own step then passes that letter.
        if (++i == text.size())
            return false;
        switch (text[i]) {
        case '\\': out += '\\'; break;
        case 'r': out += '\r'; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 's': out += ' '; break;
        case 'v': out += '\v'; break;
        case 'f': out += '\f'; break;
        default: return false;
        }
    }
    return true;
}

// Takes both letter cases, although the writers here produce lower case only; -1 marks any other
// character.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

UserRegistry::UserRegistry(std::string dataFolder)
{
    // Without a folder m_path stays empty, which is what the accessors test for.
    if (!dataFolder.empty())
        m_path = dataFolder + "/registry.ini";
}

bool UserRegistry::ReadRaw(const std::string& key, const std::string& name, std::string& raw) const
{
    if (m_path.empty() || key.empty())
        return false;
    return ReadProfileString(m_path, key, StoredName(name), raw);
}

bool UserRegistry::WriteRaw(const std::string& key, const std::string& name, const std::string& raw)
{
    if (m_path.empty() || key.empty())
        return false;
    return WriteProfileString(m_path, key, StoredName(name), raw);
}

bool UserRegistry::ReadString(const std::string& key, const std::string& name, std::string& value) const
{
    std::string raw;
    // A value stored under another type fails just as a missing one does; no conversion is tried.
    if (!ReadRaw(key, name, raw) || !StartsWith(raw, kString))
        return false;
    std::string text;
    if (!UnescapeText(raw.substr(std::char_traits<char>::length(kString)), text))
        return false;
    value = std::move(text);
    return true;
}

bool UserRegistry::ReadDword(const std::string& key, const std::string& name, DWORD& value) const
{
    std::string raw;
    if (!ReadRaw(key, name, raw) || !StartsWith(raw, kDword))
        return false;
    const std::string digits = raw.substr(std::char_traits<char>::length(kDword));
    // Eight digits fill 32 bits, so a longer text would lose its top digits. Shorter ones are
    // accepted.
    if (digits.empty() || digits.size() > 8)
        return false;
    DWORD v = 0;
    for (char c : digits) {
        const int d = HexDigit(c);
        if (d < 0)
            return false;
        // Each digit moves the earlier ones up by four bits: "1f" gives 1, then 1 * 16 + 15 = 31.
        v = (v << 4) | static_cast<DWORD>(d);
    }
    value = v;
    return true;
}

bool UserRegistry::ReadBinary(const std::string& key, const std::string& name,
                              std::vector<std::uint8_t>& value) const
{
    std::string raw;
    if (!ReadRaw(key, name, raw) || !StartsWith(raw, kBinary))
        return false;
    const std::string digits = raw.substr(std::char_traits<char>::length(kBinary));
    // An even count guarantees that digits[i + 1] exists in the loop. No digits at all is valid
    // and reads as an empty vector.
    if (digits.size() % 2 != 0)
        return false;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(digits.size() / 2);
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        const int high = HexDigit(digits[i]);
        const int low = HexDigit(digits[i + 1]);
        if (high < 0 || low < 0)
            return false;
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    value = std::move(bytes);
    return true;
}

bool UserRegistry::WriteString(const std::string& key, const std::string& name, const std::string& value)
{
    return WriteRaw(key, name, kString + EscapeText(value));
}

bool UserRegistry::WriteDword(const std::string& key, const std::string& name, DWORD value)
{
    // Eight digits and the terminating null; 255 is written as "000000ff".
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(value));
    return WriteRaw(key, name, kDword + std::string(digits));
}

bool UserRegistry::WriteBinary(const std::string& key, const std::string& name,
                               const std::vector<std::uint8_t>& value)
{
    static const char* hex = "0123456789abcdef";
    std::string raw = kBinary;
    raw.reserve(raw.size() + value.size() * 2);
    for (std::uint8_t b : value) {
        // The high half goes first, as ReadBinary expects: 0x3A becomes "3a".
        raw += hex[b >> 4];
        raw += hex[b & 0xF];
    }
    return WriteRaw(key, name, raw);
}

bool UserRegistry::DeleteValue(const std::string& key, const std::string& name)
{
    if (m_path.empty() || key.empty())
        return false;
    return DeleteProfileKey(m_path, key, StoredName(name));
}

std::vector<std::string> UserRegistry::ValueNames(const std::string& key) const
{
    if (m_path.empty() || key.empty())
        return {};
    std::vector<std::string> names = ReadProfileSectionKeys(m_path, key);
    // Gives the default value its empty name again, so each returned name can be passed straight
    // to the read functions.
    for (auto& n : names)
        if (n == kDefaultValue)
            n.clear();
    return names;
}

bool UserRegistry::KeyExists(const std::string& key) const
{
    return !ValueNames(key).empty();
}
