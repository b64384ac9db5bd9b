// The names, abbreviations and lengths of the recognised candlestick patterns.
#pragma once

namespace painter::overlays {

struct CandlePattern {
    const char* name = "";
    const char* abbreviation = "";
    int bars = 0;  // 0: nothing is drawn for the code
};

// Positive codes are bearish patterns, negative codes bullish ones.
CandlePattern CandlePatternOf(int code);

} // namespace painter::overlays
