// Factory defaults, the user's saved defaults and saving them, each a walk
// over the rows of the chart preferences.
#include "studies/ChartPreferences.h"

#include "foundation/DataFolder.h"
#include "foundation/SettingRows.h"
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
    return SectionCovers(section, BlockOf(field)) && !(keepShowFlags && (field.flags & kShowFlag));
}

} // namespace

void ChartPreferences::SetDefaults(int section, bool keepShowFlags)
{
    ChartPrefsData& data = *this;
    for (const SettingField& field : SettingRows()) {
        if (Selected(field, section, keepShowFlags)) settings::ApplyFactoryDefault(&data, field);
    }
}

void ChartPreferences::LoadSettings(int section, bool keepShowFlags)
{
    ChartPrefsData& data = *this;
    for (const SettingField& field : SettingFields()) {
        if (Selected(field, section, keepShowFlags)) settings::LoadRow(&data, field);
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
        if (Selected(field, section, keepShowFlags) && !settings::SaveRow(&data, field)) allWritten = false;
    }
    return allWritten;
}
