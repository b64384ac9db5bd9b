// Sounds on the desktop. A sound event plays the file the user chose for it
// in the registry ("AppEvents\Schemes\Apps\<app>\<event>\.current"), and
// nothing when none is chosen (there is no default sound). This build has
// no audio output library, so files and sound resources are handed to the
// player installed with SetPlayer and are silent without one; beeps use the
// desktop's beep.
#pragma once

#include "platform/framework/SoundService.h"

#include <functional>
#include <mutex>
#include <string>

class QtSound : public ISound {
public:
    // Plays a file or resource path; false when it could not.
    using Player = std::function<bool(const std::string& path)>;

    explicit QtSound(std::string appName);

    void SetPlayer(Player player);

    void PlayEvent(const std::string& eventName) override;
    void PlayResource(UINT waveId) override;
    void Beep(UINT type) override;

private:
    void Play(const std::string& path);

    const std::string m_appName;
    std::mutex m_lock;
    Player m_player;
};
