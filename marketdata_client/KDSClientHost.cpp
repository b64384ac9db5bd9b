/*
 * Walks the map in id order past null entries: with the symbol at ids 3 and 7, chart 3 is
 * returned.
 */
#include "marketdata_client/KDSClientHost.h"

#include "chart/Chart.h"

std::shared_ptr<CChart> FirstChartForSymbol(const std::map<int, std::shared_ptr<CChart>>& charts,
                                            const std::string& symbol)
{
    for (const auto& [id, chart] : charts)
        if (chart && chart->GetSymbolCopy() == symbol)
            return chart;
    return nullptr;
}
