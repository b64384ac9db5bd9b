// The preference pages' view of the book document.
#pragma once

#include "prefs/PrefsBook.h"

class QRNDoc;

namespace prefs {

class QrnPrefsBook : public PrefsBook {
public:
    explicit QrnPrefsBook(QRNDoc& doc) : m_doc(doc) {}

    int ActiveChartId() const override;
    std::shared_ptr<CChart> Chart(int chartId) const override;
    std::vector<std::pair<int, std::shared_ptr<CChart>>> ChartMap() const override;
    int SoloChartId() const override;
    void RedrawChart(int chartId) override;
    void HoldRedraw(bool hold) override;
    DrawingTool* PendingTool() const override;
    DrawingTool* ToolUnderConstruction(const CChart& chart) const override;
    bool IsRedrawHeld() const override;
    Account* GetAccount() const override;
    void SetModified() override;

private:
    QRNDoc& m_doc;
};

// The book source of the running program: the active book document
// (GetSafeActiveDocument), or null.
BookSource ActiveDocumentBook();

} // namespace prefs
