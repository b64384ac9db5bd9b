// Shared set-up of the chart-preferences tests: a private data folder (so no
// test touches the user's settings), a chosen data mode, and helpers that
// write blocks and fill every setting with distinct in-range values.
#pragma once

#include "foundation/DataFolder.h"
#include "platform/core/Archive.h"
#include "studies/ChartPreferences.h"
#include "studies/ChartPrefsTables.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace chartprefs_test {

// Lets a test run ChartPreferences against a folder, an app mode and archive bytes that it fully
// controls. The fixture redirects the global folder and mode sources before the test body
// constructs any preferences, and restores them afterwards. The block helpers pass Serialize
// through an in-memory archive, whose bytes can then be inspected or patched by offset. The
// filling helper walks the settings table and writes raw bytes at each field's address. This mode
// variable is shared by all of them and is inline, so every source file including the header sees
// the same one.
inline int g_mode = 0;

class ChartPrefsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetDataFolderOverride(m_dir.Path());
        g_mode = 0;
        // The lambda reads g_mode on each call, so a test can switch modes midway without
        // registering a source again.
        SetAppModeSource([] { return g_mode; });
    }
    // Runs before m_dir is destroyed, so the override is gone while the folder still exists. The
    // calculator hook is cleared too, because a test that set one would otherwise leak it into the
    // next.
    void TearDown() override
    {
        ChartPreferences::SetCalculatorHook(nullptr);
        SetAppModeSource({});
        SetDataFolderOverride("");
    }
    // Follows the current g_mode: call it after choosing the mode, and again if the mode changes.
    std::string IniPath() const { return m_dir.File(g_mode == 1 ? "ZIVIR.INI" : "QRNKV.INI"); }

    qrn::test::TempDir m_dir;
};

// The bytes are returned even if Serialize reports failure, so a caller that cares must pass
// stored.
inline std::vector<std::uint8_t> WriteBlock(ChartPreferences& prefs, int version = chartprefs::kBookVersion,
                                            bool* stored = nullptr)
{
    std::vector<std::uint8_t> bytes;
    CArchive archive(bytes, CArchive::store);
    const bool ok = prefs.Serialize(archive, version);
    if (stored) *stored = ok;
    return bytes;
}

// Serialize serves both directions, and the archive's constructor picks loading here. left tells
// whether the block was consumed exactly or bytes remain behind it.
inline bool ReadBlock(ChartPreferences& prefs, const std::vector<std::uint8_t>& bytes, int version,
                      std::size_t* left = nullptr)
{
    CArchive archive(bytes.data(), bytes.size());
    const bool ok = prefs.Serialize(archive, version);
    if (left) *left = archive.BytesLeft();
    return ok;
}

// Copies instead of casting because the offset may not be aligned for T. The caller must keep
// offset + sizeof(T) within the vector, and T must be trivially copyable.
template <typename T>
T ReadAt(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

// Overwrites in place and never grows the vector, so the same bound applies as for ReadAt.
template <typename T>
void WriteAt(std::vector<std::uint8_t>& bytes, std::size_t offset, T value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof(T));
}

// Offsets count from the start of ChartPrefsData. Taking that base by reference lets a
// ChartPreferences convert to it first, which keeps the offsets right.
inline char* FieldAddress(ChartPrefsData& data, const chartprefs::SettingField& f)
{
    return reinterpret_cast<char*>(&data) + f.offset;
}
inline const char* FieldAddress(const ChartPrefsData& data, const chartprefs::SettingField& f)
{
    return reinterpret_cast<const char*>(&data) + f.offset;
}

// Gives every keyed setting a value unlike its factory default that survives
// the settings file's text forms and the range rules: ints 1 to 60, numbers
// with few digits, colours without a top byte, pens of style 0-4 and width
// 0-5, fonts with a one-word face.
inline void FillDistinct(ChartPrefsData& data, unsigned seed)
{
    std::mt19937 rng(seed);
    // Both ends are inclusive. Every draw advances the shared generator, so adding a setting to
    // the table changes the values of those after it.
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (const chartprefs::SettingField& f : chartprefs::SettingFields()) {
        char* at = FieldAddress(data, f);
        for (int i = 0; i < f.count; ++i) {
            switch (f.type) {
            case chartprefs::kDouble:
            case chartprefs::kDoubleArray: {
                // Eighths are exact in binary and need at most three decimals, as in 999 / 8 =
                // 124.875, so they survive the text form bit for bit.
                const double v = pick(1, 999) / 8.0;
                std::memcpy(at + i * 8, &v, 8);
                break;
            }
            case chartprefs::kFloatArray: {
                // Fixed values, since margins are limited in relation to each other. A float array
                // with more than three elements would read past this one.
                const float margins[3] = {12.5f, 20.0f, 33.0f};
                std::memcpy(at + i * 4, &margins[i], 4);
                break;
            }
            case chartprefs::kInt:
            case chartprefs::kIntArray:
            case chartprefs::kBoolInt: {
                // The upper end of 60 stays below the limit of 70 for tick widths, and 1 is the
                // smallest period and width that loading leaves alone.
                const std::int32_t v = pick(1, 60);
                std::memcpy(at + i * 4, &v, 4);
                break;
            }
            case chartprefs::kColor:
            case chartprefs::kColorArray: {
                const COLORREF c = RGB(pick(0, 255), pick(0, 255), pick(0, 255));
                std::memcpy(at + i * 4, &c, 4);
                break;
            }
            case chartprefs::kLittleBool:
            case chartprefs::kLittleBoolArray:
            case chartprefs::kBoolLowByte: {
                const bool b = pick(0, 1) == 1;
                // These fields take one byte each in memory, hence the step of i and not i * 4.
                std::memcpy(at + i, &b, 1);
                break;
            }
            case chartprefs::kPen: {
                const LOGPEN pen{static_cast<UINT>(pick(0, 4)), {pick(0, 5), 0},
                                 RGB(pick(0, 255), pick(0, 255), pick(0, 255))};
                std::memcpy(at, &pen, sizeof pen);
                break;
            }
            case chartprefs::kFont: {
                // Zeroed first, so the bytes after the face name are defined and whole-struct
                // comparisons work.
                LOGFONT font{};
                font.lfHeight = pick(50, 200);
                font.lfWeight = pick(1, 9) * 100;
                font.lfItalic = static_cast<BYTE>(pick(0, 1));
                std::strcpy(font.lfFaceName, pick(0, 1) ? "Courier" : "Tahoma");
                std::memcpy(at, &font, sizeof font);
                break;
            }
            default:
                break;
            }
        }
    }
    // Overrides the random value, since a time frame outside 5 to 7 would load as 5; 6 survives
    // and differs from the factory's 5.
    data.VAL_CHART_TYPE = 6;
}

} // namespace chartprefs_test
