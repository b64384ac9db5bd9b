// The book's time-frame commands ("5 Minute" to "Monthly") with their check
// marks, and the Charts window.
#include "shell/QRNDoc.h"

#include "chart/Chart.h"

namespace {

constexpr UINT kFirstTimeFrameCommand = 32889;  // "5 Minute"; "Monthly" is 32896
constexpr UINT kLastTimeFrameCommand = 32896;
constexpr int kNoActiveChartTimeFrame = 1;

bool IsTimeFrameCommand(UINT command)
{
    return command >= kFirstTimeFrameCommand && command <= kLastTimeFrameCommand;
}

} // namespace

int QRNDoc::GetActiveTimeFrame() const
{
    const std::shared_ptr<CChart> chart = GetActiveChart();
    // With no active chart the answer is 1, not an error, so callers cannot tell the two cases
    // apart by the number.
    return chart ? chart->GetTimeFrame() : kNoActiveChartTimeFrame;
}

void QRNDoc::OnChartTimeFrame(UINT command)
{
    if (!IsTimeFrameCommand(command))
        return;
    const std::shared_ptr<CChart> chart = GetActiveChart();
    if (!chart)
        return;
    // The commands are consecutive, so the distance from the first is the time frame: 32889 gives
    // 0 and 32896 gives 7.
    chart->SetTimeFrame(static_cast<int>(command - kFirstTimeFrameCommand));
    UpdateAllViews(nullptr, HINT_REDRAW_LAYOUT);
}

bool QRNDoc::IsTimeFrameChecked(UINT command) const
{
    // Asks the chart itself, because the fallback of GetActiveTimeFrame would check command 32890
    // with no chart open.
    const std::shared_ptr<CChart> chart = GetActiveChart();
    return chart && IsTimeFrameCommand(command) &&
           chart->GetTimeFrame() == static_cast<int>(command - kFirstTimeFrameCommand);
}

void QRNDoc::ShowChartsWindow()
{
    PostToMainWnd(WM_COMMAND, kChartWindowCommand, 0);
    // The views are told to select no chart, while m_soloChartId itself stays unchanged here.
    if (m_soloChartId >= 0) {
        int none = -1;
        UpdateAllViews(nullptr, HINT_SELECT_CHART, &none);
    }
}
