// One list of a chart answer walked a value at a time, read as ValueList
// reads it (from the key's first occurrence, the array's values, cut at
// commas, runs counting as one), without a list of the values:
// a history's lists hold as many values as it has days.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace api::YQ {

// The text of a key's values in a chart answer: from the key's first
// occurrence (a run of "]" after it skipped) up to the next "]", the text
// after the last "[" before it. So a list the service wraps in an array of
// one object ("adjclose":[{"adjclose":[...]}]) is read from its inner array,
// its first value included; an array of objects without values ("[{}]")
// holds none. Nothing when the key or its array is absent.
std::optional<std::string_view> ListText(std::string_view answer, std::string_view key);

class AnswerValues {
public:
    // The values point into `answer`, which must outlive the walk.
    AnswerValues(std::string_view answer, std::string_view key);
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
