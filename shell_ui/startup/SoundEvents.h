// The program's sound events: the names other parts play, the labels a sound
// settings page shows, and the sounds they make until the user chooses other
// ones. The default sounds are short tones the program writes itself into
// its data folder; "none" is silence.
//
//   WriteDefaultSounds(soundFolder);
//   RegisterSoundEvents(Services::Registry(), soundFolder);
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class UserRegistry;

struct SoundEvent {
    const char* name;          // the registry name the event is played by
    const char* label;         // what a sound settings page calls it
    const char* defaultSound;  // a file of the sound folder, or "none"
};

inline constexpr SoundEvent kSoundEvents[] = {
    {"QRNKV_OrderFilled", "Order Filled", "ding.wav"},
    {"QRNKV_MarketUpdated", "Market Updated", "none"},
    {"QRNKV_MarketNewPriceBar", "New Price Bar", "chimes.wav"},
    {"QRNKV_MarketBuySignal", "New Buy Signal", "ringin.wav"},
    {"QRNKV_MarketSellSignal", "New Sell Signal", "ringin.wav"},
};

inline constexpr char kSoundAppName[] = "QRNKV";
inline constexpr char kSoundAppDisplayName[] = "Ostrel Kalvenor";
inline constexpr char kSoundEventLabelsKey[] = "AppEvents\\EventLabels";

// Labels every event (always, overwriting), names the program, and gives each
// event its default sound where the user has chosen none; a chosen sound is
// never overwritten. False when the registry could not be written.
bool RegisterSoundEvents(UserRegistry& registry, const std::string& soundFolder);

// The default sounds as WAV files (16-bit mono PCM), made here.
std::vector<std::uint8_t> DefaultSoundWave(const std::string& fileName);
// Writes each default sound missing from the folder (creating it); false when
// one could not be written. Existing files are left as they are.
bool WriteDefaultSounds(const std::string& soundFolder);
