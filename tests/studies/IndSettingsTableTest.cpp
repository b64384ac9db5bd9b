#include "studies/IndSettings.h"
#include "platform/core/ClassicNumbers.h"
#include "studies/IndSettingsTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "tests/studies/IndTestSupport.h"

namespace {

struct KindValue {
    int kind;
    const char* key;
    const char* value;
};

// The kind-specific factory values, one row per key, as the settings tables
// give them (colours and pens as red, green, blue).
const KindValue kKindValues[] = {
    {0, "VAL_INDICATOR_PERIOD_ATR", "5"},
    {0, "VAL_INDICATOR_CALC_ATR", "1"},
    {0, "LOGPEN_INDICATOR_ATR", "178,34,34"},
    {1, "VAL_INDICATOR_PERIOD_ADMA", "28"},
    {1, "LOGPEN_INDICATOR_AD", "0,255,255"},
    {1, "LOGPEN_INDICATOR_ADMA", "127,255,212"},
    {1, "BOOL_INDICATOR_SHOW_ADMA", "true"},
    {2, "VAL_INDICATOR_PERIOD_CCI", "20"},
    {2, "LOGPEN_INDICATOR_CCI", "208,32,144"},
    {2, "VAL_INDICATOR_TYPE_CCI", "0"},
    {2, "BOOL_INDICATOR_DISPAS_CCI", "true"},
    {2, "COLOR_INDICATOR_WCCI_UP", "144,238,144"},
    {2, "COLOR_INDICATOR_WCCI_Down", "178,34,34"},
    {3, "VAL_INDICATOR_PERIOD_CMF", "12"},
    {3, "LOGPEN_INDICATOR_CMF", "34,139,34"},
    {3, "LOGPEN_INDICATOR_CMF2", "178,34,34"},
    {3, "VAL_INDICATOR_STYLE_CMF", "0"},
    {4, "VAL_INDICATOR_PERIOD_DMI", "14"},
    {4, "VAL_INDICATOR_PERIOD_DMIADX", "28"},
    {4, "LOGPEN_INDICATOR_DMP", "144,238,144"},
    {4, "LOGPEN_INDICATOR_DMN", "255,182,193"},
    {4, "LOGPEN_INDICATOR_DMI", "173,216,230"},
    {4, "BOOL_INDICATOR_RELATIVE_DMI", "true"},
    {4, "BOOL_INDICATOR_TREND_DMI", "true"},
    {4, "BOOL_INDICATOR_XPT_DMI", "false"},
    {4, "BOOL_INDICATOR_TURNPT_DMI", "false"},
    {5, "VAL_INDICATOR_GTR_PERIOD_JAWS", "13"},
    {5, "VAL_INDICATOR_GTR_PERIOD_TEETH", "8"},
    {5, "VAL_INDICATOR_GTR_PERIOD_LIPS", "5"},
    {5, "VAL_INDICATOR_GTR_OFFSET_JAWS", "8"},
    {5, "VAL_INDICATOR_GTR_OFFSET_TEETH", "5"},
    {5, "VAL_INDICATOR_GTR_OFFSET_LIPS", "3"},
    {5, "VAL_INDICATOR_GTR_TYPE", "2"},
    {5, "VAL_INDICATOR_GTR_DATA", "3"},
    {5, "LOGPEN_INDICATOR_GTRUP", "0,255,0"},
    {5, "LOGPEN_INDICATOR_GTRDOWN", "255,0,0"},
    {6, "VAL_INDICATOR_PERIOD_HVOL", "14"},
    {6, "LOGPEN_INDICATOR_HVOL", "218,165,32"},
    {7, "VAL_INDICATOR_KST_ROCPERIOD1", "5"},
    {7, "VAL_INDICATOR_KST_ROCPERIOD2", "20"},
    {7, "VAL_INDICATOR_KST_ROCPERIOD3", "25"},
    {7, "VAL_INDICATOR_KST_ROCPERIOD4", "30"},
    {7, "VAL_INDICATOR_KST_PERIOD1", "10"},
    {7, "VAL_INDICATOR_KST_PERIOD2", "10"},
    {7, "VAL_INDICATOR_KST_PERIOD3", "10"},
    {7, "VAL_INDICATOR_KST_OFFSET4", "15"},
    {7, "VAL_INDICATOR_KST_TYPE", "2"},
    {7, "VAL_INDICATOR_KST_DRAWN_TYPE", "1"},
    {7, "VAL_INDICATOR_KST_PERIOD_TRIG", "9"},
    {7, "LOGPEN_INDICATOR_KST_TRIG", "255,0,0"},
    {7, "LOGPEN_INDICATOR_KST", "0,255,0"},
    {8, "VAL_INDICATOR_PERIOD_MACD1", "12"},
    {8, "VAL_INDICATOR_PERIOD_MACD2", "26"},
    {8, "VAL_INDICATOR_PERIOD_MACDT", "9"},
    {8, "VAL_INDICATOR_STYLE_MACD", "0"},
    {8, "VAL_INDICATOR_CALC_MACD", "0"},
    {8, "LOGPEN_INDICATOR_MACD_BULL", "0,255,0"},
    {8, "LOGPEN_INDICATOR_MACD_BEAR", "255,0,0"},
    {8, "LOGPEN_INDICATOR_MACD_TRIG", "34,139,34"},
    {8, "BOOL_COLOR_MOVEMENT_MACD", "false"},
    {8, "BOOL_INDICATOR_SHOW_TRIG_MACD", "true"},
    {9, "VAL_INDICATOR_PERIOD_MFI", "14"},
    {9, "LOGPEN_INDICATOR_MFI", "34,139,34"},
    {10, "VAL_INDICATOR_PERIOD_MOM", "14"},
    {10, "VAL_INDICATOR_PERIOD_MOMMA", "28"},
    {10, "VAL_INDICATOR_STYLE_MOM", "0"},
    {10, "LOGPEN_INDICATOR_MOM", "60,179,113"},
    {10, "LOGPEN_INDICATOR_MOMMA", "255,69,0"},
    {10, "BOOL_INDICATOR_SHOW_MOMMA", "true"},
    {11, "VAL_INDICATOR_PERIOD_PPO1", "12"},
    {11, "VAL_INDICATOR_PERIOD_PPO2", "26"},
    {11, "VAL_INDICATOR_PERIOD_PPOT", "9"},
    {11, "LOGPEN_INDICATOR_PPO", "85,107,47"},
    {11, "LOGPEN_INDICATOR_PPOT", "240,255,255"},
    {11, "VAL_INDICATOR_COMP_PPO", "3"},
    {12, "VAL_INDICATOR_PERIOD_PVO1", "12"},
    {12, "VAL_INDICATOR_PERIOD_PVO2", "26"},
    {12, "VAL_INDICATOR_PERIOD_PVO3", "9"},
    {12, "LOGPEN_INDICATOR_PVO", "220,20,60"},
    {12, "LOGPEN_INDICATOR_PVO2", "32,178,170"},
    {13, "LOGPEN_INDICATOR_OBV", "220,20,60"},
    {14, "VAL_INDICATOR_PERIOD_PRCR", "28"},
    {14, "LOGPEN_INDICATOR_PRCR", "152,251,152"},
    {14, "VAL_INDICATOR_CALC_PRCR", "0"},
    {15, "VAL_INDICATOR_PERIOD_ROC", "10"},
    {15, "LOGPEN_INDICATOR_ROC", "255,69,0"},
    {16, "VAL_INDICATOR_PERIOD_RSI", "14"},
    {16, "VAL_INDICATOR_CALC_RSI", "0"},
    {16, "LOGPEN_INDICATOR_RSI", "255,182,193"},
    {17, "VAL_INDICATOR_PERIOD_SRSI", "14"},
    {17, "VAL_INDICATOR_PERIOD_SRSI_RSI", "14"},
    {17, "VAL_INDICATOR_CALC_SRSI", "0"},
    {17, "LOGPEN_INDICATOR_SRSI", "255,182,193"},
    {18, "VAL_INDICATOR_PERIOD_FSTO", "14"},
    {18, "VAL_INDICATOR_SMOOTHING_FSTO", "3"},
    {18, "LOGPEN_INDICATOR_FSTOPK", "255,0,0"},
    {18, "LOGPEN_INDICATOR_FSTOPD", "255,182,193"},
    {18, "VAL_INDICATOR_CALC_FSTO", "0"},
    {19, "VAL_INDICATOR_PERIOD_SSTO", "14"},
    {19, "VAL_INDICATOR_DSMOOTHING_SSTO", "3"},
    {19, "VAL_INDICATOR_KSMOOTHING_SSTO", "3"},
    {19, "LOGPEN_INDICATOR_SSTOPK", "240,255,240"},
    {19, "LOGPEN_INDICATOR_SSTOPD", "65,105,225"},
    {19, "VAL_INDICATOR_CALC_SSTO", "1"},
    {20, "VAL_INDICATOR_PERIOD_TRIX", "15"},
    {20, "VAL_INDICATOR_SIGNAL_TRIX", "9"},
    {20, "LOGPEN_INDICATOR_TRIX", "205,133,63"},
    {20, "LOGPEN_INDICATOR_TRIX2", "221,160,221"},
    {20, "VAL_INDICATOR_STYLE_TRIX", "0"},
    {21, "VAL_INDICATOR_PERIOD1_ULT", "7"},
    {21, "VAL_INDICATOR_PERIOD2_ULT", "14"},
    {21, "VAL_INDICATOR_PERIOD3_ULT", "28"},
    {21, "LOGPEN_INDICATOR_ULT", "240,255,240"},
    {22, "LOGPEN_INDICATOR_VOLUP", "50,205,50"},
    {22, "LOGPEN_INDICATOR_VOLDOWN", "34,139,34"},
    {22, "BOOL_INDICATOR_SHOW_TWOCOLOR", "true"},
    {22, "VAL_INDICATOR_DISPAS_VOL", "0"},
    {22, "VAL_INDICATOR_COMPARE_VOL", "3"},
    {23, "VAL_INDICATOR_PRCB_PERIOD", "20"},
    {23, "VAL_INDICATOR_PRCB_TYPE", "0"},
    {23, "VAL_INDICATOR_PRCB_DATA", "3"},
    {23, "VAL_INDICATOR_PRCB_DEVIATION", "200"},
    {23, "VAL_INDICATOR_PRCB_STYLE", "0"},
    {23, "LOGPEN_INDICATOR_PRCB_UP", "0,255,0"},
    {23, "LOGPEN_INDICATOR_PRCB_DOWN", "0,0,255"},
    {24, "VAL_INDICATOR_BW_PERIOD", "20"},
    {24, "VAL_INDICATOR_BW_TYPE", "0"},
    {24, "VAL_INDICATOR_BW_DATA", "3"},
    {24, "VAL_INDICATOR_BW_DEVIATION", "200"},
    {24, "LOGPEN_INDICATOR_BW", "0,255,0"},
    {25, "VAL_INDICATOR_RBN_BASE", "5"},
    {25, "BOOL_INDICATOR_RBN_ARITH_OR_GEO", "true"},
    {25, "VAL_INDICATOR_RBN_INCR_MULT", "10"},
    {25, "LOGPEN_INDICATOR_RBN_FAST", "255,255,0"},
    {25, "LOGPEN_INDICATOR_RBN_SLOW", "255,0,0"},
    {25, "BOOL_INDICATOR_RBN_SCALED", "true"},
};

struct ThresholdRow {
    const char* tag;
    const char* levels;
    const char* shown;
    const char* percentOrValue; // "-": the kind has no such field
    const char* pens;
    const char* arrowMode;      // "-": no arrows
    const char* arrowColour;
};

// The threshold and arrow table, kinds 0 to 24 in order.
const ThresholdRow kThresholdRows[] = {
    {"ATR", "0, 0, 0, 0", "false, false, false, false", "0, 0, 0, 0", "all (65, 105, 225)", "-", "-"},
    {"AD", "0, 0, 0, 0", "false, false, false, false", "0, 0, 0, 0", "all (65, 105, 225)", "1", "(0, 255, 255)"},
    {"CCI", "100, -100, 0, 0", "true, true, false, false", "1, 1, 0, 0", "all (65, 105, 225)", "1", "(208, 32, 144)"},
    {"CMF", "0, 0, 0, 0", "false, false, false, false", "0, 0, 0, 0", "all (65, 105, 225)", "1", "(34, 139, 34)"},
    {"DMI", "25, 0, 0, 0", "false, false, false, false", "-", "all (65, 105, 225)", "1", "(173, 216, 230)"},
    {"GTR", "0, 0, 0, 0", "false, false, false, false", "0, 0, 0, 0", "all (65, 105, 225)", "-", "-"},
    {"HVOL", "0, 0, 0, 0", "false, false, false, false", "-", "all (65, 105, 225)", "-", "-"},
    {"KST", "0, 0, 0, 0", "false, false, false, false", "0, 0, 0, 0", "all (65, 105, 225)", "1", "(0, 255, 0)"},
    {"MACD", "20, 0, 0, 0", "false, false, false, false", "0, 0, 0, 0", "all (65, 105, 225)", "1", "(70, 130, 180)"},
    {"MFI", "75, 25, 0, 0", "false, false, false, false", "-", "all (65, 105, 225)", "1", "(34, 139, 34)"},
    {"MOM", "0, 0, 0, 0", "false, false, false, false", "0, 0, 0, 0", "all (65, 105, 225)", "1", "(60, 179, 113)"},
    {"PPO", "0, 0, 0, 0", "false, false, false, false", "0, 0, 0, 0", "all (65, 105, 225)", "1", "(85, 107, 47)"},
    {"PVO", "0, 0, 0, 0", "false, false, false, false", "0, 0, 0, 0", "all (65, 105, 225)", "1", "(220, 20, 60)"},
    {"OBV", "0, 0, 0, 0", "false, false, false, false", "0, 0, 0, 0", "all (65, 105, 225)", "-", "-"},
    {"PRCR", "80, 20, 0, 0", "false, false, false, false", "-", "all (65, 105, 225)", "1", "(152, 251, 152)"},
    {"ROC", "0, 0, 0, 0", "false, false, false, false", "0, 0, 0, 0", "all (65, 105, 225)", "-", "-"},
    {"RSI", "70, 30, 0, 0", "true, true, false, false", "-", "all (65, 105, 225)", "1", "(255, 182, 193)"},
    {"SRSI", "70, 30, 0, 0", "false, false, false, false", "-", "all (65, 105, 225)", "1", "(255, 182, 193)"},
    {"FSTO", "80, 20, 0, 0", "false, false, false, false", "-", "all (65, 105, 225)", "1", "(255, 0, 0)"},
    {"SSTO", "80, 20, 0, 0", "true, true, false, false", "-", "(255, 255, 255); (255, 255, 255); (65, 105, 225); (65, 105, 225)", "1", "(240, 255, 240)"},
    {"TRIX", "0, 0, 0, 0", "false, false, false, false", "0, 0, 0, 0", "all (65, 105, 225)", "1", "(205, 133, 63)"},
    {"ULT", "70, 30, 0, 0", "false, false, false, false", "-", "all (65, 105, 225)", "1", "(240, 255, 240)"},
    {"VOL", "0, 0, 0, 0", "false, false, false, false", "0, 0, 0, 0", "all (65, 105, 225)", "-", "-"},
    {"PRCB", "0, 0, 0, 0", "false, false, false, false", "0, 0, 0, 0", "all (65, 105, 225)", "1", "(0, 0, 255)"},
    {"BW", "0, 0, 0, 0", "false, false, false, false", "0, 0, 0, 0", "all (65, 105, 225)", "-", "-"},
};

const IndField* FindField(int kind, const std::string& key)
{
    for (const IndField& f : GetIndFields(kind)) {
        if (f.key == key)
            return &f;
    }
    return nullptr;
}

std::string Rgb(COLORREF c, const char* separator)
{
    char text[40];
    std::snprintf(text, sizeof text, "%d%s%d%s%d", GetRValue(c), separator, GetGValue(c), separator, GetBValue(c));
    return text;
}

// A field's value in the tables' text form.
std::string FieldText(const IndSettingsFields& s, const IndField& f)
{
    const void* p = IndFieldAddress(s, f);
    std::string text;
    auto join = [&text](const std::string& part) { text += (text.empty() ? "" : ", ") + part; };
    switch (f.type) {
    case IndFieldType::Int: return std::to_string(*static_cast<const std::int32_t*>(p));
    case IndFieldType::Bool: return *static_cast<const bool*>(p) ? "true" : "false";
    case IndFieldType::Pen: return Rgb(static_cast<const LOGPEN*>(p)->lopnColor, ",");
    case IndFieldType::Color: return Rgb(*static_cast<const COLORREF*>(p), ",");
    case IndFieldType::Bool4:
        for (int i = 0; i < 4; ++i)
            join(static_cast<const bool*>(p)[i] ? "true" : "false");
        return text;
    case IndFieldType::Int4:
        for (int i = 0; i < 4; ++i)
            join(std::to_string(static_cast<const std::int32_t*>(p)[i]));
        return text;
    case IndFieldType::Double4:
        for (int i = 0; i < 4; ++i) {
            char number[32];
            qrn::ClassicSnprintf(number, sizeof number, "%g", static_cast<const double*>(p)[i]);
            join(number);
        }
        return text;
    case IndFieldType::Pen4: {
        const auto* pens = static_cast<const LOGPEN*>(p);
        bool same = true;
        for (int i = 1; i < 4; ++i)
            same = same && pens[i].lopnColor == pens[0].lopnColor;
        if (same)
            return "all (" + Rgb(pens[0].lopnColor, ", ") + ")";
        for (int i = 0; i < 4; ++i)
            text += (i ? "; (" : "(") + Rgb(pens[i].lopnColor, ", ") + ")";
        return text;
    }
    case IndFieldType::LegacyByte: break;
    default: ADD_FAILURE() << f.key << ": no study setting has this type"; break;
    }
    return text;
}

void ExpectFactoryPens(const IndSettingsFields& s, const IndField& f)
{
    if (f.type != IndFieldType::Pen && f.type != IndFieldType::Pen4)
        return;
    const auto* pens = static_cast<const LOGPEN*>(IndFieldAddress(s, f));
    const int count = f.type == IndFieldType::Pen ? 1 : 4;
    for (int i = 0; i < count; ++i) {
        // LOGPEN is packed: copy its members out before comparing.
        const UINT style = pens[i].lopnStyle;
        const LONG x = pens[i].lopnWidth.x, y = pens[i].lopnWidth.y;
        EXPECT_EQ(style, PS_SOLID) << f.key;
        EXPECT_EQ(x, 1) << f.key;
        EXPECT_EQ(y, 1) << f.key;
    }
}

IndSettingsFields Factory()
{
    IndSettingsFields s;
    SetIndFactoryDefaults(s, -1);
    return s;
}

TEST(IndSettingsTableTest, FactoryValuesOfEveryKindSpecificField)
{
    const IndSettingsFields s = Factory();
    for (const KindValue& row : kKindValues) {
        const IndField* f = FindField(row.kind, row.key);
        ASSERT_NE(f, nullptr) << row.key;
        EXPECT_EQ(FieldText(s, *f), row.value) << row.key;
        ExpectFactoryPens(s, *f);
    }
}

TEST(IndSettingsTableTest, FactoryThresholdsAndArrowsOfEveryKind)
{
    const IndSettingsFields s = Factory();
    for (int kind = 0; kind <= 24; ++kind) {
        const ThresholdRow& row = kThresholdRows[kind];
        const std::string tag = row.tag;
        auto expect = [&](const std::string& key, const char* value) {
            const IndField* f = FindField(kind, key);
            if (std::strcmp(value, "-") == 0) {
                EXPECT_EQ(f, nullptr) << key << " should not exist";
                return;
            }
            ASSERT_NE(f, nullptr) << key;
            std::string expected = value;
            if (expected.front() == '(' && f->type == IndFieldType::Color)
                expected = expected.substr(1, expected.size() - 2);
            std::string actual = FieldText(s, *f);
            if (f->type == IndFieldType::Color) {
                expected.erase(std::remove(expected.begin(), expected.end(), ' '), expected.end());
            }
            EXPECT_EQ(actual, expected) << key;
            ExpectFactoryPens(s, *f);
        };
        expect("VAL_INDICATOR_THRESH_" + tag, row.levels);
        expect("VAL_INDICATOR_SHOW_THRESH_" + tag, row.shown);
        expect("VAL_INDICATOR_PorV_THRESH_" + tag, row.percentOrValue);
        expect("VAL_INDICATOR_LOGPEN_THRESH_" + tag, row.pens);
        expect("VAL_INDICATOR_SHOW_ARROWS_" + tag, row.arrowMode);
        expect("COLOR_INDICATOR_ARROW_" + tag, row.arrowColour);
    }
}

TEST(IndSettingsTableTest, EveryKindHoldsExactlyTheFieldsOfTheTables)
{
    std::set<std::string> expected;
    for (const KindValue& row : kKindValues)
        expected.insert(row.key);
    expected.insert("BOOL_INDICATOR_RELATIVE_HVOL"); // no factory value
    for (int kind = 0; kind <= 24; ++kind) {
        const ThresholdRow& row = kThresholdRows[kind];
        const std::string tag = row.tag;
        expected.insert("VAL_INDICATOR_THRESH_" + tag);
        expected.insert("VAL_INDICATOR_SHOW_THRESH_" + tag);
        expected.insert("VAL_INDICATOR_LOGPEN_THRESH_" + tag);
        if (std::strcmp(row.percentOrValue, "-") != 0)
            expected.insert("VAL_INDICATOR_PorV_THRESH_" + tag);
        if (std::strcmp(row.arrowMode, "-") != 0) {
            expected.insert("VAL_INDICATOR_SHOW_ARROWS_" + tag);
            expected.insert("COLOR_INDICATOR_ARROW_" + tag);
        }
    }
    std::set<std::string> actual;
    for (int kind = 0; kind < 26; ++kind) {
        for (const IndField& f : GetIndFields(kind)) {
            if (f.type != IndFieldType::LegacyByte) {
                EXPECT_TRUE(actual.insert(f.key).second) << "duplicate key " << f.key;
            }
        }
    }
    EXPECT_EQ(actual, expected);
    EXPECT_TRUE(GetIndFields(26).empty());
    EXPECT_TRUE(GetIndFields(-1).empty());
}

TEST(IndSettingsTableTest, KeyPrefixesFollowTheirTypes)
{
    for (int kind = 0; kind < 26; ++kind) {
        for (const IndField& f : GetIndFields(kind)) {
            const std::string key = f.key;
            switch (f.type) {
            case IndFieldType::Int:
            case IndFieldType::Bool4:
            case IndFieldType::Pen4:
            case IndFieldType::Double4:
            case IndFieldType::Int4: EXPECT_EQ(key.rfind("VAL_INDICATOR_", 0), 0u) << key; break;
            case IndFieldType::Bool: EXPECT_EQ(key.rfind("BOOL_", 0), 0u) << key; break;
            case IndFieldType::Pen: EXPECT_EQ(key.rfind("LOGPEN_INDICATOR_", 0), 0u) << key; break;
            case IndFieldType::Color: EXPECT_EQ(key.rfind("COLOR_INDICATOR_", 0), 0u) << key; break;
            case IndFieldType::LegacyByte: EXPECT_EQ(kind, STUDY_DMI); break;
            default: ADD_FAILURE() << key << ": no study setting has this type"; break;
            }
        }
    }
}

TEST(IndSettingsTableTest, FieldsNeverOverlapInMemory)
{
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    for (int kind = 0; kind < 26; ++kind) {
        for (const IndField& f : GetIndFields(kind)) {
            if (f.type != IndFieldType::LegacyByte)
                spans.emplace_back(f.offset, f.offset + IndFieldBytes(f.type));
        }
    }
    std::sort(spans.begin(), spans.end());
    for (std::size_t i = 1; i < spans.size(); ++i)
        EXPECT_LE(spans[i - 1].second, spans[i].first);
    EXPECT_LE(spans.back().second, sizeof(IndSettingsFields));
}

TEST(IndSettingsTableTest, PreferenceTypesOfEachFieldType)
{
    EXPECT_EQ(IndFieldPrefType(IndFieldType::Int), 4);
    EXPECT_EQ(IndFieldPrefType(IndFieldType::Bool), 10);
    EXPECT_EQ(IndFieldPrefType(IndFieldType::Bool4), 11);
    EXPECT_EQ(IndFieldPrefType(IndFieldType::Pen), 13);
    EXPECT_EQ(IndFieldPrefType(IndFieldType::Pen4), 14);
    EXPECT_EQ(IndFieldPrefType(IndFieldType::Color), 16);
    EXPECT_EQ(IndFieldPrefType(IndFieldType::Double4), 1);
    EXPECT_EQ(IndFieldPrefType(IndFieldType::Int4), 5);
    EXPECT_EQ(IndFieldPrefCount(IndFieldType::Pen4), 4);
    EXPECT_EQ(IndFieldPrefCount(IndFieldType::Color), -1);
}

} // namespace
