// Paint steps 5 and 11: the price grid under everything, and the price axis
// with its labels, last-price and bid/ask lines, buttons, margin handles and
// the cursor's price box.
#pragma once

#include "platform/gdi/DC.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

struct PaintContext;

class PriceAxis {
public:
    explicit PriceAxis(PaintContext& context);

    void DrawGrid();
    void DrawAxis();

    // The price step S of the grid rows (0 when there is none).
    double PriceStep() const;
    // The rows whose price lies on a multiple of S, top down, one row skipped after each.
    std::vector<int> GridRows() const;
    // "$ 123.45": the value truncated to the axis digits.
    std::string PriceLabel(double value) const;
    static std::string PriceLabel(double value, int digits);

private:
    struct BidAsk {
        double buy = 0.0;
        double sell = 0.0;
        int digits = 0;
    };
    std::optional<BidAsk> BidAskPrices() const;
    std::optional<double> LastPrice() const;
    std::vector<std::pair<int, int>> TagBands() const;
    void DrawMarginHandles(int top, bool fromPane);
    void DrawLabels();
    void DrawBidAsk();
    void DrawLastPrice();
    void DrawCursor();
    void DrawLineAndBox(const LOGPEN& stored, int y, int boxTop, int boxBottom, bool line, const std::string& label);
    double PricePerPixel() const;

    PaintContext& m_context;
    CDC& m_dc;
    int m_textHeight = 0;
};
