// One turning point of the zig-zag overlay.
#pragma once

#include <cstdint>

struct Ziggy {
    std::int32_t bar = -1; // bar index of the turning point; -1 in the "no pivot" record
    std::int32_t high = 0; // 1 when the turning point is a high, 0 when a low
};
