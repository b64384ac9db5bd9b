// How one order is drawn on its chart: the label parts shown, the label's
// font and colours, and the outline pen.
#pragma once

#include "platform/core/WinTypes.h"

#include <cstdint>

// Flag bits of OrderDisplayStyle::flags.
constexpr std::uint32_t ORDER_STYLE_TEXT = 0x01;
constexpr std::uint32_t ORDER_STYLE_SIDE = 0x02;
constexpr std::uint32_t ORDER_STYLE_TYPE = 0x04;
constexpr std::uint32_t ORDER_STYLE_PRICE = 0x08;
constexpr std::uint32_t ORDER_STYLE_QUANTITY = 0x10;
constexpr std::uint32_t ORDER_STYLE_STATUS = 0x40;

class OrderDisplayStyle {
public:
    static constexpr std::uint32_t kFactoryFlags = 0x5F;

    // Factory values, then the user's saved style.
    OrderDisplayStyle();
    OrderDisplayStyle(const OrderDisplayStyle&) = default;
    OrderDisplayStyle& operator=(const OrderDisplayStyle&) = default;

    void SetDefaults();
    // The user's saved style over what the style holds.
    void Load();
    void Reset(bool loadUserStyle);
    // Saves the style as the user's default.
    void Save() const;

    std::uint32_t flags = kFactoryFlags;
    LOGFONT font{};
    LOGPEN outlinePen{};
    COLORREF fontColor = 0;
    COLORREF filledColor = 0;
    COLORREF notFilledColor = 0;
};
