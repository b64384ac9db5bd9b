/*
 * Maps a study kind to its table of controls and to the page object that runs it. Kinds 1, 2 and
 * 22 have page classes of their own, and the other kinds below the ribbon share StudyPrefsPage
 * with the table passed in.
 */
#include "prefs/pages/studies/StudyPageTables.h"

namespace prefs {

ControlList StudyPageControls(int kind)
{
    // The case numbers have to agree with the positions in the study table. Kinds 1, 2 and 22 are
    // listed too, because StudyPageSpec asks for tables without making a page.
    switch (kind) {
    case 0: return AtrPageControls();
    case 1: return AdPageControls();
    case 2: return CciPageControls();
    case 3: return CmfPageControls();
    case 4: return DmiPageControls();
    case 5: return GtrPageControls();
    case 6: return HvolPageControls();
    case 7: return KstPageControls();
    case 8: return MacdPageControls();
    case 9: return MfiPageControls();
    case 10: return MomPageControls();
    case 11: return PpoPageControls();
    case 12: return PvoPageControls();
    case 13: return ObvPageControls();
    case 14: return PrcrPageControls();
    case 15: return RocPageControls();
    case 16: return RsiPageControls();
    case 17: return SrsiPageControls();
    case 18: return FstoPageControls();
    case 19: return SstoPageControls();
    case 20: return TrixPageControls();
    case 21: return UltPageControls();
    case 22: return VolPageControls();
    case 23: return PrcbPageControls();
    case 24: return BwPageControls();
    default: return {};
    }
}

std::unique_ptr<StudyPrefsPage> MakeStudyPrefsPage(const StudyPageRow& row, const BookSource& book)
{
    switch (row.kind) {
    case 1: return std::make_unique<ControlTabPrefsIndicator_AD>(book);
    case 2: return std::make_unique<ControlTabPrefsIndicator_CCI>(book);
    case 22: return std::make_unique<ControlTabPrefsIndicator_VOL>(book);
    default: break;
    }
    // The ribbon kind, 25, is refused here along with numbers out of range; MakeStudyPage handles
    // it before calling this.
    if (row.kind < 0 || row.kind >= kRibbonKind)
        return nullptr;
    return std::make_unique<StudyPrefsPage>(row, StudyPageControls(row.kind), book);
}

} // namespace prefs
