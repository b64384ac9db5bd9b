// The tables of the study pages, one function per page, and the pages that
// add code to their table.
#pragma once

#include "prefs/PageTable.h"
#include "prefs/pages/studies/StudyPrefsPage.h"

#include <memory>

namespace prefs {

// Relative strength index and commodity channel index.
ControlList RsiPageControls();
ControlList CciPageControls();
// Money flow index, Williams' %R and the ultimate oscillator.
ControlList MfiPageControls();
ControlList PrcrPageControls();
ControlList UltPageControls();
// The stochastics.
ControlList FstoPageControls();
ControlList SstoPageControls();
ControlList SrsiPageControls();
// %B and the bandwidth.
ControlList PrcbPageControls();
ControlList BwPageControls();
// Average true range and historic volatility.
ControlList AtrPageControls();
ControlList HvolPageControls();
// MACD.
ControlList MacdPageControls();
// Price and volume oscillators.
ControlList PpoPageControls();
ControlList PvoPageControls();
// TRIX and momentum.
ControlList TrixPageControls();
ControlList MomPageControls();
// Know Sure Thing.
ControlList KstPageControls();
// Volume and on-balance volume.
ControlList VolPageControls();
ControlList ObvPageControls();
// Accumulation/distribution and money flow.
ControlList AdPageControls();
ControlList CmfPageControls();
// Directional movement and gator.
ControlList DmiPageControls();
ControlList GtrPageControls();
// Rate of change.
ControlList RocPageControls();

// The table of a kind 0 to 24; empty for any other kind.
ControlList StudyPageControls(int kind);

// The page of a kind 0 to 24 (null for any other kind).
std::unique_ptr<StudyPrefsPage> MakeStudyPrefsPage(const StudyPageRow& row, const BookSource& book);

// The CCI page: the standard display enables "Histogram"/"Line", the W-CCI
// display its two colours.
class ControlTabPrefsIndicator_CCI : public StudyPrefsPage {
public:
    explicit ControlTabPrefsIndicator_CCI(BookSource book);
};

// The volume page: the alternate colour, style and "Compare with" are enabled
// while the two-colour volume is on.
class ControlTabPrefsIndicator_VOL : public StudyPrefsPage {
public:
    explicit ControlTabPrefsIndicator_VOL(BookSource book);
};

// The accumulation/distribution page: the check box, level and unit of a
// threshold row are stored together, a level in "%" as 100 minus the
// number typed.
class ControlTabPrefsIndicator_AD : public StudyPrefsPage {
public:
    explicit ControlTabPrefsIndicator_AD(BookSource book);

    // Stores threshold n (1 to 4) from its three controls.
    void StoreThresholdRow(int n, Target& target);

protected:
    void AfterLoad(Target& target) override;
    bool StoreCustom(const ControlSpec& spec, Target& target) override;
};

} // namespace prefs
