// Factory defaults, the user's saved defaults and saving them: every keyed
// setting is walked from the settings table; the fields without a key follow
// their own rules below.
#include "studies/ChartPreferences.h"

#include "foundation/DataFolder.h"
#include "foundation/PreferenceStore.h"
#include "studies/ChartPrefsRanges.h"
#include "studies/ChartPrefsTables.h"

#include <cstdint>
#include <cstring>

using namespace chartprefs;

namespace {

constexpr int kFirstDailyType = 5;
constexpr int kLastType = 7;
constexpr int kStocksMode = 0;

bool Selected(const SettingField& field, int section, bool keepShowFlags)
{
    return SectionCovers(section, field.block) && !(keepShowFlags && (field.flags & kShowFlag));
}

char* Address(ChartPrefsData& data, const SettingField& field)
{
    return reinterpret_cast<char*>(&data) + field.offset;
}

const char* Address(const ChartPrefsData& data, const SettingField& field)
{
    return reinterpret_cast<const char*>(&data) + field.offset;
}

// Scalars pass their width and no count; arrays pass their count.
int SizeArgument(const SettingField& field)
{
    return static_cast<int>(ElementWidth(field.type));
}
int CountArgument(const SettingField& field)
{
    const bool array = field.type == kDoubleArray || field.type == kFloatArray || field.type == kIntArray ||
                       field.type == kLittleBoolArray || field.type == kColorArray;
    return array ? field.count : -1;
}

// One-byte flags travel through bytes so that a stray value never lands in a bool.
void LoadFlags(ChartPrefsData& data, const SettingField& field)
{
    std::uint8_t bytes[8] = {};
    bool* flags = reinterpret_cast<bool*>(Address(data, field));
    for (int i = 0; i < field.count; ++i) bytes[i] = flags[i] ? 1 : 0;
    GetPref(field.key, bytes, 1, StoreTypeCode(field.type), CountArgument(field));
    for (int i = 0; i < field.count; ++i) flags[i] = bytes[i] != 0;
}

// A one-byte flag kept as a 32-bit BOOL: it is the stored value's low byte.
void LoadLowByteFlag(ChartPrefsData& data, const SettingField& field)
{
    bool* flag = reinterpret_cast<bool*>(Address(data, field));
    std::int32_t value = *flag ? 1 : 0;
    GetPref(field.key, &value, 4, StoreTypeCode(field.type), -1);
    *flag = (value & 0xFF) != 0;
}

void LoadField(ChartPrefsData& data, const SettingField& field)
{
    switch (field.type) {
    case kLittleBool:
    case kLittleBoolArray:
        LoadFlags(data, field);
        break;
    case kBoolLowByte:
        LoadLowByteFlag(data, field);
        break;
    default:
        GetPref(field.key, Address(data, field), SizeArgument(field), StoreTypeCode(field.type),
                CountArgument(field));
        break;
    }
}

bool SaveField(const ChartPrefsData& data, const SettingField& field)
{
    if (field.type == kLittleBool || field.type == kLittleBoolArray) {
        std::uint8_t bytes[8] = {};
        const bool* flags = reinterpret_cast<const bool*>(Address(data, field));
        for (int i = 0; i < field.count; ++i) bytes[i] = flags[i] ? 1 : 0;
        return SetPref(field.key, bytes, 1, StoreTypeCode(field.type), CountArgument(field)) == 1;
    }
    if (field.type == kBoolLowByte) {
        const std::int32_t value = *reinterpret_cast<const bool*>(Address(data, field)) ? 1 : 0;
        return SetPref(field.key, &value, 4, StoreTypeCode(field.type), -1) == 1;
    }
    return SetPref(field.key, Address(data, field), SizeArgument(field), StoreTypeCode(field.type),
                   CountArgument(field)) == 1;
}

} // namespace

void ChartPreferences::SetDefaults(int section, bool keepShowFlags)
{
    ChartPrefsData& data = *this;
    for (const SettingField& field : SettingFields()) {
        if (Selected(field, section, keepShowFlags)) ApplyFactoryDefault(data, field);
    }
    ApplyUnkeyedDefaults(section, keepShowFlags);
}

void ChartPreferences::ApplyUnkeyedDefaults(int section, bool keepShowFlags)
{
    if (SectionCovers(section, Block::kLook)) legendAtTop = true;
    if (SectionCovers(section, Block::kPivots) && !keepShowFlags) showPivotsIntraday = false;
    if (SectionCovers(section, Block::kZigZag)) showZigZagRetraceTarget = true;
    if (SectionCovers(section, Block::kSessions)) showTradingSessionText = true;
    if (SectionCovers(section, Block::kRlgl)) rlglUnkeyedFlag = false;
}

void ChartPreferences::LoadSettings(int section, bool keepShowFlags)
{
    ChartPrefsData& data = *this;
    for (const SettingField& field : SettingFields()) {
        if (Selected(field, section, keepShowFlags)) LoadField(data, field);
    }
    if (SectionCovers(section, Block::kLook)) {
        legendAtTop = true;
        // A chart built from defaults starts daily or longer; a code that is
        // no time frame at all starts daily too.
        if (VAL_CHART_TYPE < kFirstDailyType || VAL_CHART_TYPE > kLastType) VAL_CHART_TYPE = kFirstDailyType;
    }
    // The trading sessions exist only in forex mode.
    if (SectionCovers(section, Block::kSessions) && GetSettingsAppMode() == kStocksMode)
        BOOL_OVERLAY_SHOW_T_ZONE = false;
    BringIntoRange(data, section);
}

bool ChartPreferences::SaveSettings(int section, bool keepShowFlags) const
{
    const ChartPrefsData& data = *this;
    bool allWritten = true;
    for (const SettingField& field : SettingFields()) {
        if (Selected(field, section, keepShowFlags) && !SaveField(data, field)) allWritten = false;
    }
    return allWritten;
}
