// One list of a chart answer walked a value at a time, read as ValueList
// reads it (the list found by its own key in its own object, see
// YQChartLists.h; its values cut at commas, runs counting as one), without a
// list of the values: a history's lists hold as many values as it has days.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace api::YQ {

class AnswerValues {
public:
    // The list of `key` in the chart answer; none when the answer has no
    // such list. The values point into `answer`, which must outlive the walk.
    AnswerValues(std::string_view answer, std::string_view key);
    // The values of a list's text (as ChartLists holds it); none for nothing.
    explicit AnswerValues(std::optional<std::string_view> list);
    // The next value; empty once the list has ended (as ValueList's closing
    // empty entry, and after it).
    std::string_view Next();
    // The value Next would give, without moving on.
    std::string_view Peek() const;
    // The values not yet taken.
    std::size_t Left() const;

private:
    std::string_view m_text;  // the values not yet taken, up to the list's end
};

} // namespace api::YQ
