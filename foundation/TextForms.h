// Short text forms the drawing tools keep of themselves: tagged values, font
// and pen texts, and the colour of one step of a linear blend; and the lower
// case of a text.
#pragma once

#include "platform/core/WinTypes.h"

#include <string>
#include <string_view>

// The text with A to Z (and the C locale's other capitals) in lower case.
std::string LowerCase(std::string text);

// The marker ExtractTaggedValue returns when a tag is missing.
inline constexpr std::string_view kTaggedValueError = "<ERROR>";

// Finds tag (such as "<TOOL_TYPE>") in text at or after position and its
// closing tag ("</TOOL_TYPE>") after it; returns the text between them and
// moves position just past the closing tag. Returns "<ERROR>" and leaves
// position as it was when either tag is missing.
std::string ExtractTaggedValue(std::string_view text, std::string_view tag, int& position);

// "face,height,weight,italic,underline,strikeout,charset". In the face, '%',
// ',', '<', '>', control characters and a leading blank are written as %XX.
std::string FormatFontText(const LOGFONT& font);
// Reads a font text. Fields the text lacks keep the defaults: face
// "Times New Roman", height -100, weight 400, everything else 0. The face ends
// at the first comma and keeps at most 31 characters after its %XX escapes
// are undone; a text without a comma is all face.
LOGFONT ParseFontText(std::string_view text);

// "COLOR,style,width" with the colour word in uppercase hexadecimal.
std::string FormatPenText(const LOGPEN& pen);
// Reads a pen text. A missing colour or style is 0; a missing width is 1. Both
// width components take the width read.
LOGPEN ParsePenText(std::string_view text);

// The colour at step index of a blend of count steps from first to last. A
// count of 1 or less gives first; an index outside 0..count-1 gives the last
// step. Channels are rounded toward zero, so a falling channel stops one short
// of its target on the last step.
COLORREF InterpolateColor(int index, int count, COLORREF first, COLORREF last);
