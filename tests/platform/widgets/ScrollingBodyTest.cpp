/*
 * Shows dialogs around one control of fixed size, measured in screen sizes, and checks that the
 * frame stays on the screen and that a scroll bar appears just in the direction that lacks room.
 * An application-wide event filter fits the window while MakeScrollingBody supplies the widget
 * that scrolls. Events have to be pumped after the show, before the geometry and the scroll bars
 * are read.
 */
#include "platform/widgets/ScrollingBody.h"
#include "platform/widgets/WindowsInsideScreen.h"

#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Keeps handling events for the whole time instead of stopping at an empty queue, so that
// follow-up resizes and layouts can settle.
void PumpFor(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

struct Body {
    const char* what;
    double heightOfScreen;  // the body's height, in screen heights
    double widthOfScreen;   // its width
    bool scrollsDown;
    bool scrollsSideways;
};

// GoogleTest finds this by argument-dependent lookup and names a failing case by its label.
void PrintTo(const Body& b, std::ostream* out) { *out << b.what; }

class ScrollingBodyTest : public ::testing::TestWithParam<Body> {};

// A dialog whose controls are taller than the screen scrolls them
// downwards; it does not scroll them sideways as well where the screen has
// room for them beside the scroll bar.
TEST_P(ScrollingBodyTest, ADialogScrollsOnlyWhereTheScreenLacksRoom)
{
    const Body& c = GetParam();
    WindowsInsideScreen fitter;
    // Installed before the dialog is shown, so that the filter sees its first events.
    qApp->installEventFilter(&fitter);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();

    QDialog dialog;
    QWidget* body = MakeScrollingBody(dialog);
    auto* layout = new QVBoxLayout(body);
    QWidget* controls = new QWidget(body);
    controls->setFixedSize(static_cast<int>(available.width() * c.widthOfScreen),
                           static_cast<int>(available.height() * c.heightOfScreen));
    layout->addWidget(controls);
    dialog.show();
    PumpFor(200);
    const auto* area = dialog.findChild<ScrollingBody*>();
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(available.contains(dialog.frameGeometry())) << "the dialog lies inside the screen";
    EXPECT_EQ(area->verticalScrollBar()->isVisible(), c.scrollsDown) << "scrolls down";
    EXPECT_EQ(area->horizontalScrollBar()->isVisible(), c.scrollsSideways) << "scrolls sideways";
    qApp->removeEventFilter(&fitter);
}

// The half-size direction leaves ample room for the other direction's bar, so one bar must not
// bring on the second.
INSTANTIATE_TEST_SUITE_P(Bodies, ScrollingBodyTest,
                         ::testing::Values(Body{"fits", 0.5, 0.5, false, false},
                                           Body{"taller than the screen", 1.5, 0.5, true, false},
                                           Body{"wider than the screen", 0.5, 1.5, false, true},
                                           Body{"taller and wider", 1.5, 1.5, true, true}));

} // namespace
