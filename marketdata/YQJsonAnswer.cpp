#include "marketdata/YQJsonAnswer.h"

#include "platform/core/Cp1252.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>

namespace api::YQ {

namespace {

constexpr std::string_view kBlanks = " \t\r\n";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

std::string_view WithoutByteOrderMark(std::string_view text)
{
    if (text.starts_with(kByteOrderMark))
        text.remove_prefix(kByteOrderMark.size());
    return text;
}

std::string_view TrimBlanks(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

bool IsCallbackName(std::string_view name)
{
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '$';
    });
}

// The thread's parser, and whether an answer reads with it now.
struct ThreadsParser {
    json::parser parser;
    bool held = false;
};

ThreadsParser& ThreadParser()
{
    thread_local ThreadsParser parser;
    return parser;
}

} // namespace

JsonAnswer::JsonAnswer(const std::string& buffer, std::string_view text) : m_answer(WithoutByteOrderMark(text))
{
    text = m_answer;
    ThreadsParser& shared = ThreadParser();
    if (!shared.held) {
        shared.held = m_holdsThreadsParser = true;
        m_parser = &shared.parser;
    } else {
        m_parser = &m_ownParser.emplace();
    }
    const std::size_t roomAfter =
        static_cast<std::size_t>(buffer.data() + buffer.capacity() - (text.data() + text.size()));
    if (roomAfter >= simdjson::SIMDJSON_PADDING) {
        m_text = simdjson::padded_string_view(text.data(), text.size(), text.size() + roomAfter);
    } else {
        m_copy = simdjson::padded_string(text);
        m_text = simdjson::padded_string_view(m_copy.data(), m_copy.size(), m_copy.size() + simdjson::SIMDJSON_PADDING);
    }
    m_error = m_parser->iterate(m_text).get(m_document);
    // The library looks at every byte before it gives the document: a text
    // it refuses for what a repair mends is read again from a repaired copy,
    // and a text it takes costs nothing more.
    if (m_error == simdjson::UTF8_ERROR || m_error == simdjson::UNESCAPED_CHARS)
        ReadRepaired();
}

void JsonAnswer::ReadRepaired()
{
    m_copy = simdjson::padded_string();
    m_shifts.clear();
    m_repaired = WithTextRepaired(m_answer, &m_shifts);
    m_repaired.reserve(m_repaired.size() + simdjson::SIMDJSON_PADDING);
    m_text = simdjson::padded_string_view(m_repaired.data(), m_repaired.size(), m_repaired.capacity());
    m_error = m_parser->iterate(m_text).get(m_document);
}

JsonAnswer::~JsonAnswer()
{
    if (m_holdsThreadsParser)
        ThreadParser().held = false;
}

simdjson::simdjson_result<json::value> JsonAnswer::Root()
{
    if (m_error)
        return m_error;
    return m_document.get_value();
}

std::string JsonAnswer::Refusal() const
{
    return m_error ? std::string(simdjson::error_message(m_error)) : std::string();
}

std::size_t JsonAnswer::AnswerOffsetOf(std::size_t copyOffset) const
{
    // The last run of replacements at or before the offset; the bytes
    // between it and the offset are the answer's one for one. (A token
    // begins and ends at a blank or a structural character, never inside a
    // replacement.)
    const auto after = std::upper_bound(m_shifts.begin(), m_shifts.end(), copyOffset,
                                        [](std::size_t at, const Shift& shift) { return at < shift.copyAt; });
    if (after == m_shifts.begin())
        return copyOffset;
    const Shift& shift = *std::prev(after);
    return shift.answerAt + (copyOffset - shift.copyAt);
}

std::string_view JsonAnswer::TextOf(json::value& value) const
{
    const std::string_view token = value.raw_json_token();
    const std::size_t start = static_cast<std::size_t>(token.data() - m_text.data());
    const std::size_t at = AnswerOffsetOf(start);
    const std::size_t end = AnswerOffsetOf(start + token.size());
    if (at > m_answer.size() || end < at)
        return {};
    const std::string_view text = m_answer.substr(at, std::min(end - at, m_answer.size() - at));
    return text.substr(0, text.find_last_not_of(kBlanks) + 1);
}

namespace {

// The well-formed UTF-8 sequences by their first byte (Unicode's table of
// them): how many bytes they take, and the range of their second byte (every
// later one is 0x80 to 0xBF).
struct Utf8Lead {
    unsigned char first, last;  // the first bytes
    int length;
    unsigned char low, high;  // the second byte
};
constexpr Utf8Lead kUtf8Leads[] = {
    {0xC2, 0xDF, 2, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0xA0, 0xBF}, {0xE1, 0xEC, 3, 0x80, 0xBF},
    {0xED, 0xED, 3, 0x80, 0x9F}, {0xEE, 0xEF, 3, 0x80, 0xBF}, {0xF0, 0xF0, 4, 0x90, 0xBF},
    {0xF1, 0xF3, 4, 0x80, 0xBF}, {0xF4, 0xF4, 4, 0x80, 0x8F},
};

// The length of the well-formed UTF-8 character at `at`, or, when there is
// none, of the maximal part of one there (at least one byte) as a negative
// number.
int Utf8CharacterAt(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return 1;
    const auto row = std::find_if(std::begin(kUtf8Leads), std::end(kUtf8Leads),
                                  [&](const Utf8Lead& r) { return lead >= r.first && lead <= r.last; });
    if (row == std::end(kUtf8Leads))
        return -1;
    int have = 1;
    for (; have < row->length && at + have < text.size(); ++have) {
        const unsigned char next = byte(at + have);
        if (next < (have == 1 ? row->low : 0x80) || next > (have == 1 ? row->high : 0xBF))
            break;
    }
    return have == row->length ? row->length : -have;
}

bool IsHexDigit(char c)
{
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

char32_t HexValue(char digit)
{
    if (digit >= '0' && digit <= '9')
        return static_cast<char32_t>(digit - '0');
    return static_cast<char32_t>(std::tolower(static_cast<unsigned char>(digit)) - 'a' + 10);
}

// The code unit of a "\uXXXX" at `at` (the backslash), none when its four
// hex digits are not all there.
std::optional<char32_t> CodeUnitAt(std::string_view text, std::size_t at)
{
    if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u')
        return std::nullopt;
    char32_t unit = 0;
    for (std::size_t i = at + 2; i < at + 6; ++i) {
        if (!IsHexDigit(text[i]))
            return std::nullopt;
        unit = unit * 16 + HexValue(text[i]);
    }
    return unit;
}

// Decodes the escape at `at` (its backslash) into `out`; returns the length
// of what it took.
std::size_t DecodeEscape(std::string_view text, std::size_t at, std::string& out)
{
    if (at + 1 >= text.size()) {
        out += kReplacement;
        return 1;
    }
    const char kind = text[at + 1];
    static constexpr std::pair<char, char> kSimple[] = {{'"', '"'},  {'\\', '\\'}, {'/', '/'},  {'b', '\b'},
                                                        {'f', '\f'}, {'n', '\n'},   {'r', '\r'}, {'t', '\t'}};
    for (const auto& [written, meant] : kSimple)
        if (kind == written) {
            out += meant;
            return 2;
        }
    if (kind != 'u') {
        // An unknown escape: the backslash and the whole character after it.
        out += kReplacement;
        const int length = Utf8CharacterAt(text, at + 1);
        return 1 + static_cast<std::size_t>(length > 0 ? length : -length);
    }
    const std::optional<char32_t> unit = CodeUnitAt(text, at);
    if (!unit) {
        // "\u" and the hex digits that stand.
        std::size_t length = 2;
        while (length < 6 && at + length < text.size() && IsHexDigit(text[at + length]))
            ++length;
        out += kReplacement;
        return length;
    }
    constexpr std::size_t kEscape = 6;
    if (*unit >= 0xD800 && *unit <= 0xDBFF) {
        const std::optional<char32_t> low = CodeUnitAt(text, at + kEscape);
        if (low && *low >= 0xDC00 && *low <= 0xDFFF) {
            qrn::AppendUtf8(out, 0x10000 + ((*unit - 0xD800) << 10) + (*low - 0xDC00));
            return 2 * kEscape;
        }
    }
    if ((*unit >= 0xD800 && *unit <= 0xDFFF) || *unit == 0)
        out += kReplacement;
    else
        qrn::AppendUtf8(out, *unit);
    return kEscape;
}

} // namespace

std::string WithTextRepaired(std::string_view text, std::vector<JsonAnswer::Shift>* shifts)
{
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    std::size_t at = 0, copied = 0;  // copied: the text before it is in `out`
    bool inString = false, escaped = false;
    while (at < text.size()) {
        const auto byte = static_cast<unsigned char>(text[at]);
        int length = 1;  // of the character at `at`; negative: the bytes replaced
        if (byte >= 0x20 && byte < 0x80) {
            if (escaped)
                escaped = false;
            else if (byte == '"')
                inString = !inString;
            else if (byte == '\\' && inString)
                escaped = true;
            ++at;
            continue;
        }
        if (byte < 0x20)
            length = inString ? -1 : 1;
        else
            length = Utf8CharacterAt(text, at);
        escaped = false;  // an escape of a character that is no ASCII one is the decoder's to mend
        if (length > 0) {
            at += static_cast<std::size_t>(length);
            continue;
        }
        out.append(text, copied, at - copied);
        out += kReplacement;
        at += static_cast<std::size_t>(-length);
        copied = at;
        if (shifts) {
            if (!shifts->empty() && shifts->back().copyAt == out.size() - kReplacement.size())
                shifts->back() = {out.size(), at};  // the same run goes on
            else
                shifts->push_back({out.size(), at});
        }
    }
    out.append(text, copied, std::string_view::npos);
    return out;
}

bool OpensAsObjectOf(std::string_view text, std::string_view key)
{
    text = TrimBlanks(WithoutByteOrderMark(text));
    if (!text.starts_with('{'))
        return false;
    text = TrimBlanks(text.substr(1));
    return text.size() > key.size() + 1 && text.front() == '"' && text.substr(1, key.size()) == key &&
           text[key.size() + 1] == '"';
}

std::string DecodedJsonString(std::string_view token)
{
    std::string out;
    if (token.empty() || token.front() != '"')
        return out;
    for (std::size_t at = 1; at < token.size();) {
        const char c = token[at];
        if (c == '"')
            break;
        if (c == '\\') {
            at += DecodeEscape(token, at, out);
        } else {
            out += c;
            ++at;
        }
    }
    return out;
}

std::optional<std::string> StringOf(json::value value)
{
    json::json_type type;
    if (value.type().get(type) || type != json::json_type::string)
        return std::nullopt;
    std::string_view text;
    std::string decoded = value.get_string().get(text) ? DecodedJsonString(value.raw_json_token()) : std::string(text);
    for (std::size_t nul = decoded.find('\0'); nul != std::string::npos; nul = decoded.find('\0', nul))
        decoded.replace(nul, 1, kReplacement);
    return decoded;
}

std::optional<long long> WholeNumberOf(json::value value)
{
    json::json_type type;
    if (value.type().get(type) || type != json::json_type::number)
        return std::nullopt;
    std::int64_t whole = 0;
    if (!value.get_int64().get(whole))
        return static_cast<long long>(whole);
    double number = 0.0;
    // Within the range of whole numbers a double holds exactly.
    constexpr double kLargest = 9007199254740992.0;  // 2^53
    if (value.get_double().get(number) || number != std::floor(number) || std::fabs(number) > kLargest)
        return std::nullopt;
    return static_cast<long long>(number);
}

std::string_view UnwrappedJson(std::string_view text)
{
    text = TrimBlanks(WithoutByteOrderMark(text));
    if (text.empty() || text.front() == '{')
        return text;
    const std::size_t open = text.find('(');
    if (open == std::string_view::npos || !IsCallbackName(TrimBlanks(text.substr(0, open))))
        return {};
    text = TrimBlanks(text.substr(open + 1));
    if (text.ends_with(';'))
        text = TrimBlanks(text.substr(0, text.size() - 1));
    if (!text.ends_with(')'))
        return {};
    return TrimBlanks(text.substr(0, text.size() - 1));
}

} // namespace api::YQ
