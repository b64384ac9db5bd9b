// Paint steps 5 and 11: the price grid under everything, and the price axis
// with its labels, last-price and bid/ask lines, buttons, margin handles and
// the cursor's price box. The last-price and bid/ask boxes lie over the
// buttons, set apart where they would cover one another.
#pragma once

#include "foundation/PriceCurrency.h"
#include "platform/gdi/DC.h"

#include <array>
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
    // "$ 123.45": the value truncated to the axis digits; for a stock priced
    // in another currency, with its sign ("¥274.27", "48.08p").
    std::string PriceLabel(double value) const;
    static std::string PriceLabel(double value, int digits);
    static std::string PriceLabel(double value, int digits, const PriceCurrency& currency);

private:
    struct BidAsk {
        double buy = 0.0;
        double sell = 0.0;
        int digits = 0;
    };
    // A price box on the axis: its pen (its colour fills the box), its price
    // row, the top its row asks for and the top it is given.
    struct Tag {
        LOGPEN pen;
        int row;
        int wantedTop;
        int top;
        std::string text;
    };
    // "Buy" or "Sell" at the right end of the pane, on its line's row.
    struct Word {
        const char* text;
        int y;
        CSize size;
        int left = 0;
        int top = 0;
    };
    std::optional<BidAsk> BidAskPrices() const;
    std::optional<double> LastPrice() const;
    std::vector<Tag> PlaceTags() const;
    std::vector<std::pair<int, int>> TagBands() const;
    std::array<std::pair<int, int>, 2> ButtonBands() const;
    std::pair<int, int> FreeStrip() const;
    std::vector<Word> PlaceWords() const;
    void DrawMarginHandles(int top, bool fromPane);
    void DrawLabels();
    void DrawBidAskLines(const std::vector<Word>& words);
    void DrawLastLine();
    void DrawWords(const std::vector<Word>& words);
    void DrawTagBoxes();
    void DrawCursor();
    double PricePerPixel() const;

    PaintContext& m_context;
    CDC& m_dc;
    PriceCurrency m_currency;  // the chart's prices
    int m_textHeight = 0;
    std::vector<Tag> m_tags;
};
