// The largest intraday data file a forex chart downloads and reads.
#pragma once

#include <cstddef>

// A file holds one-minute bars of one symbol, 52 bytes each; a market open
// round the clock five days a week has 7,200 minutes a week, 374,400 a year:
// 19.5 MB a year. The file fills a gap of days or weeks; 48 MB holds two
// years and a fifth more. The file is read whole and its bars kept in a map
// (some 100 bytes a bar), so a file this large already costs some 140 MB
// while it is read.
inline constexpr std::size_t kMaxIntradayFileBytes = std::size_t{48} << 20;
