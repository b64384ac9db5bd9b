// Study kinds: the 27 kinds of indicator a study instance can be, with their
// names, the series each one fills and the signal bit it marks on the chart.
#pragma once

#include <cstdint>

enum StudyId : int {
    STUDY_ATR = 0,
    STUDY_WAD = 1,
    STUDY_CCI = 2,
    STUDY_CMF = 3,
    STUDY_DMI = 4,
    STUDY_GTR = 5,
    STUDY_HVOL = 6,
    STUDY_KST = 7,
    STUDY_MACD = 8,
    STUDY_MFI = 9,
    STUDY_MOM = 10,
    STUDY_PPO = 11,
    STUDY_PVO = 12,
    STUDY_OBV = 13,
    STUDY_WPR = 14,
    STUDY_ROC = 15,
    STUDY_RSI = 16,
    STUDY_SRSI = 17,
    STUDY_FSTO = 18,
    STUDY_SSTO = 19,
    STUDY_TRIX = 20,
    STUDY_ULT = 21,
    STUDY_VOL = 22,
    STUDY_PRCB = 23,
    STUDY_BW = 24,
    STUDY_RBN = 25,
    STUDY_PROFILE = 26, // per-minute intraday profile; no settings, no page
};

constexpr int kStudyKindCount = 27;
// Kinds 0 to 25 carry settings; kind 26 has none.
constexpr int kStudySettingsKindCount = 26;
// Number of computed series of an indicator instance (ids 0 to 57).
constexpr int kIndSeriesCount = 58;

// String-table bases: long name, short name and help topic of kind k are at
// base + k.
constexpr int kStudyLongNameStringBase = 1129;
constexpr int kStudyShortNameStringBase = 1180;
constexpr int kStudyHelpTopicBase = 140;

struct StudyInfo {
    const char* shortName;   // "ATR", ... (kind 26: the reserved text)
    const char* longName;    // "Average True Range", ...
    int mainSeries;          // series the study is read from
    int furtherFirst;        // first further series, -1 when none
    int furtherLast;         // last further series (a range: 51 to 57 for the ribbon)
    std::uint32_t signalBit; // bit marked in the instance's ChartBar cell, 0 when none
};

constexpr bool IsValidStudyKind(int kind) { return kind >= 0 && kind < kStudyKindCount; }

// Table row of a kind; the kind must be valid (IsValidStudyKind).
const StudyInfo& GetStudyInfo(int kind);

// Convenience lookups that accept any value: null / 0 for an invalid kind.
const char* GetStudyShortName(int kind);
const char* GetStudyLongName(int kind);
std::uint32_t GetStudySignalBit(int kind);

// The study kind whose calculator fills series id `series`, or -1 when no
// calculator fills it (ids 27 to 32 and 45, and ids outside 0 to 57).
int GetSeriesOwnerKind(int series);
