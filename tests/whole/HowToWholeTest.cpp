// The "Videos, Manuals, and Support" window as a new user meets it: it opens
// beside the main window at the first start, drawn over the sample book's
// charts, and ticking "Don't Show Again" before closing it is kept in the
// settings file.
#include "foundation/PreferenceStore.h"
#include "tests/whole/WholeProgram.h"
#include "tests/whole/WindowManager.h"

#include <gtest/gtest.h>

#include <QThread>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

constexpr char kHowToTitle[] = "Videos, Manuals, and Support$";

// The value of `key` in `section` of an INI text; empty when absent.
QString IniValue(const QString& ini, const QString& section, const QString& key)
{
    bool inSection = false;
    for (const QString& line : ini.split('\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith('['))
            inSection = trimmed == '[' + section + ']';
        else if (inSection && trimmed.startsWith(key + '='))
            return trimmed.mid(key.size() + 1);
    }
    return {};
}

// xdotool gives a framed window's place moved right and down by its frame's
// left and top edges (it counts the window's place in its frame twice): the
// window stands up to this far left of and above the place it gives.
constexpr int kMostFrameLeft = 8;
constexpr int kMostFrameTop = 40;

// The pixels of the screen at `place` that differ from the window's own picture.
int ChangedAt(const QImage& screen, const QImage& own, QPoint place)
{
    const QRect onScreen = QRect(place, own.size()) & screen.rect();
    if (onScreen.isEmpty())
        return own.width() * own.height();
    const QImage shown = screen.copy(onScreen);
    const QRect compared(onScreen.topLeft() - place, onScreen.size());
    return CountChangedPixels(shown, own.copy(compared), shown.rect());
}

// Where the screen shows the window: the place xdotool gives or one left of
// and above it by up to a frame's edges, whichever shows its picture best.
QPoint ShownPlace(const QImage& screen, const QImage& own, QPoint given)
{
    QPoint best = given;
    int least = ChangedAt(screen, own, given);
    for (int up = 0; up <= kMostFrameTop; ++up) {
        for (int left = 0; left <= kMostFrameLeft; ++left) {
            const QPoint place = given - QPoint(left, up);
            const int changed = ChangedAt(screen, own, place);
            if (changed < least) {
                least = changed;
                best = place;
            }
        }
    }
    return best;
}

class HowToWholeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!WholeProgramToolsPresent())
            GTEST_SKIP() << "Xvfb, xdotool or xwd missing (scripts/setup.sh installs them)";
    }
};

TEST_F(HowToWholeTest, OpensAtTheFirstStartAndItsCheckBoxIsKept)
{
    WholeProgram::Options options;
    options.showHowToVideo = true;
    WholeProgram program(options);
    ASSERT_TRUE(program.Start()) << program.Failure();
    ASSERT_TRUE(program.LogOnAsDemoUser()) << program.ProgramErrors().toStdString();
    ASSERT_FALSE(program.WaitForWindow("^QRN KV").isEmpty()) << program.ProgramErrors().toStdString();
    const QString howTo = program.WaitForWindow(kHowToTitle);
    ASSERT_FALSE(howTo.isEmpty()) << "the window did not open\n" << program.ProgramErrors().toStdString();

    // Focus starts on Close; the check box comes just before it.
    ASSERT_TRUE(program.Focus(howTo));
    ASSERT_TRUE(program.Key("shift+Tab"));
    ASSERT_TRUE(program.Key("space"));
    ASSERT_TRUE(program.Key("Escape"));
    bool gone = false;
    for (int i = 0; i < 40 && !gone; ++i)
        gone = program.WaitForWindow(kHowToTitle, 250ms).isEmpty();
    EXPECT_TRUE(gone) << "Escape did not close the window";
    const QString settings = QString::fromStdString(program.DataFolder() + "/QRNKV.INI");
    QString stored;
    for (int i = 0; i < 40 && stored.isEmpty(); ++i) {
        stored = IniValue(ReadFileText(settings.toStdString()), "LITTLE_BOOLS",
                          QString::fromStdString(EncodePrefKey("SHOW_HOWTO_VIDEO")));
        if (stored.isEmpty())
            QThread::msleep(250);
    }
    EXPECT_EQ(stored.toStdString(), "0") << "the ticked check box was not kept\n"
                                         << ReadFileText(settings.toStdString()).toStdString();
    EXPECT_EQ(program.Stop(20s), 0) << program.ProgramErrors().toStdString();
}

// Right after logon the window stands over the middle of the main window,
// over the lower of the sample book's two charts; the screen shows it as it
// draws itself, not as a black hole in the chart view. So it is on a bare X
// server and under a window manager, which places the main window of a first
// start (the data folder is new: no placement was saved) after the program
// showed it, and frames both windows.
class HowToPlacementWholeTest : public HowToWholeTest, public ::testing::WithParamInterface<bool> {};

INSTANTIATE_TEST_SUITE_P(WithAndWithoutAWindowManager, HowToPlacementWholeTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "WindowManager" : "BareServer");
                         });

TEST_P(HowToPlacementWholeTest, IsDrawnOverTheChartsAfterLogon)
{
    WholeProgram::Options options;
    options.showHowToVideo = true;
    WholeProgram program(options);
    std::optional<WindowManager> manager;
    if (GetParam()) {
        manager.emplace(program.Display().Name());
        if (!manager->Running())
            GTEST_SKIP() << "openbox missing (scripts/setup.sh installs it)";
    }
    ASSERT_TRUE(program.Start()) << program.Failure();
    ASSERT_TRUE(program.LogOnAsDemoUser()) << program.ProgramErrors().toStdString();
    const QString frame = program.WaitForWindow("^QRN KV");
    ASSERT_FALSE(frame.isEmpty()) << program.ProgramErrors().toStdString();
    const QString howTo = program.WaitForWindow(kHowToTitle);
    ASSERT_FALSE(howTo.isEmpty()) << "the window did not open\n" << program.ProgramErrors().toStdString();

    const QImage screen = program.SettledScreenshot();
    const QRect window = program.WindowGeometry(howTo);
    const QRect main = program.WindowGeometry(frame);
    ASSERT_TRUE(main.intersects(window)) << "the window does not stand over the main window";
    // Centred over the main window (not in the middle of the screen), give
    // or take the frame's margins; framed alike, both windows' places are
    // shifted alike by xdotool.
    const QPoint offset = window.center() - main.center();
    EXPECT_LE(std::abs(offset.x()) + std::abs(offset.y()), 8)
        << "the window's centre is " << offset.x() << ", " << offset.y() << " px from the main window's";
    const QImage own = program.Display().WindowShot(howTo);
    ASSERT_FALSE(screen.isNull());
    ASSERT_EQ(own.size(), window.size());
    const QPoint place = ShownPlace(screen, own, window.topLeft());
    const QRect onScreen = QRect(place, window.size()) & screen.rect();
    const int differing = ChangedAt(screen, own, place);
    EXPECT_LT(differing, onScreen.width() * onScreen.height() / 50)
        << "the screen does not show the window where it stands";
    EXPECT_GT(CountColours(screen, onScreen), 12) << "the window's place on the screen is blank";
    if (::testing::Test::HasFailure()) {
        const QString setting = GetParam() ? "-managed" : "";
        screen.save("whole-HowTo-screen" + setting + ".png");
        own.save("whole-HowTo-window" + setting + ".png");
    }
    EXPECT_EQ(program.Stop(20s), 0) << program.ProgramErrors().toStdString();
}

} // namespace
