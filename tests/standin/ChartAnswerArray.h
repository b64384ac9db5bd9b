// One array of a web chart answer as the stand-in writes it, read by the
// stand-in's tests without the program's own reader.
#pragma once

#include "platform/core/ClassicNumbers.h"

#include <string>
#include <vector>

namespace qrn::test {

// The values of the array of `key` ("close", "volume", "timestamp") as
// numbers; empty when the answer has none.
inline std::vector<double> ChartAnswerArray(const std::string& answer, const std::string& key)
{
    std::vector<double> values;
    const std::size_t at = answer.find("\"" + key + "\":[");
    if (at == std::string::npos)
        return values;
    std::size_t from = answer.find('[', at) + 1;
    const std::size_t end = answer.find(']', from);
    while (from < end) {
        std::size_t comma = answer.find(',', from);
        if (comma == std::string::npos || comma > end)
            comma = end;
        values.push_back(qrn::ClassicStrtod(answer.substr(from, comma - from).c_str(), nullptr));
        from = comma + 1;
    }
    return values;
}

} // namespace qrn::test
