/*
 * Answers questions about a study kind or a series id from two tables built at compile time. One
 * is indexed by kind, the other by series id, and neither changes at run time. A kind leads to its
 * names, series and signal bit, and a series id leads back to the kind that fills it. The lookups
 * returning a name, a bit or an owner check their argument first, while the one returning a whole
 * row does not.
 */
#include "studies/StudyId.h"

#include <array>

namespace {

constexpr const char* kReserved = "Reserved for future expansion.";

// The row's position is the kind, so rows must stay in StudyId order. Row 8, for instance, must be
// MACD because STUDY_MACD is 8.
constexpr std::array<StudyInfo, kStudyKindCount> kStudies = {{
    {"ATR", "Average True Range", 0, -1, -1, 0},
    {"WAD", "Williams' Accumulation / Distribution", 1, 44, 44, 0x1},
    {"CCI", "Commodity Channel Index", 2, -1, -1, 0x2},
    {"CMF", "Chaikin Money Flow", 3, -1, -1, 0x4},
    {"DMI", "Directional Movement Index", 4, 40, 42, 0x8},
    {"GTR", "Gator Oscillator", 5, 49, 49, 0},
    {"HVOL", "Historic Volatility", 6, -1, -1, 0},
    {"KST", "Know Sure Thing", 7, 50, 50, 0x40000},
    {"MACD", "Moving Average Conv. / Div.", 37, 36, 39, 0x10}, // 36, 38 and 39 besides the main 37
    {"MFI", "Money Flow Index", 9, -1, -1, 0x10000},
    {"MOM", "Momentum", 10, 43, 43, 0x20},
    {"PPO", "% Price Oscillator", 11, 48, 48, 0x40},
    {"PVO", "% Volume Oscillator", 12, 47, 47, 0x80},
    {"OBV", "On Balance Volume", 13, -1, -1, 0},
    {"WPR", "Williams' %R", 14, -1, -1, 0x100},
    {"ROC", "Rate Of Change", 15, -1, -1, 0},
    {"RSI", "Relative Strength Index", 16, -1, -1, 0x200},
    {"SRSI", "Stochastic Relative Strength Index", 17, -1, -1, 0x400},
    {"FSTO", "Fast Stochastic", 18, 33, 33, 0x800},
    {"SSTO", "Slow Stochastic", 19, 34, 34, 0x1000},
    {"TRIX", "Triple Exponential Average", 20, 46, 46, 0x2000},
    {"ULT", "Ultimate Oscillator", 21, -1, -1, 0x4000},
    {"VOL", "Volume", 22, -1, -1, 0},
    {"%B", "%B", 23, -1, -1, 0x8000},
    {"BW", "Bollinger's Bandwidth", 24, -1, -1, 0},
    {"RBN", "Ribbon", 25, 51, 57, 0},
    {kReserved, kReserved, 26, -1, -1, 0},
}};

// Series id -> study kind whose calculator fills it (-1: none).
constexpr std::array<signed char, kIndSeriesCount> kSeriesOwner = [] {
    // Value initialisation gives 0, which would read as STUDY_ATR, so each entry is set to -1
    // before the owners go in.
    std::array<signed char, kIndSeriesCount> owner{};
    for (int id = 0; id < kIndSeriesCount; ++id)
        owner[id] = -1;
    for (int id = 0; id <= 26; ++id)
        owner[id] = static_cast<signed char>(id);
    owner[33] = STUDY_FSTO;
    owner[34] = STUDY_SSTO;
    // Id 35 belongs to MACD too, although the row's further series start at 36.
    for (int id = 35; id <= 39; ++id)
        owner[id] = STUDY_MACD;
    for (int id = 40; id <= 42; ++id)
        owner[id] = STUDY_DMI;
    owner[43] = STUDY_MOM;
    owner[44] = STUDY_WAD;
    owner[46] = STUDY_TRIX;
    owner[47] = STUDY_PVO;
    owner[48] = STUDY_PPO;
    owner[49] = STUDY_GTR;
    owner[50] = STUDY_KST;
    for (int id = 51; id <= 57; ++id)
        owner[id] = STUDY_RBN;
    return owner;
}();

} // namespace

const StudyInfo& GetStudyInfo(int kind)
{
    // The index is not checked here, so callers must have tested the kind with IsValidStudyKind.
    return kStudies[static_cast<std::size_t>(kind)];
}

const char* GetStudyShortName(int kind)
{
    return IsValidStudyKind(kind) ? kStudies[static_cast<std::size_t>(kind)].shortName : nullptr;
}

const char* GetStudyLongName(int kind)
{
    return IsValidStudyKind(kind) ? kStudies[static_cast<std::size_t>(kind)].longName : nullptr;
}

std::uint32_t GetStudySignalBit(int kind)
{
    return IsValidStudyKind(kind) ? kStudies[static_cast<std::size_t>(kind)].signalBit : 0;
}

int GetSeriesOwnerKind(int series)
{
    if (series < 0 || series >= kIndSeriesCount)
        return -1;
    return kSeriesOwner[static_cast<std::size_t>(series)];
}
