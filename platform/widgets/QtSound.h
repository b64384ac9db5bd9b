// Sounds on the desktop. A sound event plays the WAV file the user chose for
// it in the registry ("AppEvents\Schemes\Apps\<app>\<event>\.current"),
// and nothing when none is chosen (there is no default sound); a sound
// resource plays the WAV stored under its number. Both play through the
// default audio output, silently where there is none; beeps use the
// desktop's beep.
#pragma once

#include "platform/framework/SoundService.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>

class QtWavePlayer;

class QtSound : public ISound {
public:
    // Plays a file or resource path; false when it could not.
    using Player = std::function<bool(const std::string& path)>;

    explicit QtSound(std::string appName);
    ~QtSound() override;

    // Replaces the audio output (tests record instead); an empty player
    // restores it.
    void SetPlayer(Player player);

    void PlayEvent(const std::string& eventName) override;
    void PlayResource(UINT waveId) override;
    void Beep(UINT type) override;

private:
    void Play(const std::string& path);

    const std::string m_appName;
    std::mutex m_lock;
    Player m_player;
    std::unique_ptr<QtWavePlayer> m_output;
};
