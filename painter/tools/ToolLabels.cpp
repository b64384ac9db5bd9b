#include "painter/tools/ToolLabels.h"

#include "foundation/NumberText.h"
#include "painter/tools/ToolText.h"

#include <cctype>

namespace {

constexpr int kStyleCount = 10;
constexpr int kLetters = 26;

bool InRange(int style) { return style >= 0 && style < kStyleCount; }

std::string Cased(std::string text, bool upper)
{
    for (char& c : text)
        c = static_cast<char>(upper ? std::toupper(static_cast<unsigned char>(c))
                                    : std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

std::string LabelPrefix(int style) { return InRange(style) && style % 2 == 1 ? "(" : ""; }
std::string LabelSuffix(int style) { return InRange(style) && style % 2 == 1 ? ")" : ""; }

std::string CountingLabel(int style, int number)
{
    if (!InRange(style))
        return {};
    const std::string pre = LabelPrefix(style);
    const std::string post = LabelSuffix(style);
    switch (style / 2) {
    case 0: return FormatToolText("%s%d%s", pre.c_str(), number, post.c_str());
    case 1:
    case 2: {
        const std::string roman = Cased(FormatRomanNumeral(number), style >= 4);
        return FormatToolText("%s%s%s", pre.c_str(), roman.c_str(), post.c_str());
    }
    default: {
        const char first = style >= 8 ? 'A' : 'a';
        const int step = ((number - 1) % kLetters + kLetters) % kLetters;
        return FormatToolText("%s%c%s", pre.c_str(), first + step, post.c_str());
    }
    }
}
