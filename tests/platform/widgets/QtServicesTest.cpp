/*
 * Checks the Qt side of the platform services against results that can be worked out by hand:
 * dialog options, an opened address, screen metrics, lock state and played sounds. The tests
 * supply what a service reads from its surroundings, such as a registry entry, a shell script on
 * the search path or a built key event, and then look at what it returns or hands on. FakeXdgOpen
 * and QtMessages swap process-wide state in their constructors and restore it in their
 * destructors, so they have to live around the calls they observe. The expected values suit an
 * offscreen run: 96 dots per inch, no key held and no audio output.
 */
#include "platform/framework/Services.h"
#include "platform/framework/UserRegistry.h"
#include "platform/widgets/QtDisplayMetrics.h"
#include "platform/widgets/QtFileDialog.h"
#include "platform/widgets/QtKeyboardState.h"
#include "platform/widgets/QtSound.h"
#include "platform/widgets/QtUrlOpener.h"
#include "platform/widgets/QtWavePlayer.h"
#include "tests/support/TestData.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

TEST(QtFileDialog, FiltersAndOptionsComeFromTheRequest)
{
    // The filter alternates labels and patterns between bars. A label that already ends in its
    // pattern stays as it is, while "Pictures" gains its own, with the semicolon turned into the
    // space Qt expects: "*.png;*.jpg" becomes "(*.png *.jpg)".
    EXPECT_EQ(QtFileDialog::NameFilters("Books (*.qrn)|*.qrn|Pictures|*.png;*.jpg||"),
              (QStringList{"Books (*.qrn)", "Pictures (*.png *.jpg)"}));
    qrn::test::TempDir dir;
    FileDialogRequest request;
    request.save = true;
    request.title = "Save Screenshot";
    request.filter = "PNG (*.png)|*.png||";
    request.defaultExtension = "png";
    request.initialPath = dir.Path();
    request.promptOverwrite = false;
    auto dialog = QtFileDialog::Build(request);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog->windowTitle(), "Save Screenshot");
    EXPECT_EQ(dialog->defaultSuffix(), "png");
    // Qt's option is the inverse of the request's flag, so promptOverwrite = false has to switch
    // it on.
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(dialog->directory().absolutePath().toStdString(), dir.Path());
    EXPECT_EQ(dialog->nameFilters(), QStringList{"PNG (*.png)"});
}

// A desktop's xdg-open in front of the search path: it ends at once with the
// given status (a desktop without a program for the address fails with 3),
// or runs on as a browser started in its place does.
class FakeXdgOpen {
public:
    // The body is the shell text that decides how the opener ends, for example "exit 3".
    explicit FakeXdgOpen(const std::string& body)
    {
        const std::string script = m_dir.Path() + "/xdg-open";
        // The argument is written down before the body runs, so it is on record even while a
        // "sleep" body goes on. The temporary stream closes at the end of this statement, which
        // leaves the script complete before anything starts it.
        std::ofstream(script) << "#!/bin/sh\necho \"$1\" > '" << m_dir.Path() << "/asked'\n" << body << "\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        m_path = std::getenv("PATH") ? std::getenv("PATH") : "";
        // The directory goes in front so that this script is found before an installed xdg-open.
        // The old path stays behind it because the body may need programs such as sleep.
        setenv("PATH", (m_dir.Path() + ":" + m_path).c_str(), 1);
    }
    // The destructor's body runs before the members are destroyed, so the search path stops naming
    // m_dir while that object still exists.
    ~FakeXdgOpen() { setenv("PATH", m_path.c_str(), 1); }
    std::string Asked() const { return qrn::test::ReadFileBytes(m_dir.Path() + "/asked"); }

private:
    qrn::test::TempDir m_dir;
    std::string m_path;
};

TEST(QtUrlOpener, AnAddressNoProgramCanOpenIsReportedNotOpened)
{
    struct Case {
        const char* body;
        bool opened;
    };
    // Status 0 counts as opened and the statuses 3 and 4 do not. "sleep 2" covers an opener that
    // gives no quick answer, which counts as opened too.
    const Case cases[] = {{"exit 0", true}, {"exit 3", false}, {"exit 4", false}, {"sleep 2", true}};
    for (const Case& c : cases) {
        const FakeXdgOpen opener(c.body);
        QtUrlOpener urls;
        EXPECT_EQ(urls.OpenUrl("https://example.test/node/1620"), c.opened) << c.body;
        EXPECT_EQ(opener.Asked(), "https://example.test/node/1620\n") << "the address as one argument";
    }
    // The opener still running ends, and its process object goes with it.
    QElapsedTimer waited;
    waited.start();
    // Three seconds outlast the "sleep 2" of the last case. Deferred deletions are sent by hand
    // because processEvents does not deliver them outside a running event loop.
    while (waited.elapsed() < 3000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST(QtDisplayMetrics, TestsRunAt96DotsPerInch)
{
    QtDisplayMetrics display;
    EXPECT_EQ(display.LogPixelsX(), 96);
    EXPECT_EQ(display.LogPixelsY(), 96);
    // Screen width and scroll bar width depend on the platform and style, so they need only be
    // positive; the edge width is a fixed 2.
    EXPECT_GT(display.SystemMetric(SM_CXSCREEN), 0);
    EXPECT_GT(display.SystemMetric(SM_CXVSCROLL), 0);
    EXPECT_EQ(display.SystemMetric(SM_CXEDGE), 2);
}

TEST(QtKeyboardState, NothingIsHeldInAHeadlessRun)
{
    QtKeyboardState keys;
    EXPECT_FALSE(keys.IsDown(VK_SHIFT));
    EXPECT_FALSE(keys.IsDown(VK_LBUTTON));
    EXPECT_FALSE(keys.IsToggled(VK_INSERT));
}

// Caps Lock after a key event. Under X11 every key event carries the lock
// as it stood before the event, so a lock switched on before the start or
// in another program is seen at the next key; elsewhere the presses of the
// Caps Lock key are counted.
TEST(QtKeyboardState, CapsLockFollowsTheX11StateOfEachKeyEvent)
{
    constexpr quint32 kLock = QtKeyboardState::kX11LockMask;
    constexpr quint32 kShift = 0x1;
    // "before" is the lock state known ahead of the event and "after" the state expected from it;
    // "x11" chooses between reading the modifiers and counting presses.
    struct Case {
        const char* what;
        bool x11;
        bool before;
        QEvent::Type type;
        int key;
        quint32 nativeModifiers;
        bool after;
    };
    const QEvent::Type press = QEvent::KeyPress;
    const QEvent::Type release = QEvent::KeyRelease;
    // Under X11 a press of the lock key gives the opposite of the bit it carries: mask 0 gives
    // true, kLock gives false. Its release keeps "before", since the bit can still be set after
    // switching off: kLock with false stays false.
    const Case cases[] = {
        {"on since before the start", true, false, press, Qt::Key_A, kLock, true},
        {"on, with Shift too", true, false, press, Qt::Key_A, kLock | kShift, true},
        {"switched off in another program", true, true, press, Qt::Key_A, 0, false},
        {"off, with Shift", true, false, release, Qt::Key_A, kShift, false},
        {"the lock pressed while off", true, false, press, Qt::Key_CapsLock, 0, true},
        {"the lock pressed while on", true, true, press, Qt::Key_CapsLock, kLock, false},
        {"the lock released after switching on", true, true, release, Qt::Key_CapsLock, kLock, true},
        {"the lock released after switching off", true, false, release, Qt::Key_CapsLock, kLock, false},
        {"elsewhere a key leaves the count", false, false, press, Qt::Key_A, kLock, false},
        {"elsewhere the lock's press counts", false, false, press, Qt::Key_CapsLock, 0, true},
        {"elsewhere its release does not", false, true, release, Qt::Key_CapsLock, 0, true},
    };
    for (const Case& c : cases) {
        // Qt's own modifiers are left at NoModifier, so the lock can be learned from the native
        // modifiers alone.
        const QKeyEvent event(c.type, c.key, Qt::NoModifier, 0, 0, c.nativeModifiers);
        EXPECT_EQ(QtKeyboardState::CapsLockAfter(event, c.x11, c.before), c.after) << c.what;
    }
}

TEST(QtSound, EventPlaysTheChosenFileAndIsSilentWithoutOne)
{
    qrn::test::TempDir dir;
    UserRegistry registry(dir.Path());
    registry.WriteString("AppEvents\\Schemes\\Apps\\QRNKV\\QRNKV_OrderFilled\\.current", "", "/s/fill.wav");
    // QtSound is given just the application name, so the registry has to be installed as a service
    // before an event is played.
    ScopedService installed(registry);
    QtSound sound("QRNKV");
    std::vector<std::string> played;
    // This player stands in for the audio output and records the path, so the test needs neither a
    // device nor an existing file.
    sound.SetPlayer([&](const std::string& path) {
        played.push_back(path);
        return true;
    });
    sound.PlayEvent("QRNKV_OrderFilled");
    sound.PlayEvent("QRNKV_MarketUpdated"); // nothing chosen: silent
    sound.PlayResource(1440);               // no such resource in the tests
    EXPECT_EQ(played, std::vector<std::string>{"/s/fill.wav"});
}

namespace {

// Collects what Qt would print while it lives.
class QtMessages {
public:
    // A Qt message handler is a plain function pointer and cannot carry an object, so the texts
    // are static and have to be emptied for a new collector.
    QtMessages() { s_texts.clear(), m_previous = qInstallMessageHandler(&Collect); }
    ~QtMessages() { qInstallMessageHandler(m_previous); }
    static std::vector<std::string> Texts() { return s_texts; }

private:
    // Nothing is passed on to the previous handler, so collected messages are not printed.
    static void Collect(QtMsgType, const QMessageLogContext&, const QString& text)
    {
        s_texts.push_back(text.toStdString());
    }
    static inline std::vector<std::string> s_texts;
    QtMessageHandler m_previous;
};

// A tenth of a second of 8-bit mono silence.
std::string SilentWave()
{
    // Writes the low n bytes of v, lowest first, as the wave format requires: le(8000, 4) gives 40
    // 1F 00 00 in hexadecimal.
    auto le = [](std::uint32_t v, int n) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        return s;
    };
    const std::uint32_t samples = 800;
    // The RIFF size counts what follows it: 4 bytes for "WAVE", 24 for the format chunk, 8 for the
    // data header and 800 samples, 836 in all. Unsigned 8-bit sound rests at 0x80, not at 0.
    return "RIFF" + le(36 + samples, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(8000, 4) + le(8000, 4) +
           le(1, 2) + le(8, 2) + "data" + le(samples, 4) + std::string(samples, '\x80');
}

} // namespace

TEST(QtSound, WithoutAnAudioOutputPlayingIsSilentAndQuiet)
{
    qrn::test::TempDir dir;
    const std::string wave = dir.Path() + "/fill.wav";
    qrn::test::WriteFileBytes(wave, SilentWave());
    UserRegistry registry(dir.Path());
    registry.WriteString("AppEvents\\Schemes\\Apps\\QRNKV\\QRNKV_OrderFilled\\.current", "", wave);
    ScopedService installed(registry);
    // Installed before the sound object is made, so that messages from its construction are caught
    // as well.
    QtMessages messages;
    QtSound sound("QRNKV"); // the real audio output
    EXPECT_FALSE(QtWavePlayer::CanPlay()); // tests run offscreen
    sound.PlayEvent("QRNKV_OrderFilled");
    sound.PlayEvent("QRNKV_MarketUpdated");
    sound.PlayResource(1440);
    QtWavePlayer player;
    EXPECT_FALSE(player.Play(wave));
    EXPECT_FALSE(player.Play(dir.Path() + "/missing.wav"));
    // Off the player's thread, true means that the request was taken, not that sound came out. The
    // join ensures it has been handed over before processEvents gives it a chance to run here, and
    // the message check then covers that attempt too.
    std::thread worker([&] { EXPECT_TRUE(player.Play(wave)); }); // handed to this thread
    worker.join();
    QCoreApplication::processEvents();
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{});
}
