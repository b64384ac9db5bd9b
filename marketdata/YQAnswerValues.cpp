/*
 * Walks a list's comma-separated text through a view that shrinks from the front, copying no
 * values.
 */
#include "marketdata/YQAnswerValues.h"

#include "marketdata/YQChartLists.h"

#include <algorithm>

namespace api::YQ {

AnswerValues::AnswerValues(std::string_view answer, std::string_view key)
    : AnswerValues(FindChartLists(answer).Of(key))
{
}

AnswerValues::AnswerValues(std::optional<std::string_view> list) : m_text(list.value_or(std::string_view())) {}

std::string_view AnswerValues::Peek() const
{
    const std::size_t first = m_text.find_first_not_of(',');
    if (first == std::string_view::npos)
        return {};
    // Without a further comma the length reaches past the end and substr cuts it there, so the
    // last value comes whole.
    return m_text.substr(first, m_text.find(',', first) - first);
}

std::string_view AnswerValues::Next()
{
    const std::string_view value = Peek();
    if (value.empty()) {
        m_text = {};
        return value;
    }
    // Drops the skipped commas and the value but leaves the comma after it: ",5,6" gives "5" and
    // keeps ",6".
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
