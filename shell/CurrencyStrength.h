// Cross-chart currency strength: how the two currencies of a forex chart move
// in the book's other charts of the same bar length, summed per slot of the
// trading day into positive and negative sums.
#pragma once

#include "platform/core/OleDateTime.h"

#include <memory>
#include <span>
#include <string>
#include <vector>

class CChart;

// +1 when the other pair holds a currency of the chart's pair on the same
// side, -1 on the other side, 0 when it shares neither ("EURUSD": "EURJPY" +1,
// "GBPUSD" +1, "USDCHF" -1, "AUDNZD" 0).
int CurrencyStrengthSign(const std::string& pair, const std::string& other);

// Adds the momentum (of the period; 0 or less: the study's own) of every other
// chart in `charts` (id order) that shares a currency with `chart`, has its
// intraday bars and the same minutes per bar, into the sums by slot of the day.
// Days are whole dates; bars of the server clock's day are left out; a slot
// past the end of the sums is not written.
void AccumulateCurrencyStrength(const CChart& chart, const std::vector<std::shared_ptr<CChart>>& charts, int period,
                                std::span<double> positive, std::span<double> negative,
                                const COleDateTime& serverTime);
