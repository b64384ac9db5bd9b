// Runs the real program as a user would: on a private X server (Xvfb), with a
// private home folder, against its own stand-in data server and web service,
// driven through the keyboard and mouse (xdotool) and looked at through
// pictures of the screen (the X server's frame buffer; one window through xwd).
#pragma once

#include "tests/support/TestData.h"

#include <QDateTime>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qrn::test {

// Xvfb, xdotool and xwd are all present (scripts/setup.sh installs them).
bool WholeProgramToolsPresent();

// A private X server for one test.
class XDisplay {
public:
    XDisplay(int width = 1280, int height = 800);
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    bool IsRunning() const { return !m_name.isEmpty(); }
    // ":N"
    const QString& Name() const { return m_name; }

    // The whole screen, or one window (by its X id), as a picture; null when
    // it cannot be taken. The screen is read from the server's own frame
    // buffer: xwd's picture of the root window shows one of the program's
    // windows standing over another (a dialog over the main window) as a
    // black rectangle, which no user sees.
    QImage Screenshot() const;
    QImage WindowShot(const QString& windowId) const;

    // Runs xdotool on this display; its standard output, or nothing when it
    // fails or does not end in time.
    std::optional<QString> XDoTool(const QStringList& arguments,
                                   std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

private:
    QImage Xwd(const QStringList& arguments) const;

    TempDir m_frameBuffer;  // the server's screen, as an XWD file it keeps up to date
    QProcess m_server;
    QString m_name;
};

// The computer's clock of the program set to a served moment: the
// environment that has libfaketime (from the faketime package) move the
// program's wall clock, as a computer whose clock shows that moment, from its
// start on; its steady clock is left alone. Empty when the library is missing.
std::vector<std::pair<QString, QString>> ComputerClockAt(const QDateTime& moment);

// The program with its stand-ins on one display.
// The whole text of a file the program wrote; empty when it cannot be read.
QString ReadFileText(const std::string& path);
// 11:00 New York time on a weekday a week back, for the stand-in's
// "--start-at": inside the session and inside its generated history.
QString SessionMomentAWeekBack();
// Polls `done` until it holds (true) or `timeout` has passed (false).
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);

class WholeProgram {
public:
    struct Options {
        QStringList programArguments;  // e.g. a book to open
        int tickMs = 200;              // the stand-in's live tick period
        QStringList standinArguments{};  // more of the stand-in's options (e.g. "--start-at")
        std::string standinData{};     // the stand-in's sample history folder; empty: tests/data
        // The "Videos, Manuals, and Support" window a new user is shown at
        // start-up; off, so that it covers no other test's window.
        bool showHowToVideo = false;
        // Text settings (section STRINGS of the stocks settings file) written
        // before the first start.
        std::vector<std::pair<std::string, std::string>> stringSettings{};
        // More of the program's environment, as a user sets it before
        // ./run.sh (e.g. QRN_YQ_QUOTE_POLL_MS, a shorter quote poll).
        std::vector<std::pair<QString, QString>> environment{};
        // The stand-in started as ./run.sh starts it: on its usual ports
        // (free ones where another program holds one), the program pointed
        // at the ports it names in its ports file.
        bool standinOnUsualPorts = false;
        // The program in the plain locale, as the goldens of whole screens
        // were made: grouped numbers and dates as it writes them. Otherwise the
        // program keeps the caller's locale, but for its dates, which are
        // always the plain locale's.
        bool plainLocale = false;
        // The virtual screen's size in pixels.
        QSize screen{1280, 800};
    };

    // The program's data folder in its private home (settings, logs, caches).
    std::string DataFolder() const;

    explicit WholeProgram(Options options);
    WholeProgram() : WholeProgram(Options{}) {}
    ~WholeProgram();
    WholeProgram(const WholeProgram&) = delete;
    WholeProgram& operator=(const WholeProgram&) = delete;

    // Starts the stand-ins and the program; false (with the reason in
    // Failure()) when any of them does not start.
    bool Start();
    // Starts the program once more after it ended, in the same home with the
    // same stand-ins, with these arguments; false (with the reason in
    // Failure()) when it still runs or does not start.
    bool StartAgain(const QStringList& programArguments = {});
    // A variable of the program's environment for its next start (as a user
    // who moves to another zone sets TZ), in place of the options' value.
    void SetProgramEnvironment(const QString& name, const QString& value);
    const std::string& Failure() const { return m_failure; }
    // The settings naming the stand-ins' ports that the program was given
    // (QRN_KDS_STOCKS_PORTS, QRN_KDS_FOREX_PORT, QRN_YQ_HOST, QRN_INTRADAY_HOST).
    QString StandinSetting(const QString& name) const { return m_program.processEnvironment().value(name); }

    XDisplay& Display() { return m_display; }
    // The program's private home folder (its settings, books and caches).
    const std::string& Home() const { return m_home.Path(); }
    // Whether the program runs at this moment: an end that has happened
    // counts at once, even while no event loop has read of it.
    bool ProgramRunning() const;
    // Waits for the program to end by itself; false when it still runs.
    bool WaitForProgramEnd(std::chrono::milliseconds timeout);

    // The X id of the first visible window whose title matches the regular
    // expression, waiting for it up to `timeout`; empty when none appears.
    // The default allows for a sanitizer build on a loaded machine.
    QString WaitForWindow(const QString& titlePattern,
                          std::chrono::milliseconds timeout = std::chrono::seconds(90));
    // A screenshot once the screen has stopped changing (two equal shots
    // 300 ms apart, at most about six seconds).
    QImage SettledScreenshot();
    // The first screenshot for which `seen` holds, polling every 250 ms up to
    // `timeout`; a null picture when none does.
    QImage ScreenshotWhen(const std::function<bool(const QImage&)>& seen, std::chrono::milliseconds timeout);
    // The settled screenshot once `seen` has held of one; a null picture when
    // none does in `timeout`. (A settled screen alone can be one the program
    // has not drawn yet: a busy program leaves the screen still while its
    // input waits.)
    QImage SettledScreenshotWhen(const std::function<bool(const QImage&)>& seen, std::chrono::milliseconds timeout);
    // The window's place on the screen.
    QRect WindowGeometry(const QString& windowId);
    // Keyboard focus to the window, then text typed or keys pressed there
    // ("Return", "ctrl+o", "alt+f").
    bool Focus(const QString& windowId);
    bool Type(const QString& text);
    bool Key(const QString& keys);
    bool Click(int x, int y, int button = 1);

    // Types a file's path into the file dialog with this title; true once
    // the file is there and the dialog gone.
    bool AnswerFileDialog(const QString& title, const std::string& path);
    // File > Save As from the focused main window, into `path`.
    bool SaveBookAs(const std::string& path);

    // Accepts the licence agreement a new user is shown first; false when it
    // does not appear or does not close.
    bool AcceptLicenceAgreement();
    // Logs on through the logon dialog as the stand-in's demo user (accepting
    // the licence agreement first when it is shown); false when the dialog
    // does not appear or does not close.
    bool LogOnAsDemoUser();
    // Starts the program and logs on as the demo user: the main window's X id,
    // or empty (with the reason in Failure()) when a step does not finish.
    QString StartAsDemoUser();
    // Waits for a new user's licence agreement, accepts it and waits for the
    // logon dialog: its X id, or empty when a step does not finish.
    QString AcceptLicenceForLogonDialog();
    // A window titled just "QRN KV" other than the main window `frame`: the
    // program's question; its X id, or empty when none comes before the
    // program ends or `timeout` passes.
    QString WaitForQuestion(const QString& frame, std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // The same with Control held down from the stocks button until the main
    // window is up (the stocks then come from the data server); the main
    // window's X id, or empty when it does not appear.
    QString LogOnAsDemoUserHoldingControl();

    // The stand-in data server killed, as a server that goes away; and
    // started again on the same ports (true once it accepts connections).
    bool KillStandin();
    bool RestartStandin();
    // The stand-in's own options (beside its ports and data) for its next
    // start, in place of the options' (e.g. another "--start-at").
    void SetStandinArguments(const QStringList& arguments) { m_options.standinArguments = arguments; }
    // The stand-in held still (it keeps its connections and answers nothing)
    // and let go again: a server that is slow to answer.
    bool PauseStandin();
    bool ResumeStandin();
    // The program held still (the display queues what it is sent) and let go
    // again: a program busy for a moment while the user types on.
    bool PauseProgram();
    bool ResumeProgram();

    // Lets the program end: a polite signal, then a kill after `grace`.
    // Returns the exit code, or nothing when it had to be killed.
    std::optional<int> Stop(std::chrono::milliseconds grace = std::chrono::seconds(15));
    // The program's standard error so far.
    QString ProgramErrors();
    // What stands on the screen, to tell of a step that did not finish: the
    // titles of the visible windows and of the one with the keyboard focus.
    QString WindowsShown();

private:
    bool StartStandin();
    bool RunStandin();
    bool StartStandinOnUsualPorts(const QString& data);
    QString StandinData() const;
    QStringList StandinArguments() const;
    bool StartProgram();
    bool SeedSettings();

    Options m_options;
    TempDir m_home;
    XDisplay m_display;
    QProcess m_standin;
    std::vector<std::uint16_t> m_standinPorts;
    bool m_standinStarted = false;  // the stand-in has served once (a restart keeps its ports)
    // Mutable: asking whether it still runs reads the news of its end.
    mutable QProcess m_program;
    QString m_programErrors;
    std::string m_failure;
};

// Counts the pixels of `rect` in `image` whose colour differs from `other`
// at the same place.
int CountChangedPixels(const QImage& image, const QImage& other, const QRect& rect);
// Number of distinct colours inside `rect`.
int CountColours(const QImage& image, const QRect& rect);
// The smallest rectangle holding the pixels of `colour` inside `area`;
// nothing when fewer than `least` of them are there.
std::optional<QRect> BoundsOfColour(const QImage& image, const QRect& area, QRgb colour, int least);
// The middle of the pixels of `colour` inside `area`; nothing when fewer
// than `least` of them are there.
std::optional<QPoint> MiddleOfColour(const QImage& image, const QRect& area, QRgb colour, int least);

} // namespace qrn::test
