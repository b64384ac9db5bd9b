// Sounds: the application's named sound events (played from the file the
// user chose for the event, silently when none), sound resources by number
// and the standard beeps. All play asynchronously and never fail loudly.
#pragma once

#include "platform/core/WinTypes.h"

#include <mutex>
#include <optional>
#include <string>
#include <vector>

class UserRegistry;

class ISound {
public:
    virtual ~ISound() = default;
    virtual void PlayEvent(const std::string& eventName) = 0;
    virtual void PlayResource(UINT waveId) = 0;
    // The beep of a message-box type (MB_ICON* bits), or the default beep.
    virtual void Beep(UINT type) = 0;
};

class SilentSound : public ISound {
public:
    void PlayEvent(const std::string&) override {}
    void PlayResource(UINT) override {}
    void Beep(UINT) override {}
};

// Records what would have played, for tests.
class RecordingSound : public ISound {
public:
    struct Played {
        enum class Kind { Event, Resource, Beep } kind;
        std::string eventName;
        UINT id = 0; // resource number or beep type
    };

    void PlayEvent(const std::string& eventName) override;
    void PlayResource(UINT waveId) override;
    void Beep(UINT type) override;

    std::vector<Played> Sounds() const;
    std::vector<std::string> Events() const;
    void Clear();

private:
    mutable std::mutex m_lock;
    std::vector<Played> m_played;
};

// Registry key of the sound chosen for an application's event:
// "AppEvents\Schemes\Apps\<app>\<event>\.current".
std::string SoundEventKey(const std::string& appName, const std::string& eventName);

// The sound file chosen for the event; nullopt when none is set.
std::optional<std::string> SoundEventFile(const UserRegistry& registry, const std::string& appName,
                                          const std::string& eventName);

// Plays a sound event through the installed sound service.
void PlaySoundEvent(const std::string& eventName);
void MessageBeep(UINT type);
