// The MACD pair a chart draws: with the "Extra Smoothing" calculation
// (VAL_INDICATOR_CALC_MACD 1) series 37 and its trigger 36, with any other
// value series 38 and its trigger 39. The legend, the status bar and the Data
// tab read the same pair, so every figure shown is that of the drawn line.
#pragma once

namespace studies {

struct MacdLines {
    unsigned line;
    unsigned trigger;
};

constexpr int kMacdExtraSmoothing = 1;

constexpr MacdLines DrawnMacdLines(int calculation)
{
    return calculation == kMacdExtraSmoothing ? MacdLines{37, 36} : MacdLines{38, 39};
}

} // namespace studies
