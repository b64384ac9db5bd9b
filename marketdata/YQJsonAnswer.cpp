#include "marketdata/YQJsonAnswer.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace api::YQ {

namespace {

constexpr std::string_view kBlanks = " \t\r\n";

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

JsonAnswer::JsonAnswer(const std::string& buffer, std::string_view text) : m_answer(text)
{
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
}

JsonAnswer::~JsonAnswer()
{
    if (m_holdsThreadsParser)
        ThreadParser().held = false;
}

simdjson::simdjson_result<json::object> JsonAnswer::RootObject()
{
    if (m_error)
        return m_error;
    return m_document.get_object();
}

std::string_view JsonAnswer::TextOf(json::value& value) const
{
    const std::string_view token = value.raw_json_token();
    const std::size_t at = static_cast<std::size_t>(token.data() - m_text.data());
    if (at > m_answer.size())
        return {};
    const std::string_view text = m_answer.substr(at, std::min(token.size(), m_answer.size() - at));
    return text.substr(0, text.find_last_not_of(kBlanks) + 1);
}

std::optional<std::string> StringOf(json::value value)
{
    std::string_view text;
    if (value.get_string().get(text))
        return std::nullopt;
    return std::string(text);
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
    text = TrimBlanks(text);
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
