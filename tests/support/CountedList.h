// A failure message's account of a list: how many entries it holds, named by
// `noun`, then its first `shown` entries, one a line.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace qrn::test {

inline std::string CountedList(const std::vector<std::string>& entries, const std::string& noun, std::size_t shown)
{
    std::string text = std::to_string(entries.size()) + " " + noun;
    for (std::size_t i = 0; i < entries.size() && i < shown; ++i)
        text += "\n  " + entries[i];
    return text;
}

} // namespace qrn::test
