/*
 * Keeps settings as text under a file, a section and a key, and turns numbers, colors, pens, fonts
 * and byte lists into that text and back. Reads fetch the text and parse it, writes format the
 * value and store it, and the Exchange functions choose between the two by a direction flag. A
 * section name passed to a call replaces the object's current one and stays for later calls, while
 * null keeps it. The text read and the array key built live in two separate members, so a
 * reference to either holds until that member is next filled.
 */
#include "foundation/Ini.h"

#include "foundation/DataFolder.h"
#include "platform/core/ProfileIni.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view SkipBlanks(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    return text;
}

std::string ExecutableBaseName()
{
    // The link's text comes back without a terminator, so its length is taken from the result of
    // readlink.
    std::vector<char> buffer(4097);
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    std::string path = n > 0 ? std::string(buffer.data(), static_cast<size_t>(n)) : std::string("qrnkv");
    const size_t slash = path.find_last_of('/');
    if (slash != std::string::npos) {
        path.erase(0, slash + 1);
    }
    const size_t dot = path.find_last_of('.');
    // A dot in first place is part of the name, not the start of an extension: "chart.bin" gives
    // "chart", but ".chart" stays whole.
    if (dot != std::string::npos && dot > 0) {
        path.erase(dot);
    }
    return path;
}

std::string CurrentFolderWithSlash()
{
    std::vector<char> buffer(4097);
    std::string folder = ::getcwd(buffer.data(), buffer.size()) ? buffer.data() : ".";
    // Stripping the separators first leaves exactly one at the end: the root "/" becomes empty and
    // then "/" again, and a failed getcwd gives "./".
    while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) {
        folder.pop_back();
    }
    return folder + "/";
}

// Blanks the settings file drops at either end of a value.
bool IsFileBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// A text the file would not keep as it is (a blank at either end, or a
// double quote at both) is stored in double quotes, which reading removes.
bool NeedsQuotes(const std::string& text)
{
    // front() and back() below need at least one character.
    if (text.empty())
        return false;
    return IsFileBlank(text.front()) || IsFileBlank(text.back()) ||
           (text.size() >= 2 && text.front() == '"' && text.back() == '"');
}

std::string Quoted(const std::string& text)
{
    // A text already in quotes gets a second pair, so that the one pair Unquoted removes is the
    // added one: "abc" with its quotes is stored with two at each end and reads back with one.
    return NeedsQuotes(text) ? '"' + text + '"' : text;
}

std::string Unquoted(const std::string& text)
{
    // The length check keeps a lone double quote, which would otherwise count as both the opening
    // and the closing one.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        return text.substr(1, text.size() - 2);
    return text;
}

// A face field of at most 31 characters with nothing after its terminator,
// as a face reads back once written.
void ClearAfterFace(char (&face)[LF_FACESIZE])
{
    face[LF_FACESIZE - 1] = '\0';
    const std::size_t length = strnlen(face, LF_FACESIZE);
    std::memset(face + length, 0, LF_FACESIZE - length);
}

// Pen widths outside 0 to 5 become 1, not the nearest limit: 12 gives 1, as does -3.
int LowPenCheck(int width)
{
    return (width < 0 || width > 5) ? 1 : width;
}

} // namespace

// ---- construction -----------------------------------------------------------

CIni::CIni(const std::string& file, const std::string& section, int moduleFolder)
    : m_moduleFolder(moduleFolder), m_file(file), m_section(section)
{
    // The folder choice matters just for an empty file name; a name that was given is used as it
    // stands.
    if (m_file.empty()) {
        const std::string folder = m_moduleFolder ? GetProgramFolder() : CurrentFolderWithSlash();
        m_file = folder + ExecutableBaseName() + ".ini";
    }
    if (m_section.empty()) {
        m_section = ExecutableBaseName();
    }
}

CIni::~CIni() = default;

// The change outlasts the call that made it, which is why the array functions can set the section
// once and then pass null for the elements.
void CIni::UseSection(const char* section)
{
    if (section) {
        m_section = section;
    }
}

const std::string& CIni::ArrayKey(const std::string& key, int index)
{
    // Built in a member, so reading an array allocates no key.
    char digits[16];
    // An int takes at most 11 characters with its sign, so 16 suffice. For key "Pen" and index 3
    // the result is "Pen_3"; the next call overwrites it.
    const auto end = std::to_chars(digits, digits + sizeof digits, index).ptr;
    m_arrayKey.assign(key);
    m_arrayKey += '_';
    m_arrayKey.append(digits, end);
    return m_arrayKey;
}

// ---- text forms ---------------------------------------------------------------

std::string CIni::FormatDouble(double value)
{
    // "%g" without the locale's decimal comma.
    char text[64];
    // Six significant digits are kept, so a larger precision is lost on the way to the file:
    // 1234567.0 is written as "1.23457e+06".
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
    return std::string(text, result.ptr);
}

std::string CIni::FormatInt(int value)
{
    return std::to_string(value);
}

// Two lower-case hex digits per channel with red first, although red is the low byte of a
// COLORREF: red 255, green 128, blue 0 gives "ff8000".
std::string CIni::FormatColor(COLORREF value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%2.2x%2.2x%2.2x", GetRValue(value), GetGValue(value), GetBValue(value));
    return text;
}

// Color, style and width, as in "ff0000,0,1". Of the width point just x is written, so GetLogPen
// takes y from its default.
std::string CIni::FormatLogPen(const LOGPEN& pen)
{
    char text[64];
    std::snprintf(text, sizeof text, "%2.2x%2.2x%2.2x,%d,%d", GetRValue(pen.lopnColor), GetGValue(pen.lopnColor),
                  GetBValue(pen.lopnColor), static_cast<int>(pen.lopnStyle), static_cast<int>(pen.lopnWidth.x));
    return text;
}

std::string CIni::FormatLogFont(const LOGFONT& font)
{
    char numbers[192];
    // Thirteen numbers, each followed by a comma, need at most 92 characters here. The face comes
    // last so that commas inside it cannot be taken for separators.
    std::snprintf(numbers, sizeof numbers, "%d,%d,%d,%d,%d,%u,%u,%u,%u,%u,%u,%u,%u,", static_cast<int>(font.lfHeight),
                  static_cast<int>(font.lfWidth), static_cast<int>(font.lfEscapement),
                  static_cast<int>(font.lfOrientation), static_cast<int>(font.lfWeight), unsigned{font.lfItalic},
                  unsigned{font.lfUnderline}, unsigned{font.lfStrikeOut}, unsigned{font.lfCharSet},
                  unsigned{font.lfOutPrecision}, unsigned{font.lfClipPrecision}, unsigned{font.lfQuality},
                  unsigned{font.lfPitchAndFamily});
    std::string text = numbers;
    // At most 31 characters: the face field keeps its terminator.
    text.append(font.lfFaceName, strnlen(font.lfFaceName, LF_FACESIZE - 1));
    return text;
}

// A comma follows the last number too, because the reader in ExchangeByteArray takes a number just
// when it finds its comma: 1, 2, 255 gives "1,2,255,". A null pointer gives an empty text.
std::string CIni::FormatByteArray(const BYTE* bytes, int count)
{
    std::string text;
    for (int i = 0; bytes && i < count; ++i) {
        text += std::to_string(unsigned{bytes[i]});
        text += ',';
    }
    return text;
}

// Reads the leading number and ignores what follows, so " -42px" gives -42 and a text with no
// digits gives 0. Numbers too large for an int stop at its limits instead of wrapping.
int CIni::ParseInt(std::string_view text)
{
    text = SkipBlanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            break;
        }
        value = value * 10 + (c - '0');
        // The cap is one above INT_MAX so that the magnitude of INT_MIN survives until the sign is
        // applied; a positive number at the cap is brought down by the final clamp. Leaving the
        // loop here also keeps long digit runs from overflowing the long long.
        if (value > static_cast<long long>(INT_MAX) + 1) {
            value = static_cast<long long>(INT_MAX) + 1;
            break;
        }
    }
    if (negative) {
        value = -value;
    }
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

double CIni::ParseDouble(std::string_view text)
{
    text = SkipBlanks(text);
    // std::from_chars takes neither leading blanks nor a plus sign, so both are removed
    // beforehand. Once the plus is gone, "+-5" would read as -5, hence the check for a minus after
    // it.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return 0.0;
        }
    }
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // Text without a number, a number out of range and the words "inf" and "nan" all give 0, so
    // callers get a finite value. Trailing text is ignored: "3.5x" gives 3.5.
    if (result.ec != std::errc() || !std::isfinite(value)) {
        return 0.0;
    }
    return value;
}

// ---- raw access -----------------------------------------------------------------

const std::string* CIni::RawIfAny(const std::string& key, const char* section)
{
    UseSection(section);
    // The pointer refers to m_value and is good until the next read that fills it; null tells a
    // missing key from one stored with an empty value.
    return ReadProfileString(m_file, m_section, key, m_value) ? &m_value : nullptr;
}

// The default comes as a callable so that its text is built just when the key is missing. It then
// takes the place of the stored text in m_value, and callers parse both alike.
template <typename FormatDefault>
const std::string& CIni::RawOr(const std::string& key, const char* section, FormatDefault formatDefault)
{
    if (!RawIfAny(key, section))
        m_value = formatDefault();
    return m_value;
}

// Hands back the stored text with any quotes the profile reader leaves on it, unlike GetString.
// The reference is to m_value, so copy it before another raw or numeric read.
const std::string& CIni::GetRawString(const std::string& key, const char* section, const char* def)
{
    return RawOr(key, section, [def] { return std::string(def ? def : ""); });
}

bool CIni::WriteRaw(const std::string& key, const std::string& value)
{
    return WriteProfileString(m_file, m_section, key, value);
}

// ---- typed reads ------------------------------------------------------------------

std::string CIni::GetString(const std::string& key, const std::string& def, const char* section)
{
    UseSection(section);
    std::string value;
    // The default is returned untouched, since quotes in it belong to the text; the quotes
    // WriteString may have added are removed from a stored value alone.
    if (!ReadProfileString(m_file, m_section, key, value))
        return def;
    return Unquoted(value);
}

double CIni::GetDouble(const std::string& key, double def, const char* section)
{
    // A missing key sends the default through the same six-digit text as a written value, so a
    // default of 1234567.0 comes back as 1234570.0, just as it would after being saved.
    return ParseDouble(RawOr(key, section, [def] { return FormatDouble(def); }));
}

float CIni::GetFloat(const std::string& key, float def, const char* section)
{
    const double value = ParseDouble(RawOr(key, section, [def] { return FormatDouble(def); }));
    // A double may hold what a float cannot: "1e39" parses but gives 0 here, in line with
    // ParseDouble's answer to numbers out of its own range.
    return std::fabs(value) > FLT_MAX ? 0.0f : static_cast<float>(value);
}

// A key the file does not hold reads as its default would once written:
// the readers below start from the default's fields, which is what reading
// its written form gives, and skip that form.

int CIni::GetInt(const std::string& key, int def, const char* section)
{
    const std::string* text = RawIfAny(key, section);
    // The default stands in for a missing key, not for a bad value: a stored "abc" gives 0.
    return text ? ParseInt(*text) : def;
}

BOOL CIni::GetBool(const std::string& key, BOOL def, const char* section)
{
    const std::string* text = RawIfAny(key, section);
    // The number is passed on as stored, so 2 stays 2; GetLittleBool is the one that reduces it to
    // true or false.
    return text ? ParseInt(*text) : def;
}

bool CIni::GetLittleBool(const std::string& key, bool def, const char* section)
{
    const std::string* text = RawIfAny(key, section);
    return text ? ParseInt(*text) != 0 : def;
}

COLORREF CIni::GetColor(const std::string& key, COLORREF def, const char* section)
{
    // sscanf fills the channels in order and stops at the first that does not match, so starting
    // from the default completes a short text: "ff80" sets red and green and leaves the default's
    // blue.
    unsigned r = GetRValue(def), g = GetGValue(def), b = GetBValue(def);
    if (const std::string* text = RawIfAny(key, section))
        std::sscanf(text->c_str(), "%2x%2x%2x", &r, &g, &b);
    return static_cast<COLORREF>((r & 0xFF) + 256 * (g & 0xFF) + 65536 * (b & 0xFF));
}

LOGPEN CIni::GetLogPen(const std::string& key, const LOGPEN& def, const char* section)
{
    // As in GetColor, fields the text does not reach keep the default's values. The range checks
    // further down apply to the default as well as to the stored pen.
    unsigned r = GetRValue(def.lopnColor), g = GetGValue(def.lopnColor), b = GetBValue(def.lopnColor);
    unsigned style = def.lopnStyle;
    int width = def.lopnWidth.x;
    if (const std::string* text = RawIfAny(key, section))
        std::sscanf(text->c_str(), "%2x%2x%2x,%u,%d", &r, &g, &b, &style, &width);
    LOGPEN pen{};
    // Styles above 4 fall back to 0 and widths outside the range to 1: "0000ff,9,12" gives a blue
    // pen of style 0 and width 1.
    pen.lopnStyle = style > 4 ? 0 : style;
    pen.lopnWidth.x = LowPenCheck(width);
    pen.lopnWidth.y = LowPenCheck(def.lopnWidth.y);
    pen.lopnColor = static_cast<COLORREF>((r & 0xFF) + 256 * (g & 0xFF) + 65536 * (b & 0xFF));
    return pen;
}

LOGFONT CIni::GetLogFont(const std::string& key, const LOGFONT& def, const char* section)
{
    const std::string* held = RawIfAny(key, section);
    if (!held) {
        // Written, the default's face keeps at most 31 characters; read, it
        // has nothing after its terminator.
        LOGFONT font = def;
        ClearAfterFace(font.lfFaceName);
        return font;
    }
    const std::string& text = *held;
    int height = def.lfHeight, width = def.lfWidth, escapement = def.lfEscapement;
    int orientation = def.lfOrientation, weight = def.lfWeight;
    // Unlike the five sizes above, these start at 0 and not at the default's values, so a text
    // that ends before them leaves them 0. They are ints because %d writes a whole int, which a
    // BYTE field could not hold.
    int bytes[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    // The face is the rest of the text after the thirteenth comma, spaces
    // and all; at most 31 characters, so it fits its 32-byte field with the
    // terminator.
    char face[LF_FACESIZE] = {};
    std::memcpy(face, def.lfFaceName, LF_FACESIZE);
    face[LF_FACESIZE - 1] = '\0';
    // %n stores the count of characters read so far, and sscanf reaches it just when the
    // thirteenth comma has matched. If -1 remains, the text ended early or was malformed, and the
    // default's face is used.
    int faceAt = -1;
    std::sscanf(text.c_str(), "%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%n", &height, &width, &escapement, &orientation,
                &weight, &bytes[0], &bytes[1], &bytes[2], &bytes[3], &bytes[4], &bytes[5], &bytes[6], &bytes[7],
                &faceAt);
    char scanned[LF_FACESIZE] = {};
    const bool hasFace = faceAt > 0;  // an empty face after the numbers is the face written
    if (hasFace) {
        // copy adds no terminator; the zeroed array and the limit of 31 characters supply it. An
        // offset at the very end of the text is valid and copies nothing.
        text.copy(scanned, LF_FACESIZE - 1, static_cast<std::size_t>(faceAt));
        ClearAfterFace(scanned);
    }
    LOGFONT font{};
    font.lfHeight = height;
    font.lfWidth = width;
    font.lfEscapement = escapement;
    font.lfOrientation = orientation;
    font.lfWeight = weight;
    // The casts keep the low eight bits, so a stored 256 reads as 0.
    font.lfItalic = static_cast<BYTE>(bytes[0]);
    font.lfUnderline = static_cast<BYTE>(bytes[1]);
    font.lfStrikeOut = static_cast<BYTE>(bytes[2]);
    font.lfCharSet = static_cast<BYTE>(bytes[3]);
    font.lfOutPrecision = static_cast<BYTE>(bytes[4]);
    font.lfClipPrecision = static_cast<BYTE>(bytes[5]);
    font.lfQuality = static_cast<BYTE>(bytes[6]);
    font.lfPitchAndFamily = static_cast<BYTE>(bytes[7]);
    std::memcpy(font.lfFaceName, hasFace ? scanned : face, LF_FACESIZE);
    return font;
}

// ---- typed writes -------------------------------------------------------------------

bool CIni::WriteString(const std::string& key, const std::string& value, const char* section)
{
    UseSection(section);
    // Plain strings alone pass through Quoted; the other writers store their formatted text
    // directly.
    return WriteRaw(key, Quoted(value));
}

bool CIni::WriteDouble(const std::string& key, double value, const char* section)
{
    UseSection(section);
    return WriteRaw(key, FormatDouble(value));
}

bool CIni::WriteFloat(const std::string& key, float value, const char* section)
{
    UseSection(section);
    // Rounding to six digits hides the extra digits that widening brings out: 0.1f is written as
    // "0.1".
    return WriteRaw(key, FormatDouble(static_cast<double>(value)));
}

bool CIni::WriteInt(const std::string& key, int value, const char* section)
{
    UseSection(section);
    return WriteRaw(key, FormatInt(value));
}

bool CIni::WriteBool(const std::string& key, BOOL value, const char* section)
{
    UseSection(section);
    // The value is written as it is, so a BOOL other than 0 or 1 keeps its number, which GetBool
    // gives back.
    return WriteRaw(key, FormatInt(value));
}

bool CIni::WriteLittleBool(const std::string& key, bool value, const char* section)
{
    UseSection(section);
    return WriteRaw(key, value ? "1" : "0");
}

bool CIni::WriteByte(const std::string& key, BYTE value, const char* section)
{
    UseSection(section);
    return WriteRaw(key, FormatInt(value));
}

bool CIni::WriteColor(const std::string& key, COLORREF value, const char* section)
{
    UseSection(section);
    return WriteRaw(key, FormatColor(value));
}

bool CIni::WriteLogPen(const std::string& key, const LOGPEN& value, const char* section)
{
    UseSection(section);
    return WriteRaw(key, FormatLogPen(value));
}

// A line break would split the entry, and a blank at the end would be dropped by the file, so a
// face with either would read back changed. A leading blank is allowed, as it follows a comma
// inside the value. Just the 31 characters that would be written are examined.
bool CIni::IsStorableFace(const LOGFONT& font)
{
    const std::size_t length = strnlen(font.lfFaceName, LF_FACESIZE - 1);
    if (std::find_if(font.lfFaceName, font.lfFaceName + length, [](char c) { return c == '\r' || c == '\n'; }) !=
        font.lfFaceName + length)
        return false;
    return length == 0 || !IsFileBlank(font.lfFaceName[length - 1]);
}

bool CIni::WriteLogFont(const std::string& key, const LOGFONT& value, const char* section)
{
    // The section is switched before the face is checked, so it stays changed even when the font
    // is refused and nothing is written.
    UseSection(section);
    if (!IsStorableFace(value))
        return false;
    return WriteRaw(key, FormatLogFont(value));
}

// ---- exchanges ------------------------------------------------------------------------

bool CIni::Exchange(Direction dir, std::string* value, const std::string& key, const char* section,
                    const std::string& def)
{
    // Reading reports success even for a missing key, since the default fills the value; false can
    // come from writing alone. The other overloads follow the same rule.
    if (dir == Read) {
        *value = GetString(key, def, section);
        return true;
    }
    return WriteString(key, *value, section);
}

bool CIni::Exchange(Direction dir, double* value, const std::string& key, const char* section, double def)
{
    if (dir == Read) {
        *value = GetDouble(key, def, section);
        return true;
    }
    return WriteDouble(key, *value, section);
}

bool CIni::Exchange(Direction dir, float* value, const std::string& key, const char* section, float def)
{
    if (dir == Read) {
        *value = GetFloat(key, def, section);
        return true;
    }
    return WriteFloat(key, *value, section);
}

bool CIni::Exchange(Direction dir, int* value, const std::string& key, const char* section, int def)
{
    if (dir == Read) {
        *value = GetInt(key, def, section);
        return true;
    }
    return WriteInt(key, *value, section);
}

bool CIni::Exchange(Direction dir, DWORD* value, const std::string& key, const char* section, DWORD def)
{
    // The value travels as a signed int with the same bits: 4294967295 is written as "-1" and
    // reads back as 4294967295. Typed into the file as "4294967295", it would stop at 2147483647
    // instead.
    if (dir == Read) {
        *value = static_cast<DWORD>(GetInt(key, static_cast<int>(def), section));
        return true;
    }
    return WriteInt(key, static_cast<int>(*value), section);
}

bool CIni::Exchange(Direction dir, std::int16_t* value, const std::string& key, const char* section,
                    std::int16_t def)
{
    // Goes through the int overload with a temporary, because a pointer to 16 bits cannot receive
    // an int. On reading the low 16 bits are kept, so a stored 70000 gives 4464 and 40000 gives
    // -25536.
    int wide = *value;
    const bool ok = Exchange(dir, &wide, key, section, static_cast<int>(def));
    if (dir == Read) {
        *value = static_cast<std::int16_t>(static_cast<std::uint16_t>(wide & 0xFFFF));
    }
    return ok;
}

bool CIni::Exchange(Direction dir, BYTE* value, const std::string& key, const char* section, BYTE def)
{
    // Numbers beyond a byte wrap to their low eight bits: 300 gives 44 and -1 gives 255.
    if (dir == Read) {
        *value = static_cast<BYTE>(GetInt(key, def, section) & 0xFF);
        return true;
    }
    return WriteByte(key, *value, section);
}

bool CIni::Exchange(Direction dir, bool* value, const std::string& key, const char* section, bool def)
{
    if (dir == Read) {
        *value = GetLittleBool(key, def, section);
        return true;
    }
    return WriteLittleBool(key, *value, section);
}

bool CIni::Exchange(Direction dir, LOGPEN* value, const std::string& key, const char* section, const LOGPEN& def)
{
    if (dir == Read) {
        *value = GetLogPen(key, def, section);
        return true;
    }
    return WriteLogPen(key, *value, section);
}

bool CIni::Exchange(Direction dir, LOGFONT* value, const std::string& key, const char* section,
                    const LOGFONT& def)
{
    if (dir == Read) {
        *value = GetLogFont(key, def, section);
        return true;
    }
    return WriteLogFont(key, *value, section);
}

// COLORREF and DWORD are the same type, so an Exchange overload could not tell them apart. The
// separate name selects the hex form "ff8000" over a decimal number.
bool CIni::ExchangeColor(Direction dir, COLORREF* value, const std::string& key, const char* section,
                         COLORREF def)
{
    if (dir == Read) {
        *value = GetColor(key, def, section);
        return true;
    }
    return WriteColor(key, *value, section);
}

namespace {

// Runs one exchange per element, with a zero value as the default when no defaults are given. It
// stops at the first failure, and elements already handled stay read or written. A count of 0 or
// less does nothing and succeeds.
template <typename T, typename ExchangeOne>
bool ExchangeEach(T* first, int count, const T* defaults, ExchangeOne&& one)
{
    for (int i = 0; i < count; ++i) {
        const T def = defaults ? defaults[i] : T{};
        if (!one(first + i, i, def)) {
            return false;
        }
    }
    return true;
}

} // namespace

bool CIni::ExchangeArray(Direction dir, double* first, int count, const std::string& key, const char* section,
                         const double* defaults)
{
    UseSection(section);
    return ExchangeEach(first, count, defaults, [&](double* v, int i, double def) {
        // The key refers to m_arrayKey while the read fills m_value, so the name stays intact
        // during the exchange. Null keeps the section set above.
        return Exchange(dir, v, ArrayKey(key, i), nullptr, def);
    });
}

bool CIni::ExchangeArray(Direction dir, float* first, int count, const std::string& key, const char* section,
                         const float* defaults)
{
    UseSection(section);
    return ExchangeEach(first, count, defaults, [&](float* v, int i, float def) {
        return Exchange(dir, v, ArrayKey(key, i), nullptr, def);
    });
}

bool CIni::ExchangeArray(Direction dir, int* first, int count, const std::string& key, const char* section,
                         const int* defaults)
{
    UseSection(section);
    return ExchangeEach(first, count, defaults, [&](int* v, int i, int def) {
        return Exchange(dir, v, ArrayKey(key, i), nullptr, def);
    });
}

bool CIni::ExchangeArray(Direction dir, std::int16_t* first, int count, const std::string& key,
                         const char* section, const std::int16_t* defaults)
{
    UseSection(section);
    return ExchangeEach(first, count, defaults, [&](std::int16_t* v, int i, std::int16_t def) {
        return Exchange(dir, v, ArrayKey(key, i), nullptr, def);
    });
}

bool CIni::ExchangeArray(Direction dir, bool* first, int count, const std::string& key, const char* section,
                         const bool* defaults)
{
    UseSection(section);
    return ExchangeEach(first, count, defaults, [&](bool* v, int i, bool def) {
        return Exchange(dir, v, ArrayKey(key, i), nullptr, def);
    });
}

bool CIni::ExchangeArray(Direction dir, LOGPEN* first, int count, const std::string& key, const char* section,
                         const LOGPEN* defaults)
{
    UseSection(section);
    for (int i = 0; i < count; ++i) {
        // Without defaults a pen falls back to its own present value instead of a zero one, which
        // is why this loop does not use ExchangeEach. On reading, missing keys thus leave the
        // array's pens as they were, apart from the range checks of GetLogPen.
        const LOGPEN def = defaults ? defaults[i] : first[i];
        if (!Exchange(dir, first + i, ArrayKey(key, i), nullptr, def)) {
            return false;
        }
    }
    return true;
}

bool CIni::ExchangeArray(Direction dir, COLORREF* first, int count, const std::string& key, const char* section,
                         const COLORREF* defaults)
{
    UseSection(section);
    return ExchangeEach(first, count, defaults, [&](COLORREF* v, int i, COLORREF def) {
        // Array colors go through the DWORD overload and are stored as decimal numbers, unlike
        // those of ExchangeColor: red 255, green 128, blue 0 is "33023" here. Changing the form
        // would make stored arrays read differently.
        return Exchange(dir, static_cast<DWORD*>(v), ArrayKey(key, i), nullptr, static_cast<DWORD>(def));
    });
}

// The whole array sits under one key as a comma list, not under one key per element. There are no
// defaults: bytes the stored list does not reach keep what the caller put in them, and a missing
// key leaves them all unchanged.
bool CIni::ExchangeByteArray(Direction dir, BYTE* bytes, int count, const std::string& key, const char* section)
{
    std::string text = FormatByteArray(bytes, count);
    if (dir == Write) {
        return WriteString(key, text, section);
    }
    text = GetString(key, std::string(), section);
    int stored = 0;
    size_t start = 0;
    // Stops at count, so a longer stored list cannot run past the caller's array. With count 3,
    // "7,300," sets the first two bytes to 7 and 44 and leaves the third; an empty item between
    // two commas gives 0.
    while (stored < count) {
        const size_t comma = text.find(',', start);
        if (comma == std::string::npos) {
            break;  // a number without a comma after it is not taken
        }
        bytes[stored++] = static_cast<BYTE>(ParseInt(std::string_view(text).substr(start, comma - start)) & 0xFF);
        start = comma + 1;
    }
    return true;
}
