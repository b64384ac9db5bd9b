#include "marketdata/YQAnswerValues.h"

#include <algorithm>

namespace api::YQ {

std::optional<std::string_view> ListText(std::string_view answer, std::string_view key)
{
    std::size_t at = answer.find(key);
    if (at == std::string_view::npos)
        return std::nullopt;
    while (at < answer.size() && answer[at] == ']')
        ++at;
    const std::size_t end = std::min(answer.find(']', at), answer.size());
    const std::string_view segment = answer.substr(at, end - at);
    const std::size_t open = segment.rfind('[');
    if (open == std::string_view::npos)
        return std::nullopt;
    const std::string_view values = segment.substr(open + 1);
    const std::size_t first = values.find_first_not_of(" \t\r\n");
    if (first != std::string_view::npos && values[first] == '{')
        return values.substr(values.size());  // objects, no values
    return values;
}

AnswerValues::AnswerValues(std::string_view answer, std::string_view key)
{
    m_text = ListText(answer, key).value_or(std::string_view());
}

std::string_view AnswerValues::Peek() const
{
    const std::size_t first = m_text.find_first_not_of(',');
    if (first == std::string_view::npos)
        return {};
    return m_text.substr(first, m_text.find(',', first) - first);
}

std::string_view AnswerValues::Next()
{
    const std::string_view value = Peek();
    if (value.empty()) {
        m_text = {};
        return value;
    }
    m_text.remove_prefix(static_cast<std::size_t>(value.data() + value.size() - m_text.data()));
    return value;
}

std::size_t AnswerValues::Left() const
{
    std::size_t count = 0;
    bool inValue = false;
    for (const char c : m_text) {
        if (c == ',')
            inValue = false;
        else if (!inValue) {
            inValue = true;
            ++count;
        }
    }
    return count;
}

} // namespace api::YQ
