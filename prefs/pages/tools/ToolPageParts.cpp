/*
 * Builds the control specs that several tool pages have in common, each bound to a tool setting by
 * its ToolKey, so that the pages differ only in ids, captions and counts.
 */
#include "prefs/pages/tools/ToolPageParts.h"

#include <algorithm>

namespace prefs {

ControlList ToolFill(int id, std::string label)
{
    return {LabelText(std::move(label)), PenColorCombo(id, ToolKey("TOOL_PEN_BKG"))};
}

ControlList ToolFontGroup(FontGroupIds ids)
{
    return Controls({{HeadingText("Font")}, FontGroup(ToolKey("TOOL_FONT"), ToolKey("TOOL_COLOR_FONT"), ids)});
}

ControlSpec ToolFlag(int id, std::uint32_t bit, std::string caption)
{
    return CheckFlip(id, ToolKey("TOOL_FLAGS"), bit, std::move(caption));
}

std::vector<std::string> PointLabelStyleItems(int count)
{
    static const std::vector<std::string> styles = {"123",         "(1)(2)(3)",   "i ii iii", "(i)(ii)(iii)",
                                                    "I II III",    "(I)(II)(III)", "abc",      "(a)(b)(c)",
                                                    "ABC",         "(A)(B)(C)"};
    // Keeps the count within the list: 3 gives "123", "(1)(2)(3)" and "i ii iii", 12 gives all
    // ten, and -1 gives none.
    const auto n = static_cast<std::size_t>(std::clamp(count, 0, static_cast<int>(styles.size())));
    return {styles.begin(), styles.begin() + static_cast<std::ptrdiff_t>(n)};
}

ControlSpec PointLabelStyleCombo(int count)
{
    return DropList(1008, ToolKey("TOOL_OPTIONAL"), PointLabelStyleItems(count));
}

} // namespace prefs
