// What a chart new to the book is given before it reads its cache: the price
// digits and the session times of its kind of symbol.
#pragma once

class CChart;

// Forex pairs: 3 digits with "JPY" in the symbol, else 5; the session from
// 21:00 to 20:59 UTC in New York time. Other symbols: 2 digits, the session
// 09:30 to 16:00.
void SetUpNewChart(CChart& chart);
