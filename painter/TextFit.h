// A text cut to the room it has: whole when it fits, else shortened from its
// end with "..." appended, or nothing when not even one character and the
// dots fit.
#pragma once

#include <string>

class CDC;

namespace painter {

// Widths measured in the device context's current font.
std::string FitText(CDC& dc, const std::string& text, int room);

} // namespace painter
