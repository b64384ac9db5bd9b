// Plays WAV files and WAV resources through the default audio output, on the
// user-interface thread, without waiting for the end. Silent where nobody can
// hear: with no audio output device, and on the offscreen and minimal
// platforms (headless runs and tests never reach for an audio server).
#pragma once

#include <QObject>

#include <memory>
#include <string>
#include <unordered_map>

class QSoundEffect;

class QtWavePlayer : public QObject {
public:
    QtWavePlayer();
    ~QtWavePlayer() override;

    // Whether sounds can be heard: a screen platform and an audio output.
    static bool CanPlay();

    // Starts the file (a path, or a resource path ":/...") from any thread.
    // False when nothing will be heard: no such file, or on the player's own
    // thread no audio output; from another thread the sound is handed over.
    bool Play(const std::string& path);

private:
    void PlayNow(const QString& path);
    QSoundEffect* EffectFor(const QString& path);

    std::unordered_map<std::string, std::unique_ptr<QSoundEffect>> m_effects; // user-interface thread only
};
