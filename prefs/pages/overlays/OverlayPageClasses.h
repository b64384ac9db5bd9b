// The overlay pages that need code beside their table.
#pragma once

#include "prefs/pages/overlays/OverlayPage.h"

class QWidget;

namespace prefs {

class UpDownBuddy;

// The moving averages: six lines whose period edits also carry an offset
// ("20 -2": period 20, drawn two bars to the left), and the MAX line.
class ControlTabPrefsOverlay_MA : public OverlayPage {
public:
    explicit ControlTabPrefsOverlay_MA(BookSource book);

    // The ids of line i's (1 to 6) controls.
    struct LineIds {
        int check, color, style, width, period, type, data;
    };
    static const LineIds& Line(int i);

protected:
    void AfterLoad(Target& target) override;
    bool StoreCustom(const ControlSpec& spec, Target& target) override;
};

// The pivot points: the time-frame boxes offered by the chart's time frame;
// in stocks mode the intraday box is hidden and the boxes below close up.
class ControlTabPrefsOverlay_PVT : public OverlayPage {
public:
    explicit ControlTabPrefsOverlay_PVT(BookSource book);

protected:
    void AfterLoad(Target& target) override;
};

// The volume-by-price page: a spin on the number of bars and the bar length
// shown beside its trackbar.
class ControlTabPrefsOverlay_VOLBP : public OverlayPage {
public:
    explicit ControlTabPrefsOverlay_VOLBP(BookSource book);
    bool OnInitDialog() override;
    UpDownBuddy* BarsSpin() const { return m_spin; }

protected:
    void AfterLoad(Target& target) override;
    void AfterStore(int id, Target& target) override;

private:
    UpDownBuddy* m_spin = nullptr;
};

// The Roduzoviv Avedo page: two period sliders that keep line 1's period
// below line 2's.
class ControlTabPrefsOverlay_ADV : public OverlayPage {
public:
    explicit ControlTabPrefsOverlay_ADV(BookSource book);

protected:
    void AfterLoad(Target& target) override;
    void AfterStore(int id, Target& target) override;
};

// The candlestick page: spins on the limits, the ratios shown with one decimal.
class ControlTabPrefsOverlay_PAT : public OverlayPage {
public:
    explicit ControlTabPrefsOverlay_PAT(BookSource book);
    bool OnInitDialog() override;

protected:
    void AfterLoad(Target& target) override;

private:
    bool m_spinsMade = false;
};

// The zig-zag page: the sensitivity on a slider between two editable ends,
// its value shown under the slider's thumb.
class ControlTabPrefsOverlay_ZigZag : public OverlayPage {
public:
    explicit ControlTabPrefsOverlay_ZigZag(BookSource book);
    bool OnInitDialog() override;
    // The x of the slider thumb's centre in the page.
    int ThumbCentreX() const;

protected:
    void AfterLoad(Target& target) override;

private:
    double Setting(const char* key);
    void SetSetting(const char* key, double value);
    void OnSlider();
    void OnUpperEnd();
    void OnLowerEnd();
    void OnValue();
    void ShowSensitivity();
    void CentreValue();
    void Recompute();

    QWidget* m_valueRow = nullptr;
};

// The Red Light Green Light page: tied settings, a sensitivity slider that
// runs against the period, and the band settings of the chosen formula.
class ControlTabPrefsOverlay_RLGL : public OverlayPage {
public:
    explicit ControlTabPrefsOverlay_RLGL(BookSource book);
    bool OnInitDialog() override;
    // Shows the band group of the chart's formula and hides the others.
    void ArrangeFormulaControls();
    QWidget* Spin(int id) const;

protected:
    void AfterLoad(Target& target) override;
    void AfterStore(int id, Target& target) override;

private:
    // The rules that tie one setting to another store the value they force;
    // true when that changed a stored value.
    bool ApplyFilterRule(Target& target);
    bool ApplyFormulaRule(Target& target);
    void ApplyBandsRule(Target& target);
    void OnSlider();

    bool m_spinsMade = false;
};

} // namespace prefs
