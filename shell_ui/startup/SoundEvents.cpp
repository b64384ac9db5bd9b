/*
 * Synthesises the default event sounds as WAV data and enters the events in the registry. TonesOf
 * is the shared recipe table: DefaultSoundWave mixes a name's tones into samples and Wave packs
 * them behind a header, while WriteDefaultSounds asks the same table which files to make.
 * RegisterSoundEvents writes paths without looking for the files, so both functions need the same
 * folder. Both carry on after a failed write and report it in their result.
 */
#include "shell_ui/startup/SoundEvents.h"

#include "foundation/Log.h"
#include "platform/core/FileUtil.h"
#include "platform/framework/SoundService.h"
#include "platform/framework/UserRegistry.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <set>
#include <system_error>

namespace {

// Used for the synthesis and for the header alike; if the two differed, the sounds would play at
// the wrong pitch and speed.
constexpr int kSampleRate = 22050;

struct Tone {
    double frequency;  // Hz
    double start;      // seconds
    double length;     // seconds
};

// The tones of each default sound, each fading out.
std::vector<Tone> TonesOf(const std::string& fileName)
{
    if (fileName == "ding.wav")
        return {{1318.5, 0.0, 0.45}};
    // The second tone starts at 0.18 s while the first lasts until 0.5 s, so the two overlap and
    // are added together.
    if (fileName == "chimes.wav")
        return {{1046.5, 0.0, 0.5}, {784.0, 0.18, 0.6}};
    if (fileName == "ringin.wav")
        return {{987.8, 0.0, 0.12}, {1318.5, 0.14, 0.12}, {987.8, 0.28, 0.12}, {1318.5, 0.42, 0.2}};
    // An empty list marks a name without a recipe, such as "none"; callers take it as nothing to
    // make.
    return {};
}

// Emits the lowest byte first: 22050 is 0x5622, so its four bytes go out as 22 56 00 00.
void PutLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::vector<std::uint8_t> Wave(const std::vector<std::int16_t>& samples)
{
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> out;
    // The header takes 44 bytes: 12 for the RIFF opening, 24 for the format chunk and 8 before the
    // data.
    out.reserve(44 + dataBytes);
    auto text = [&out](const char* four) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(four[i]));
    };
    text("RIFF");
    // The RIFF size leaves out its own first 8 bytes, hence 44 - 8 = 36 plus the data.
    PutLittleEndian(out, 36 + dataBytes, 4);
    text("WAVE");
    text("fmt ");
    PutLittleEndian(out, 16, 4);               // format chunk size
    PutLittleEndian(out, 1, 2);                // PCM
    PutLittleEndian(out, 1, 2);                // mono
    PutLittleEndian(out, kSampleRate, 4);
    PutLittleEndian(out, kSampleRate * 2, 4);  // bytes per second
    PutLittleEndian(out, 2, 2);                // block align
    PutLittleEndian(out, 16, 2);               // bits per sample
    text("data");
    PutLittleEndian(out, dataBytes, 4);
    for (std::int16_t s : samples)
        PutLittleEndian(out, static_cast<std::uint16_t>(s), 2);
    return out;
}

} // namespace

std::vector<std::uint8_t> DefaultSoundWave(const std::string& fileName)
{
    const std::vector<Tone> tones = TonesOf(fileName);
    if (tones.empty())
        return {};
    // The sound lasts until its latest tone ends, not for the sum of the lengths: chimes.wav runs
    // 0.18 + 0.6 = 0.78 s.
    double end = 0;
    for (const Tone& t : tones)
        end = std::max(end, t.start + t.length);
    std::vector<double> mix(static_cast<std::size_t>(end * kSampleRate) + 1, 0.0);
    for (const Tone& t : tones) {
        const auto first = static_cast<std::size_t>(t.start * kSampleRate);
        const auto count = static_cast<std::size_t>(t.length * kSampleRate);
        // The second test keeps rounding of start and length from writing past the end of the mix.
        for (std::size_t i = 0; i < count && first + i < mix.size(); ++i) {
            const double seconds = static_cast<double>(i) / kSampleRate;
            // Falls to e^-5, under one percent, at the end of a tone whatever its length, so the
            // cut-off is not heard as a click.
            const double fade = std::exp(-5.0 * seconds / t.length);
            const double attack = std::min(1.0, seconds / 0.005);  // no click at the start
            mix[first + i] += 0.35 * attack * fade * std::sin(2 * std::numbers::pi * t.frequency * seconds);
        }
    }
    std::vector<std::int16_t> samples;
    samples.reserve(mix.size());
    for (double v : mix)
        samples.push_back(static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767)));
    return Wave(samples);
}

bool WriteDefaultSounds(const std::string& soundFolder)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(soundFolder, ec);
    // A set, because the buy and sell signals share ringin.wav, which should be made once.
    std::set<std::string> files;
    for (const SoundEvent& e : kSoundEvents)
        if (!TonesOf(e.defaultSound).empty())
            files.insert(e.defaultSound);
    bool ok = true;
    for (const std::string& name : files) {
        const std::string path = (fs::path(soundFolder) / name).string();
        if (fs::exists(path, ec))
            continue;
        const std::vector<std::uint8_t> wave = DefaultSoundWave(name);
        std::string error;
        if (!qrn::WriteFileAtomically(path, wave.data(), wave.size(), error)) {
            QRN_LOG_ERROR("Default sound %s not written: %s\n", path.c_str(), error.c_str());
            ok = false;
        }
    }
    return ok;
}

bool RegisterSoundEvents(UserRegistry& registry, const std::string& soundFolder)
{
    const std::string apps = std::string("AppEvents\\Schemes\\Apps\\") + kSoundAppName;
    bool ok = true;
    // The write stands left of && so that it still happens after an earlier failure; the other way
    // round, one failure would skip the rest.
    for (const SoundEvent& e : kSoundEvents)
        ok = registry.WriteString(std::string(kSoundEventLabelsKey) + "\\" + e.name, UserRegistry::kDefaultValue,
                                  e.label) && ok;
    ok = registry.WriteString(apps, UserRegistry::kDefaultValue, kSoundAppDisplayName) && ok;
    for (const SoundEvent& e : kSoundEvents) {
        const std::string key = SoundEventKey(kSoundAppName, e.name);
        std::string chosen;
        if (registry.ReadString(key, UserRegistry::kDefaultValue, chosen))
            continue;  // the user's choice, even "none", stays
        const std::string sound = std::string(e.defaultSound) == "none"
                                      ? std::string("none")
                                      : (std::filesystem::path(soundFolder) / e.defaultSound).string();
        ok = registry.WriteString(key, UserRegistry::kDefaultValue, sound) && ok;
    }
    return ok;
}
