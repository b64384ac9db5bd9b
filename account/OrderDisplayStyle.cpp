/*
 * Fills an order's drawing style from built-in values and the stored preferences, and writes it
 * back as the user's default. Load only overlays what the style already holds, so the constructor
 * and Reset run SetDefaults first. Load and Save share one key table, which keeps each label flag
 * under the same key both ways.
 */
#include "account/OrderDisplayStyle.h"

#include "foundation/PreferenceStore.h"

#include <cstring>

namespace {

struct FlagKey {
    const char* key;
    std::uint32_t bit;
};

// Read and written in this order; a missing key keeps the previous answer.
constexpr FlagKey kFlagKeys[] = {
    {"BOOL_SHOW_ORDER_TEXT", ORDER_STYLE_TEXT},
    {"BOOL_SHOW_ORDER_TEXT_BUY", ORDER_STYLE_SIDE},
    {"BOOL_SHOW_ORDER_TEXT_PRICE", ORDER_STYLE_PRICE},
    {"BOOL_SHOW_ORDER_TEXT_QTY", ORDER_STYLE_QUANTITY},
    {"BOOL_SHOW_ORDER_TEXT_TYPE", ORDER_STYLE_TYPE},
};

constexpr const char* kPenKey = "LOGPEN_ORDER_OUTLINE";
constexpr const char* kFontKey = "LOGFONT_ORDER";
constexpr const char* kFontColorKey = "COLOR_ORDER_FONT";
constexpr const char* kFilledColorKey = "COLOR_ORDER_FILLED";
constexpr const char* kNotFilledColorKey = "COLOR_ORDER_NOTFILLED";

} // namespace

OrderDisplayStyle::OrderDisplayStyle()
{
    SetDefaults();
    Load();
}

void OrderDisplayStyle::SetDefaults()
{
    flags = kFactoryFlags;
    // Zeroing the whole struct also ends the face name, since the copy below leaves its last
    // character untouched.
    std::memset(&font, 0, sizeof font);
    font.lfHeight = 100;
    font.lfWeight = 700;
    std::strncpy(font.lfFaceName, "Arial", sizeof font.lfFaceName - 1);
    outlinePen.lopnStyle = 0;
    outlinePen.lopnWidth = POINT{1, 1};
    // A COLORREF holds blue, green, red from high to low byte, so this is red 0x99, green 0x32,
    // blue 0xCC.
    outlinePen.lopnColor = 0x00CC3299;
    fontColor = 0x00FFFFFF;
    filledColor = 0x000000FF;
    notFilledColor = 0x00000000;
}

void OrderDisplayStyle::Load()
{
    // Declared outside the loop so an answer carries over: with the first key stored as false and
    // the second missing, both bits are cleared.
    bool show = true;
    for (const FlagKey& entry : kFlagKeys) {
        GetPrefBool(show, entry.key);
        // Only bits in the table are touched; ORDER_STYLE_STATUS has no key and stays as it was.
        if (show)
            flags |= entry.bit;
        else
            flags &= ~entry.bit;
    }
    GetPrefLogPen(outlinePen, kPenKey);
    GetPrefLogFont(font, kFontKey);
    GetPrefColor(fontColor, kFontColorKey);
    GetPrefColor(filledColor, kFilledColorKey);
    GetPrefColor(notFilledColor, kNotFilledColorKey);
}

void OrderDisplayStyle::Reset(bool loadUserStyle)
{
    SetDefaults();
    if (loadUserStyle)
        Load();
}

void OrderDisplayStyle::Save() const
{
    for (const FlagKey& entry : kFlagKeys) {
        const bool show = (flags & entry.bit) != 0;
        SetPrefBool(show, entry.key);
    }
    SetPrefLogPen(outlinePen, kPenKey);
    SetPrefLogFont(font, kFontKey);
    SetPrefColor(fontColor, kFontColorKey);
    SetPrefColor(filledColor, kFilledColorKey);
    SetPrefColor(notFilledColor, kNotFilledColorKey);
}
