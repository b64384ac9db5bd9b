// Paint step 9: the price-pane legend. A readout of the bar under the mouse
// (or of the bar at the book's clock) and one row per shown overlay with its
// settings and its values at the current bar, each item in the colour of
// the line it describes.
#pragma once

#include "platform/core/WinTypes.h"

#include <string>

struct NumberFormat;
struct PaintContext;

namespace painter::overlays {

// The readout's volume item: the whole number grouped as the format says, then a blank.
std::string VolumeItemText(double volume, const NumberFormat& format);

class PriceLegend {
public:
    explicit PriceLegend(PaintContext& context);
    void Draw();

private:
    // Writes the items of one row left to right.
    class Row;

    Row NextRow();
    void BarReadout();
    void OverlayRows();
    void AlligatorRow();
    void RlglRow();
    void BollingerRow();
    void DonchianRow();
    void AveragesRow();
    void PsarRow();
    void PivotRows();
    void PivotItems(Row& row, const char* prefix, int ppSeries, long bar);
    void ChannelRows();
    void ZigZagRow();
    void KeltnerRow();
    void AdvantageRow();
    void RibbonRow();
    // Begins the row with the auto-trading mark when the chart auto-trades that system; true when it did.
    bool AutoTradingMark(Row& row, int system);

    double V(int series, long bar, int line = -1);
    std::string F(const char* format, ...) const;

    PaintContext& m_context;
    int m_rows = 0;
    int m_height = 0;
    long m_bar = 0;
    int m_digits = 0;
};

} // namespace painter::overlays
