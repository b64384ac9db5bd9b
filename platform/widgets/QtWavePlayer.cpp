/*
 * Play turns away missing files, then either starts the sound at once or posts it to the thread
 * the player lives on. The map of sound effects is therefore touched by that thread alone and
 * needs no lock. EffectFor keeps one effect per path, so a repeated sound reuses the object
 * already set up.
 */
#include "platform/widgets/QtWavePlayer.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QThread>
#include <QUrl>

namespace {

// More distinct sounds than the program has; beyond it the idle ones go.
constexpr std::size_t kMostEffects = 16;

bool IsHeadlessPlatform()
{
    const QString platform = QGuiApplication::platformName();
    return platform.isEmpty() || platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

QUrl SourceOf(const QString& path)
{
    if (path.startsWith(QLatin1String(":/")))
        return QUrl(QLatin1String("qrc") + path);
    return QUrl::fromLocalFile(path);
}

} // namespace

QtWavePlayer::QtWavePlayer() = default;

QtWavePlayer::~QtWavePlayer() = default;

bool QtWavePlayer::CanPlay()
{
    // The cast also fails for a plain QCoreApplication. Testing this first keeps a headless run
    // from reaching QMediaDevices.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()) || IsHeadlessPlatform())
        return false;
    return !QMediaDevices::audioOutputs().isEmpty();
}

bool QtWavePlayer::Play(const std::string& path)
{
    const QString file = QString::fromStdString(path);
    if (path.empty() || !QFileInfo::exists(file))
        return false;
    if (!QCoreApplication::instance())
        return false;
    if (QThread::currentThread() == thread()) {
        if (!CanPlay())
            return false;
        PlayNow(file);
        return true;
    }
    // Sound objects live on the player's (user-interface) thread.
    QMetaObject::invokeMethod(this, [this, file] {
        // The caller has already been told true, so a missing output just drops the sound here.
        if (CanPlay())
            PlayNow(file);
    });
    return true;
}

void QtWavePlayer::PlayNow(const QString& path)
{
    if (QSoundEffect* effect = EffectFor(path))
        effect->play();
}

QSoundEffect* QtWavePlayer::EffectFor(const QString& path)
{
    const std::string key = path.toStdString();
    if (auto found = m_effects.find(key); found != m_effects.end())
        return found->second.get();
    if (m_effects.size() >= kMostEffects) {
        // Playing effects stay, since destroying one would cut it off, and the map may thus pass
        // 16. With 16 held and 3 playing, 13 go and the new one makes 4.
        for (auto it = m_effects.begin(); it != m_effects.end();)
            it = it->second->isPlaying() ? std::next(it) : m_effects.erase(it);
    }
    auto effect = std::make_unique<QSoundEffect>();
    effect->setSource(SourceOf(path));
    QSoundEffect* raw = effect.get();
    m_effects.emplace(key, std::move(effect));
    return raw;
}
