/*
 * Answers the chart painter by passing its questions to the open book, the application object or
 * the keyboard service; the book is not owned, and without one the chart and account are null and
 * the times default-constructed.
 */
#include "shell_ui/BookPainterHost.h"

#include "platform/framework/KeyboardState.h"
#include "platform/framework/Services.h"
#include "shell/QRN.h"
#include "shell/QRNDoc.h"

std::shared_ptr<CChart> BookPainterHost::GetChart(int chartId) const
{
    return m_book ? m_book->GetChart(chartId) : nullptr;
}

BookTime BookPainterHost::GetPlayToDate() const
{
    return m_book ? m_book->GetPlayToDate() : BookTime();
}

int BookPainterHost::GetSoloChartId() const
{
    // Callers test for a solo chart with >= 0, so 0 is a real chart id and only negative values
    // mean none.
    return m_book ? m_book->GetSoloChartId() : -1;
}

int BookPainterHost::GetAppMode() const
{
    return QRNApp::GetAppMode();
}

int BookPainterHost::GetPipSpread(const std::string& symbol) const
{
    return QRNApp::Get() ? QRNApp::Get()->GetPipSpread(symbol) : 0;
}

COleDateTime BookPainterHost::GetServerTime() const
{
    return QRNApp::GetServerTime();
}

bool BookPainterHost::IsKeyDown(int virtualKey) const
{
    return Services::Keyboard().IsDown(virtualKey);
}

Account* BookPainterHost::GetAccount() const
{
    return m_book ? m_book->GetAccount() : nullptr;
}

BookTime BookPainterHost::GetSimulationTime() const
{
    return m_book ? m_book->GetSimulationTime() : BookTime();
}
