// The program's data mode as the chart and overlay pages see it: stocks or
// forex. Pages that show controls of one mode only ask here; tests pin it.
#pragma once

#include <optional>

class CChart;

namespace prefs {

// True in forex mode.
bool IsForexDataMode();

// The chart has intraday frames: every chart in forex mode, stock charts
// while the data server serves the stocks, and a chart shown on one of its
// intraday frames whatever serves it.
bool HasIntradayFrames(const CChart& chart);

// Pins the data mode for the scope's lifetime (tests); nests.
class ScopedDataMode {
public:
    explicit ScopedDataMode(bool forex);
    ~ScopedDataMode();
    ScopedDataMode(const ScopedDataMode&) = delete;
    ScopedDataMode& operator=(const ScopedDataMode&) = delete;

private:
    std::optional<bool> m_previous;
};

} // namespace prefs
