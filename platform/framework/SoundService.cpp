/*
 * Keeps a log of requested sounds, finds the file chosen for a sound event, and forwards events
 * and beeps to the installed sound service. RecordingSound appends one entry per call under its
 * lock, and its readers return copies, so a caller can go through a result while other threads add
 * more. SoundEventFile looks up the key that SoundEventKey builds.
 */
#include "platform/framework/SoundService.h"

#include "platform/framework/Services.h"
#include "platform/framework/UserRegistry.h"

void RecordingSound::PlayEvent(const std::string& eventName)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_played.push_back({Played::Kind::Event, eventName, 0});
}

void RecordingSound::PlayResource(UINT waveId)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_played.push_back({Played::Kind::Resource, {}, waveId});
}

void RecordingSound::Beep(UINT type)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // The beep type shares the `id` field with resource numbers; `kind` tells them apart.
    m_played.push_back({Played::Kind::Beep, {}, type});
}

std::vector<RecordingSound::Played> RecordingSound::Sounds() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_played;
}

std::vector<std::string> RecordingSound::Events() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<std::string> events;
    // Order and repeats are kept: an event played twice is listed twice.
    for (const auto& p : m_played)
        if (p.kind == Played::Kind::Event)
            events.push_back(p.eventName);
    return events;
}

void RecordingSound::Clear()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_played.clear();
}

std::string SoundEventKey(const std::string& appName, const std::string& eventName)
{
    return "AppEvents\\Schemes\\Apps\\" + appName + "\\" + eventName + "\\.current";
}

std::optional<std::string> SoundEventFile(const UserRegistry& registry, const std::string& appName,
                                          const std::string& eventName)
{
    std::string file;
    // A value that is present but empty counts as no sound chosen, the same as a failed read.
    if (!registry.ReadString(SoundEventKey(appName, eventName), "", file) || file.empty())
        return std::nullopt;
    return file;
}

void PlaySoundEvent(const std::string& eventName)
{
    Services::Sound().PlayEvent(eventName);
}

void MessageBeep(UINT type)
{
    Services::Sound().Beep(type);
}
