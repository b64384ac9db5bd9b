// The chart page (page 0 of the preferences host): the look of the active
// chart. Its time frame and price basis, how the bars of the current time
// frame are drawn, spaced, gridded and scaled, the intraday slots, the ruler,
// the location lines, the colours, the colouring of the bars and the text on
// the chart. Every change goes into the active chart at once and repaints it;
// the settings kept per time frame are those of the chart's current one.
#pragma once

#include "prefs/TablePage.h"
#include "prefs/PrefsBook.h"
#include "prefs/pages/chart/ChartPageHost.h"

#include <array>
#include <optional>

class QComboBox;
class QLineEdit;

namespace prefs {

class UpDownBuddy;

class ControlTabPrefsChart : public TablePage {
public:
    static constexpr int kTemplateId = 1133;

    explicit ControlTabPrefsChart(BookSource book, std::shared_ptr<ChartPageHost> host = ProgramChartPageHost());

    bool OnInitDialog() override;

    void LoadFactoryDefaults() override;
    void LoadMyDefaults() override;
    void SaveAsMyDefaults() override;
    void ApplyToAll() override;

    // The group caption of the time-frame settings ("Settings for Daily Charts").
    static std::string TimeframeCaption(int frame, int minutes);
    // How a slot's minutes show: "90" for up to 60, else hours and minutes "1:30".
    static std::string MinutesText(int minutes);
    // A typed slot length: "2:05" is 125 minutes; below 1 is 1.
    static int MinutesFromText(const std::string& text);
    // How the price grid shows: a whole number of lines, or a price step with
    // as many decimals as it needs (at least two).
    static std::string PriceGridText(double value, bool fixedLines);

    UpDownBuddy* PeriodsSpin() const { return m_periodsSpin; }

protected:
    void AfterLoad(Target& target) override;
    void AfterStore(int id, Target& target) override;

private:
    std::shared_ptr<CChart> ActiveChart() const;
    void Redraw();
    void LayoutHint();
    // The spin beside the visible-periods edit, the list items, the rows of
    // the data mode and the page's own handlers; once.
    void PrepareControls();
    void BindCustomHandlers();
    void ShowColourSet(bool byClose);
    void ApplyRadioAvailability(int frame);
    void EnableGridAnchor(int mode);
    void LoadTimeFrameList(CChart& chart);
    // The "Hourly" radio and the five slot rows, shown or gone.
    void ShowIntradayRows(bool show);
    void LoadGridControls(CChart& chart);

    void OnTimeFrame(int selection);
    void OnPriceBasis(int selection);
    void OnBarType(int selection);
    void OnGridMode(int mode);
    void OnPeriods();
    void OnPriceGrid();
    void OnFixedLines();
    void OnMinutes(int slot);
    void OnSpacing(int position);
    void ResetLook(bool loadUser);

    BookSource m_book;
    std::shared_ptr<ChartPageHost> m_host;
    std::optional<bool> m_intradayRowsShown;
    std::array<int, 5> m_minutes{};  // the slots' minutes as last loaded or stored
    UpDownBuddy* m_periodsSpin = nullptr;
};

} // namespace prefs
