/*
 * Each overlay's page is built from one row of a fixed table, which gives its class name, dialog
 * template and preference section. The index picks the row, and MakeOverlayPage uses the same
 * index to choose between a class with code of its own and a plain page driven by its control
 * table. Once built, a page is filled by LoadChart, which hands the chart to the policy before the
 * controls are read.
 */
#include "prefs/pages/overlays/OverlayPage.h"

#include "chart/Chart.h"
#include "prefs/pages/overlays/ControlTabPrefsOverlay_Rib.h"
#include "prefs/pages/overlays/OverlayPageClasses.h"

namespace prefs {

namespace {

// Rows must stand in the order of OverlayIndex, because lookups go by position and never compare
// the index field. Index 3, for example, gives the parabolic row with template 1214 and section 9.
// Sections do not follow the index (5, 7, 6, 9, 8 for the first five), so they cannot be computed
// from it.
constexpr OverlayRow kOverlayRows[OVERLAY_COUNT] = {
    {OVERLAY_BB, "ControlTabPrefsOverlay_BB", 1209, 5, "Bollinger Bands", 181, "Bollinger Bands Settings Dialog"},
    {OVERLAY_DON, "ControlTabPrefsOverlay_DON", 1211, 7, "Donchian Channels", 182, "Donchian Channel Settings Dialog"},
    {OVERLAY_MA, "ControlTabPrefsOverlay_MA", 1212, 6, "Moving Average Lines", 183, "Moving Aves Settings Dialog"},
    {OVERLAY_PSAR, "ControlTabPrefsOverlay_PSAR", 1214, 9, "Wilder's Parabolic Time/Price", 184,
     "Parabolic SAR Settings Dialog"},
    {OVERLAY_PVT, "ControlTabPrefsOverlay_PVT", 1216, 8, "Pivot Points", 185, "Pivot Points Settings Dialog"},
    {OVERLAY_MAC, "ControlTabPrefsOverlay_MAC", 1218, 10, "10x8 and 3x3 Moving Average Convergence", 186,
     "Mac Settings Dialog"},
    {OVERLAY_ZIGZAG, "ControlTabPrefsOverlay_ZigZag", 1221, 11, "Zig Zag", 187, "Zig Zag Settings Dialog"},
    {OVERLAY_ALLIGATOR, "ControlTabPrefsOverlay_Alligator", 1230, 12, "Alligator", 188, "Alligator Settings Dialog"},
    {OVERLAY_KLT, "ControlTabPrefsOverlay_KLT", 1401, 13, "Keltner Bands", 189, "Keltner Bands Settings Dialog"},
    {OVERLAY_RLGL, "ControlTabPrefsOverlay_RLGL", 1443, 14, "Tidemark -- Red, Green, Blue Light", 190,
     "Red Light, Green Light Settings Dialog"},
    {OVERLAY_ADV, "ControlTabPrefsOverlay_ADV", 1480, 15, "Roduzoviv Avedo", 191, "Roduzoviv Avedo Settings Dialog"},
    {OVERLAY_RIB, "ControlTabPrefsOverlay_Rib", 1517, 17, "Ribbon Overlay", 192, "Ribbon Settings Dialog"},
    {OVERLAY_PAT, "ControlTabPrefsOverlay_PAT", 1525, 18, "Candlestick Auto-Recognition", 194,
     "Candlestick Settings Dialog"},
    {OVERLAY_VOLBP, "ControlTabPrefsOverlay_VOLBP", 1526, 19, "Volume By Price", 193,
     "Volume By Price Settings Dialog"},
};

} // namespace

std::span<const OverlayRow> OverlayRows() { return kOverlayRows; }

const OverlayRow* OverlayRowOf(int index)
{
    return index >= 0 && index < OVERLAY_COUNT ? &kOverlayRows[index] : nullptr;
}

// The policy invalidates these series on every chart in Apply To All, so that none stays on screen
// with old settings. Keltner, index 8, takes the default branch and gives {8}, the id its own
// table drops on an edit.
std::vector<int> OverlayDefaultDrops(int index)
{
    switch (index) {
    case OVERLAY_MA: return {35, 41};
    case OVERLAY_PVT: return {15, 20, 25, 30};
    case OVERLAY_MAC: return {42};
    case OVERLAY_VOLBP: return {};  // worked out from the bars at every paint
    default: return {index};        // the other overlays' series id is their index
    }
}

// The index must be 0 to 13, as the row is read here without a check. The policy gets a copy of
// the book source; the base is built before the members, so moving the source into m_book comes
// after that copy.
OverlayPage::OverlayPage(int index, ControlList controls, BookSource book, std::vector<int> loadOrder)
    : TablePage(PageSpec{kOverlayRows[index].className, kOverlayRows[index].templateId, {}, std::move(controls),
                         std::move(loadOrder), true},
                std::make_unique<OverlayPolicy>(book, kOverlayRows[index].section, OverlayDefaultDrops(index))),
      m_row(kOverlayRows[index]),
      m_book(std::move(book))
{
}

// Section and drops come from the given policy here, not from the row. Overlay() casts the policy
// to OverlayPolicy, so a page passing another kind must override Overlay().
OverlayPage::OverlayPage(int index, ControlList controls, BookSource book, std::vector<int> loadOrder,
                         std::unique_ptr<TargetPolicy> policy)
    : TablePage(PageSpec{kOverlayRows[index].className, kOverlayRows[index].templateId, {}, std::move(controls),
                         std::move(loadOrder), true},
                std::move(policy)),
      m_row(kOverlayRows[index]),
      m_book(std::move(book))
{
}

void OverlayPage::LoadChart(std::shared_ptr<CChart> chart)
{
    if (!chart)
        return;
    // The hold comes first so that LoadSettings reads the new chart, not the one held before.
    Overlay().Hold(std::move(chart));
    LoadSettings();
}

const std::vector<std::string>& AverageTypeItems()
{
    static const std::vector<std::string> items{"Simple", "Linear Weight", "Exponential"};
    return items;
}

const std::vector<std::string>& PriceItems()
{
    static const std::vector<std::string> items{"Open", "High", "Low", "Close"};
    return items;
}

std::unique_ptr<OverlayPage> MakeOverlayPage(int index, const BookSource& book)
{
    switch (index) {
    case OVERLAY_MA: return std::make_unique<ControlTabPrefsOverlay_MA>(book);
    case OVERLAY_PVT: return std::make_unique<ControlTabPrefsOverlay_PVT>(book);
    case OVERLAY_VOLBP: return std::make_unique<ControlTabPrefsOverlay_VOLBP>(book);
    case OVERLAY_ADV: return std::make_unique<ControlTabPrefsOverlay_ADV>(book);
    case OVERLAY_RIB: return std::make_unique<ControlTabPrefsOverlay_Rib>(book);
    case OVERLAY_PAT: return std::make_unique<ControlTabPrefsOverlay_PAT>(book);
    case OVERLAY_ZIGZAG: return std::make_unique<ControlTabPrefsOverlay_ZigZag>(book);
    case OVERLAY_RLGL: return std::make_unique<ControlTabPrefsOverlay_RLGL>(book);
    // Six overlays arrive here: Bollinger, Donchian, parabolic, MAC, Alligator and Keltner, the
    // ones OverlayControls has a table for.
    default: return std::make_unique<OverlayPage>(index, OverlayControls(index), book, OverlayLoadOrder(index));
    }
}

} // namespace prefs
