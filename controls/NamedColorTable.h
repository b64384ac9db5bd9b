// The 122 named colours the colour picker offers, in list order.
#pragma once

#include "platform/core/WinTypes.h"

#include <array>
#include <cstddef>

struct NamedColor {
    COLORREF color;
    const char* name;
};

constexpr std::size_t kNamedColorCount = 122;

const std::array<NamedColor, kNamedColorCount>& NamedColorTable();
