// The trading preferences the chart reads from the settings.
#pragma once

struct TradingPreferences {
    int trailingStop = 0;
    bool trailing = false;
    bool pips = false;
    int trailingAmount = 0;
    bool reversal = false;
};
