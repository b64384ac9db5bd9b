#include "painter/TextFit.h"

#include "platform/gdi/DC.h"

namespace painter {

namespace {

constexpr const char* kEllipsis = "...";

// The length of the UTF-8 character that ends at `end` (a whole character is dropped at a time).
size_t LastCharacterLength(const std::string& text, size_t end)
{
    size_t length = 1;
    while (length < end && (static_cast<unsigned char>(text[end - length]) & 0xC0) == 0x80)
        ++length;
    return length;
}

} // namespace

std::string FitText(CDC& dc, const std::string& text, int room)
{
    if (dc.GetTextExtent(text).cx <= room)
        return text;
    size_t end = text.size();
    while (end > 0) {
        end -= LastCharacterLength(text, end);
        std::string cut = text.substr(0, end);
        while (!cut.empty() && cut.back() == ' ')
            cut.pop_back();
        if (cut.empty())
            break;
        cut += kEllipsis;
        if (dc.GetTextExtent(cut).cx <= room)
            return cut;
    }
    return {};
}

} // namespace painter
