/*
 * Holds the fixed table of study kinds and answers lookups in it by number. A kind is used
 * directly as an array index, so the table order is part of the contract. StudyKeyName goes
 * through StudyPageOfKind and turns a kind into the suffix of a preference key, which ties the key
 * names to this table as well. The table is constant data, so pointers and spans into it stay
 * valid for the whole run.
 */
#include "prefs/pages/studies/StudyPageRows.h"

namespace prefs {

namespace {

// Each row has to stand at the position its kind field gives, because lookups use the position and
// do not search. The suffix can differ from the short name: kind 1 is "WAD" but ends its keys in
// "AD", 14 is "WPR" with "PRCR", and 23 is "%B" with "PRCB". Changing a suffix therefore changes
// which stored keys the study uses, while the short name plays no part in them. If kStudyPageKinds
// grew without a new row, the extra element would hold null strings.
constexpr StudyPageRow kStudyRows[kStudyPageKinds] = {
    {0, "ATR", "Average True Range", "ControlTabPrefsIndicator_ATR", 1147, 184, 112, "ATR", "ATR Settings Dialog"},
    {1, "WAD", "Williams' Accumulation / Distribution", "ControlTabPrefsIndicator_AD", 1136, 184, 175, "AD",
     "AD Settings Dialog"},
    {2, "CCI", "Commodity Channel Index", "ControlTabPrefsIndicator_CCI", 1137, 186, 273, "CCI", "CCI Settings Dialog"},
    {3, "CMF", "Chaikin Money Flow", "ControlTabPrefsIndicator_CMF", 1149, 186, 185, "CMF", "CMF Settings Dialog"},
    {4, "DMI", "Directional Movement Index", "ControlTabPrefsIndicator_DMI", 1138, 182, 304, "DMI",
     "DMI Settings Dialog"},
    {5, "GTR", "Gator Oscillator", "ControlTabPrefsIndicator_GTR", 1228, 187, 234, "GTR", "GTR Settings Dialog"},
    {6, "HVOL", "Historic Volatility", "ControlTabPrefsIndicator_HVOL", 1139, 182, 124, "HVOL", "HVOL Settings Dialog"},
    {7, "KST", "Know Sure Thing", "ControlTabPrefsIndicator_KST", 1233, 187, 265, "KST", "KST Settings Dialog"},
    {8, "MACD", "Moving Average Conv. / Div.", "ControlTabPrefsIndicator_MACD", 1140, 184, 256, "MACD",
     "MACD Settings Dialog"},
    {9, "MFI", "Money Flow Index", "ControlTabPrefsIndicator_MFI", 1148, 181, 223, "MFI", "MFI Settings Dialog"},
    {10, "MOM", "Momentum", "ControlTabPrefsIndicator_MOM", 1141, 186, 243, "MOM", "MOM Settings Dialog"},
    {11, "PPO", "% Price Oscillator", "ControlTabPrefsIndicator_PPO", 1151, 186, 199, "PPO", "PPO Settings Dialog"},
    {12, "PVO", "% Volume Oscillator", "ControlTabPrefsIndicator_PVO", 1150, 187, 229, "PVO", "PVO Settings Dialog"},
    {13, "OBV", "On Balance Volume", "ControlTabPrefsIndicator_OBV", 1152, 184, 102, "OBV", "OBV Settings Dialog"},
    {14, "WPR", "Williams' %R", "ControlTabPrefsIndicator_PRCR", 1142, 182, 298, "PRCR", "WPR Settings Dialog"},
    {15, "ROC", "Rate Of Change", "ControlTabPrefsIndicator_ROC", 1153, 187, 136, "ROC", "ROC Settings Dialog"},
    {16, "RSI", "Relative Strength Index", "ControlTabPrefsIndicator_RSI", 1143, 182, 203, "RSI", "RSI Settings Dialog"},
    {17, "SRSI", "Stochastic Relative Strength Index", "ControlTabPrefsIndicator_SRSI", 1154, 183, 273, "SRSI",
     "SRSI Settings Dialog"},
    {18, "FSTO", "Fast Stochastic", "ControlTabPrefsIndicator_FSTO", 1145, 186, 252, "FSTO", "FSTO Settings Dialog"},
    {19, "SSTO", "Slow Stochastic", "ControlTabPrefsIndicator_SSTO", 1144, 183, 273, "SSTO", "SSTO Settings Dialog"},
    {20, "TRIX", "Triple Exponential Average", "ControlTabPrefsIndicator_TRIX", 1155, 197, 268, "TRIX",
     "TRIX Settings Dialog"},
    {21, "ULT", "Ultimate Oscillator", "ControlTabPrefsIndicator_ULT", 1156, 183, 241, "ULT", "ULT Settings Dialog"},
    {22, "VOL", "Volume", "ControlTabPrefsIndicator_VOL", 1135, 197, 171, "VOL", "VOL Settings Dialog"},
    {23, "%B", "%B", "ControlTabPrefsIndicator_PRCB", 1238, 186, 215, "PRCB", "PRCB Settings Dialog"},
    {24, "BW", "Bollinger's Bandwidth", "ControlTabPrefsIndicator_BW", 1242, 188, 160, "BW", "BW Settings Dialog"},
    {25, "RBN", "Ribbon", "ControlTabPrefsOverlay_Rib", 1517, 184, 128, "RBN", "RBN Settings Dialog"},
};

} // namespace

std::span<const StudyPageRow> StudyPageRows() { return kStudyRows; }

const StudyPageRow* StudyPageOfKind(int kind)
{
    // The range test comes before the address is taken, so -1 or 26 gives null and not a pointer
    // outside the array.
    return kind >= 0 && kind < kStudyPageKinds ? &kStudyRows[kind] : nullptr;
}

std::string StudyKeyName(const char* prefix, int kind)
{
    const StudyPageRow* row = StudyPageOfKind(kind);
    // Kind 14 with "VAL_INDICATOR_THRESH_" gives "VAL_INDICATOR_THRESH_PRCR"; an unknown kind
    // gives the prefix unchanged.
    return std::string(prefix) + (row ? row->suffix : "");
}

} // namespace prefs
