// The overlay pages: one settings page per price-pane overlay, each editing
// one section of the chart preferences of the chart it was last loaded with.
// The table of the fourteen overlays (class, dialog, section, caption, help
// topic, creation-failure text, the series their default buttons drop) and
// the page class that runs an overlay's table.
#pragma once

#include "prefs/TablePage.h"
#include "prefs/pages/overlays/OverlayPolicy.h"

#include <span>

class CChart;

namespace prefs {

enum OverlayIndex : int {
    OVERLAY_BB = 0,
    OVERLAY_DON = 1,
    OVERLAY_MA = 2,
    OVERLAY_PSAR = 3,
    OVERLAY_PVT = 4,
    OVERLAY_MAC = 5,
    OVERLAY_ZIGZAG = 6,
    OVERLAY_ALLIGATOR = 7,
    OVERLAY_KLT = 8,
    OVERLAY_RLGL = 9,
    OVERLAY_ADV = 10,
    OVERLAY_RIB = 11,
    OVERLAY_PAT = 12,
    OVERLAY_VOLBP = 13,
    OVERLAY_COUNT = 14,
};

struct OverlayRow {
    int index;
    const char* className;
    int templateId;
    int section;           // of the chart preferences
    const char* caption;   // the list page's frame shows it
    int helpContext;
    const char* failureText;
};

std::span<const OverlayRow> OverlayRows();
// The row of an index; null outside 0 to 13.
const OverlayRow* OverlayRowOf(int index);
// The series the default buttons of an overlay drop.
std::vector<int> OverlayDefaultDrops(int index);

class OverlayPage : public TablePage {
public:
    OverlayPage(int index, ControlList controls, BookSource book, std::vector<int> loadOrder = {});
    // A page whose policy is not the plain overlay one (the ribbon's two roles).
    OverlayPage(int index, ControlList controls, BookSource book, std::vector<int> loadOrder,
                std::unique_ptr<TargetPolicy> policy);

    const OverlayRow& Row() const { return m_row; }
    // Fills the page from the chart and keeps it; an empty handle changes
    // nothing (the page keeps the chart it held and what it shows).
    virtual void LoadChart(std::shared_ptr<CChart> chart);
    std::shared_ptr<CChart> HeldChart() { return Overlay().Held(); }

protected:
    virtual OverlayPolicy& Overlay() { return static_cast<OverlayPolicy&>(Policy()); }
    const BookSource& Book() const { return m_book; }

private:
    const OverlayRow& m_row;
    BookSource m_book;
};

// The page of an overlay index with its table.
std::unique_ptr<OverlayPage> MakeOverlayPage(int index, const BookSource& book);

// The tables of the overlay pages that are tables only, and their load
// orders, by overlay index.
ControlList OverlayControls(int index);
std::vector<int> OverlayLoadOrder(int index);

// Item lists shared by the pages.
const std::vector<std::string>& AverageTypeItems();  // "Simple", "Linear Weight", "Exponential"
const std::vector<std::string>& PriceItems();        // "Open", "High", "Low", "Close"

} // namespace prefs
