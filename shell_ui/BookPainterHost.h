// The painter's questions answered from the open book, the application
// object, the data server's clock and the keyboard service.
#pragma once

#include "painter/PainterHost.h"

class QRNDoc;

class BookPainterHost : public PainterHost {
public:
    explicit BookPainterHost(const QRNDoc* book) : m_book(book) {}

    std::shared_ptr<CChart> GetChart(int chartId) const override;
    bool HasActiveBook() const override { return m_book != nullptr; }
    BookTime GetPlayToDate() const override;
    int GetSoloChartId() const override;
    int GetAppMode() const override;
    int GetPipSpread(const std::string& symbol) const override;
    COleDateTime GetServerTime() const override;
    bool IsKeyDown(int virtualKey) const override;
    Account* GetAccount() const override;
    BookTime GetSimulationTime() const override;

private:
    const QRNDoc* m_book;
};
