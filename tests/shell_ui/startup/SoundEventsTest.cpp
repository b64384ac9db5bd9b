/*
 * Checks how the program's sound events are registered and how their default WAV files are made.
 * RegisterSoundEvents fills a registry kept in a temporary folder, and SoundEventFile reads back
 * the sound an event would play. WriteDefaultSounds is tested on real files, whose headers are
 * decoded with Little. Both are also run over existing data, to show that a user's choice
 * survives.
 */
#include "platform/framework/Services.h"
#include "platform/framework/SoundService.h"
#include "platform/framework/UserRegistry.h"
#include "shell_ui/startup/SoundEvents.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

using qrn::test::ReadFileBytes;
using qrn::test::TempDir;

// Reads an unsigned little-endian number of up to four bytes, starting from the highest byte: 2C
// 01 gives 1, then 0x12C, which is 300. It does not check bounds, so the caller must make sure
// that at + bytes fits.
std::uint32_t Little(const std::vector<std::uint8_t>& b, std::size_t at, int bytes)
{
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | b[at + static_cast<std::size_t>(i)];
    return v;
}

TEST(SoundEvents, EveryEventIsLabelledAndGetsItsDefaultSound)
{
    TempDir dir;
    UserRegistry registry(dir.Path());
    const std::string sounds = dir.File("Sounds");
    ASSERT_TRUE(RegisterSoundEvents(registry, sounds));
    std::string value;
    // The empty value name addresses the key's default value, where the labels and sounds are kept
    // too.
    ASSERT_TRUE(registry.ReadString("AppEvents\\Schemes\\Apps\\QRNKV", "", value));
    EXPECT_EQ(value, "Ostrel Kalvenor");
    const struct {
        const char* name;
        const char* label;
        std::string sound;
    } cases[] = {
        {"QRNKV_OrderFilled", "Order Filled", sounds + "/ding.wav"},
        {"QRNKV_MarketUpdated", "Market Updated", "none"},
        {"QRNKV_MarketNewPriceBar", "New Price Bar", sounds + "/chimes.wav"},
        {"QRNKV_MarketBuySignal", "New Buy Signal", sounds + "/ringin.wav"},
        {"QRNKV_MarketSellSignal", "New Sell Signal", sounds + "/ringin.wav"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(registry.ReadString(std::string("AppEvents\\EventLabels\\") + c.name, "", value)) << c.name;
        EXPECT_EQ(value, c.label);
        EXPECT_EQ(SoundEventFile(registry, "QRNKV", c.name), c.sound) << c.name;
    }
}

TEST(SoundEvents, AChosenSoundStaysAndLabelsAreWrittenAgain)
{
    TempDir dir;
    UserRegistry registry(dir.Path());
    const std::string chosen = SoundEventKey("QRNKV", "QRNKV_OrderFilled");
    ASSERT_TRUE(registry.WriteString(chosen, "", "/home/me/cash.wav"));
    // "none" counts as a choice as well: this event's default is ringin.wav, and registering must
    // not bring it back.
    ASSERT_TRUE(registry.WriteString(SoundEventKey("QRNKV", "QRNKV_MarketBuySignal"), "", "none"));
    ASSERT_TRUE(registry.WriteString("AppEvents\\EventLabels\\QRNKV_OrderFilled", "", "Old label"));
    ASSERT_TRUE(RegisterSoundEvents(registry, dir.File("Sounds")));
    EXPECT_EQ(SoundEventFile(registry, "QRNKV", "QRNKV_OrderFilled"), "/home/me/cash.wav");
    EXPECT_EQ(SoundEventFile(registry, "QRNKV", "QRNKV_MarketBuySignal"), "none");
    std::string label;
    ASSERT_TRUE(registry.ReadString("AppEvents\\EventLabels\\QRNKV_OrderFilled", "", label));
    EXPECT_EQ(label, "Order Filled");
}

TEST(SoundEvents, TheDefaultSoundsAreWavFilesWrittenOnce)
{
    TempDir dir;
    const std::string sounds = dir.File("Sounds");
    ASSERT_TRUE(WriteDefaultSounds(sounds));
    for (const char* name : {"ding.wav", "chimes.wav", "ringin.wav"}) {
        const std::string text = ReadFileBytes(sounds + "/" + name);
        const std::vector<std::uint8_t> wave(text.begin(), text.end());
        // 44 bytes of header plus more than 2,000 of samples; stopping here also protects the
        // fixed offsets read below.
        ASSERT_GT(wave.size(), 44u + 2000u) << name;
        EXPECT_EQ(std::memcmp(wave.data(), "RIFF", 4), 0);
        // The RIFF size leaves out its first 8 bytes and the data size the whole header: a file of
        // 2,844 bytes would hold 2,836 here and 2,800 at offset 40.
        EXPECT_EQ(Little(wave, 4, 4), wave.size() - 8);
        EXPECT_EQ(std::memcmp(wave.data() + 8, "WAVEfmt ", 8), 0);
        EXPECT_EQ(Little(wave, 20, 2), 1u) << "PCM";
        EXPECT_EQ(Little(wave, 22, 2), 1u) << "mono";
        EXPECT_EQ(Little(wave, 34, 2), 16u) << "bits";
        EXPECT_EQ(std::memcmp(wave.data() + 36, "data", 4), 0);
        EXPECT_EQ(Little(wave, 40, 4), wave.size() - 44);
        bool sounds_ = false;
        // Steps through the 16-bit samples until one is not zero; i + 1 keeps the last read inside
        // the file.
        for (std::size_t i = 44; i + 1 < wave.size() && !sounds_; i += 2)
            sounds_ = Little(wave, i, 2) != 0;
        EXPECT_TRUE(sounds_) << name << " is silent";
    }
    EXPECT_FALSE(std::filesystem::exists(sounds + "/none"));
    // A file the user put there is not replaced.
    qrn::test::WriteFileBytes(sounds + "/ding.wav", "mine");
    // Leaving an existing file alone still counts as success.
    ASSERT_TRUE(WriteDefaultSounds(sounds));
    EXPECT_EQ(ReadFileBytes(sounds + "/ding.wav"), "mine");
}

TEST(SoundEvents, AnUnwritableFolderIsReported)
{
    TempDir dir;
    qrn::test::WriteFileBytes(dir.File("file"), "x");
    // A folder cannot be created beneath a regular file, whatever rights the user running the test
    // has.
    EXPECT_FALSE(WriteDefaultSounds(dir.File("file") + "/Sounds"));
    EXPECT_TRUE(DefaultSoundWave("none").empty());
}

} // namespace
