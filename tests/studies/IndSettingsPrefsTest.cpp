#include "studies/IndSettings.h"
#include "studies/IndSettingsTable.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>

#include "foundation/DataFolder.h"
#include "foundation/PreferenceStore.h"
#include "tests/studies/IndTestSupport.h"

namespace {

class IndPrefsTest : public ::testing::Test {
protected:
    qrn::test::ScopedSettingsFolder m_settings;
};

IndSettingsFields Factory()
{
    IndSettingsFields s;
    SetIndFactoryDefaults(s, -1);
    return s;
}

TEST_F(IndPrefsTest, EmptySettingsFileGivesTheFactoryTables)
{
    CP_IndSettings ind;
    ind.m_settings.BOOL_INDICATOR_RELATIVE_HVOL = true;
    ind.SetDefaults(-1);
    ind.LoadSettings(-1);
    IndSettingsFields expected = Factory();
    expected.BOOL_INDICATOR_RELATIVE_HVOL = true;
    EXPECT_TRUE(IndSettingsEqual(ind.m_settings, expected, -1));
    EXPECT_TRUE(ind.m_settings.BOOL_INDICATOR_RELATIVE_HVOL); // no factory value: left alone
}

TEST_F(IndPrefsTest, NewInstanceStartsFromFactoryValuesWithoutSavedDefaults)
{
    CP_IndSettings ind;
    EXPECT_TRUE(IndSettingsEqual(ind.m_settings, Factory(), -1));
    EXPECT_FALSE(ind.m_settings.BOOL_INDICATOR_RELATIVE_HVOL);
    EXPECT_EQ(ind.m_window, -1);
    EXPECT_EQ(ind.m_slot, -1);
}

TEST_F(IndPrefsTest, SetDefaultsOfOneKindChangesOnlyThatKind)
{
    CP_IndSettings ind;
    for (int kind = 0; kind < 26; ++kind) {
        for (const IndField& f : GetIndFields(kind)) {
            if (f.type == IndFieldType::Int)
                *static_cast<std::int32_t*>(IndFieldAddress(ind.m_settings, f)) = 777;
        }
    }
    ind.m_settings.VAL_INDICATOR_THRESH_RSI[0] = 99;
    ind.m_settings.VAL_INDICATOR_THRESH_SRSI[0] = 99;
    const IndSettingsFields before = ind.m_settings;

    ind.SetDefaults(STUDY_RSI);
    EXPECT_TRUE(IndSettingsEqual(ind.m_settings, Factory(), STUDY_RSI));
    for (int kind = 0; kind < 26; ++kind) {
        if (kind != STUDY_RSI) {
            EXPECT_TRUE(IndSettingsEqual(ind.m_settings, before, kind)) << "kind " << kind;
        }
    }
    EXPECT_EQ(ind.m_settings.VAL_INDICATOR_THRESH_SRSI[0], 99.0);
}

TEST_F(IndPrefsTest, SavedTrendFlagSurvivesAChangeAndReload)
{
    CP_IndSettings ind;
    ind.m_settings.BOOL_INDICATOR_TREND_DMI = false;
    ind.SaveSettings(STUDY_DMI);
    ind.m_settings.BOOL_INDICATOR_TREND_DMI = true;
    ind.LoadSettings(STUDY_DMI);
    EXPECT_FALSE(ind.m_settings.BOOL_INDICATOR_TREND_DMI);
}

TEST_F(IndPrefsTest, SavedRsiSettingsBecomeEveryNewInstancesDefaults)
{
    {
        CP_IndSettings ind;
        ind.m_settings.VAL_INDICATOR_PERIOD_RSI = 21;
        ind.m_settings.VAL_INDICATOR_CALC_RSI = 2;
        ind.m_settings.LOGPEN_INDICATOR_RSI = LOGPEN{PS_DOT, {3, 3}, RGB(10, 20, 30)};
        ind.m_settings.VAL_INDICATOR_SHOW_THRESH_RSI[2] = true;
        ind.m_settings.VAL_INDICATOR_THRESH_RSI[1] = 25.5;
        ind.m_settings.VAL_INDICATOR_LOGPEN_THRESH_RSI[3] = LOGPEN{PS_DASH, {2, 2}, RGB(1, 2, 3)};
        ind.m_settings.VAL_INDICATOR_SHOW_ARROWS_RSI = 0;
        ind.m_settings.COLOR_INDICATOR_ARROW_RSI = RGB(200, 100, 50);
        ind.m_settings.VAL_INDICATOR_PERIOD_CCI = 33; // another kind, not saved
        ind.SaveSettings(STUDY_RSI);
    }
    CP_IndSettings fresh;
    const IndSettingsFields& s = fresh.m_settings;
    EXPECT_EQ(s.VAL_INDICATOR_PERIOD_RSI, 21);
    EXPECT_EQ(s.VAL_INDICATOR_CALC_RSI, 2);
    const LOGPEN pen = s.LOGPEN_INDICATOR_RSI;
    EXPECT_EQ(pen.lopnStyle, PS_DOT);
    EXPECT_EQ(pen.lopnWidth.x, 3);
    EXPECT_EQ(pen.lopnColor, RGB(10, 20, 30));
    EXPECT_TRUE(s.VAL_INDICATOR_SHOW_THRESH_RSI[2]);
    EXPECT_EQ(s.VAL_INDICATOR_THRESH_RSI[1], 25.5);
    const LOGPEN threshold = s.VAL_INDICATOR_LOGPEN_THRESH_RSI[3];
    EXPECT_EQ(threshold.lopnColor, RGB(1, 2, 3));
    EXPECT_EQ(threshold.lopnStyle, PS_DASH);
    EXPECT_EQ(s.VAL_INDICATOR_SHOW_ARROWS_RSI, 0);
    EXPECT_EQ(s.COLOR_INDICATOR_ARROW_RSI, RGB(200, 100, 50));
    EXPECT_EQ(s.VAL_INDICATOR_PERIOD_CCI, 20);
}

TEST_F(IndPrefsTest, EveryFieldOfEveryKindRoundTripsThroughTheSettingsFile)
{
    CP_IndSettings saved;
    int n = 0;
    for (int kind = 0; kind < 26; ++kind) {
        for (const IndField& f : GetIndFields(kind)) {
            ++n;
            void* p = IndFieldAddress(saved.m_settings, f);
            switch (f.type) {
            case IndFieldType::Int: *static_cast<std::int32_t*>(p) = 50 + n; break;
            case IndFieldType::Bool: *static_cast<bool*>(p) = !*static_cast<bool*>(p); break;
            case IndFieldType::Bool4: static_cast<bool*>(p)[n % 4] = !static_cast<bool*>(p)[n % 4]; break;
            case IndFieldType::Pen: *static_cast<LOGPEN*>(p) = LOGPEN{PS_DOT, {2, 1}, RGB(n, 1, 2)}; break;
            case IndFieldType::Pen4: static_cast<LOGPEN*>(p)[n % 4] = LOGPEN{PS_DASH, {3, 1}, RGB(3, n, 4)}; break;
            case IndFieldType::Color: *static_cast<COLORREF*>(p) = RGB(5, 6, n); break;
            case IndFieldType::Double4: static_cast<double*>(p)[n % 4] = n + 0.5; break;
            case IndFieldType::Int4: static_cast<std::int32_t*>(p)[n % 4] = -n; break;
            case IndFieldType::LegacyByte: break;
            default: ADD_FAILURE() << f.key << ": no study setting has this type"; break;
            }
        }
    }
    // The settings file keeps a pen's first width only; the second comes from
    // the value read over, here the factory 1.
    saved.SaveSettings(-1);

    CP_IndSettings loaded;
    for (int kind = 0; kind < 26; ++kind) {
        for (const IndField& f : GetIndFields(kind)) {
            EXPECT_EQ(std::memcmp(IndFieldAddress(loaded.m_settings, f), IndFieldAddress(saved.m_settings, f),
                                  IndFieldBytes(f.type)),
                      0)
                << f.key;
        }
    }
    EXPECT_EQ(loaded.m_settings.BOOL_INDICATOR_RELATIVE_HVOL, saved.m_settings.BOOL_INDICATOR_RELATIVE_HVOL);
}

TEST_F(IndPrefsTest, DamagedPeriodsInTheSettingsFileAreHeldToTheirRange)
{
    const std::int32_t zero = 0, negative = -4, offset = -2;
    SetPref("VAL_INDICATOR_PERIOD_RSI", &zero, 4, PREF_INT, -1);
    SetPref("VAL_INDICATOR_PERIOD_CCI", &negative, 4, PREF_INT, -1);
    SetPref("VAL_INDICATOR_GTR_OFFSET_LIPS", &offset, 4, PREF_INT, -1);
    CP_IndSettings ind;
    EXPECT_EQ(ind.m_settings.VAL_INDICATOR_PERIOD_RSI, 1);
    EXPECT_EQ(ind.m_settings.VAL_INDICATOR_PERIOD_CCI, 1);
    EXPECT_EQ(ind.m_settings.VAL_INDICATOR_GTR_OFFSET_LIPS, 0);
}

TEST_F(IndPrefsTest, KindsWithoutSettingsLoadAndSaveNothing)
{
    CP_IndSettings ind;
    ind.m_settings.VAL_INDICATOR_PERIOD_RSI = 50;
    for (int kind : {26, 27, -2}) {
        ind.SaveSettings(kind);
        ind.SetDefaults(kind);
        ind.LoadSettings(kind);
    }
    EXPECT_EQ(ind.m_settings.VAL_INDICATOR_PERIOD_RSI, 50);
    CP_IndSettings fresh;
    EXPECT_EQ(fresh.m_settings.VAL_INDICATOR_PERIOD_RSI, 14);
}

// Makes the settings file look as if it had been saved an hour ago.
void AgeSettingsFile()
{
    const std::filesystem::path ini = GetIniFilePath();
    std::filesystem::last_write_time(ini, std::filesystem::last_write_time(ini) - std::chrono::hours(1));
}

TEST_F(IndPrefsTest, NewInstancesFollowAChangedSettingsFile)
{
    const std::int32_t period = 30;
    SetPref("VAL_INDICATOR_PERIOD_RSI", &period, 4, PREF_INT, -1);
    AgeSettingsFile();
    EXPECT_EQ(CP_IndSettings().m_settings.VAL_INDICATOR_PERIOD_RSI, 30);
    EXPECT_EQ(CP_IndSettings().m_settings.VAL_INDICATOR_PERIOD_RSI, 30); // from the kept copy

    const std::int32_t other = 31; // same length of text, written at once
    SetPref("VAL_INDICATOR_PERIOD_RSI", &other, 4, PREF_INT, -1);
    EXPECT_EQ(CP_IndSettings().m_settings.VAL_INDICATOR_PERIOD_RSI, 31);
}

TEST_F(IndPrefsTest, NewInstancesFollowSettingsSavedHere)
{
    CP_IndSettings first;
    first.SaveSettings(STUDY_ATR);
    AgeSettingsFile();
    EXPECT_EQ(CP_IndSettings().m_settings.VAL_INDICATOR_PERIOD_ATR, 5);

    first.m_settings.VAL_INDICATOR_PERIOD_ATR = 8;
    first.SaveSettings(STUDY_ATR);
    EXPECT_EQ(CP_IndSettings().m_settings.VAL_INDICATOR_PERIOD_ATR, 8);
}

TEST_F(IndPrefsTest, NewInstancesFollowTheSettingsFileOfTheCurrentFolder)
{
    const std::int32_t period = 40;
    SetPref("VAL_INDICATOR_PERIOD_MFI", &period, 4, PREF_INT, -1);
    AgeSettingsFile();
    EXPECT_EQ(CP_IndSettings().m_settings.VAL_INDICATOR_PERIOD_MFI, 40);
    {
        qrn::test::ScopedSettingsFolder other;
        EXPECT_EQ(CP_IndSettings().m_settings.VAL_INDICATOR_PERIOD_MFI, 14);
    }
    EXPECT_EQ(CP_IndSettings().m_settings.VAL_INDICATOR_PERIOD_MFI, 40);
}

} // namespace
