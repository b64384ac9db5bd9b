/*
 * Plays wave files named by path, sound event or resource id. PlayEvent and PlayResource look up a
 * file and end in Play, or stay silent when none is found; Play uses the player set with
 * SetPlayer, else its own QtWavePlayer.
 */
#include "platform/widgets/QtSound.h"

#include "platform/framework/Services.h"
#include "platform/framework/StringTable.h"
#include "platform/widgets/QtWavePlayer.h"

#include <QApplication>

QtSound::QtSound(std::string appName)
    : m_appName(std::move(appName)), m_output(std::make_unique<QtWavePlayer>())
{
}

QtSound::~QtSound() = default;

void QtSound::SetPlayer(Player player)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_player = std::move(player);
}

void QtSound::Play(const std::string& path)
{
    // Copied so that the call runs outside the lock: a player may take long or call SetPlayer
    // without blocking on m_lock.
    Player player;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        player = m_player;
    }
    if (player)
        player(path);
    else
        m_output->Play(path);
}

void QtSound::PlayEvent(const std::string& eventName)
{
    if (const auto file = SoundEventFile(Services::Registry(), m_appName, eventName))
        Play(*file);
}

void QtSound::PlayResource(UINT waveId)
{
    if (const auto path = FindResourcePath("wave", waveId))
        Play(*path);
}

void QtSound::Beep(UINT)
{
    QApplication::beep();
}
