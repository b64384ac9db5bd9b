/*
 * Checks a refresh that runs when the program's state may have changed and stays quiet otherwise.
 * MayChangeState sorts events by their type and receiver; an event that counts as news makes a
 * refresh pending, and the event loop later runs it. The tests send events directly and read
 * Pending() at once, then pump the loop and count Runs(). A refresh also comes at the start, after
 * enabling and on request, while events sent from within a refresh don't count.
 */
#include "platform/widgets/IdleRefresh.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QTimerEvent>
#include <QVariantAnimation>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The waits below are multiples of this period, long enough for an unwanted refresh to show
// itself.
constexpr int kPeriodMs = 20;

// Runs the event loop until `done` or three seconds.
bool PumpUntil(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // Asked once more so that the caller can tell success from the time limit. As it is called
    // many times, `done` must do no more than look.
    return done();
}

// A clock is read here because a QTimer of the test would count as a timer of the program and set
// off a refresh.
void PumpFor(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace

TEST(IdleRefresh, WhatMayChangeTheStateARefreshShows)
{
    QWidget widget;
    QTimer programTimer;
    QObject qtsOwn;
    IdleRefresh other([] {}, kPeriodMs);
    // Relies on the refresh keeping its timer as a child object, which is how the test can name it
    // as a receiver.
    const QObject* otherTimer = other.findChild<QTimer*>();
    ASSERT_NE(otherTimer, nullptr);
    const QPointF at(5, 5);
    // The same timer event appears with several receivers, because the answer depends on who gets
    // it: a QTimer of the program is news, while a widget, a plain QObject or a refresh's own
    // timer is not.
    const struct {
        const char* what;
        const QObject* receiver;
        std::shared_ptr<QEvent> event;
        bool news;
    } cases[] = {
        {"a key", &widget, std::make_shared<QKeyEvent>(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier), true},
        {"a click", &widget,
         std::make_shared<QMouseEvent>(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton,
                                       Qt::NoModifier),
         true},
        {"the mouse moving", &widget,
         std::make_shared<QMouseEvent>(QEvent::MouseMove, at, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier), true},
        {"the mouse leaving", &widget, std::make_shared<QEvent>(QEvent::Leave), true},
        {"the focus", &widget, std::make_shared<QFocusEvent>(QEvent::FocusIn), true},
        {"a window activated", &widget, std::make_shared<QEvent>(QEvent::WindowActivate), true},
        {"a window hidden", &widget, std::make_shared<QEvent>(QEvent::Hide), true},
        {"a message of the program", &widget, std::make_shared<QEvent>(static_cast<QEvent::Type>(QEvent::User + 7)),
         true},
        {"a queued call", &programTimer, std::make_shared<QEvent>(QEvent::MetaCall), true},
        {"a timer of the program", &programTimer, std::make_shared<QTimerEvent>(1), true},
        {"a widget's own timer (a caret's blink)", &widget, std::make_shared<QTimerEvent>(1), false},
        {"Qt's own timer (its animation clock)", &qtsOwn, std::make_shared<QTimerEvent>(1), false},
        {"a refresh's own timer", otherTimer, std::make_shared<QTimerEvent>(1), false},
        {"drawing", &widget, std::make_shared<QEvent>(QEvent::UpdateRequest), false},
        {"a layout", &widget, std::make_shared<QEvent>(QEvent::LayoutRequest), false},
        {"a button's changed state", &widget, std::make_shared<QEvent>(QEvent::ActionChanged), false},
        {"a tool tip's text", &widget, std::make_shared<QEvent>(QEvent::ToolTipChange), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IdleRefresh::MayChangeState(c.receiver, *c.event), c.news) << c.what;
}

// The first refresh comes at once; then one comes only after something
// happened, and nothing is even waited for while nothing does.
TEST(IdleRefresh, ARefreshFollowsSomethingHappeningAndNothingElse)
{
    QWidget widget;
    IdleRefresh refresh([] {}, kPeriodMs);
    // No event has been sent yet, so this run is owed to the construction alone.
    ASSERT_TRUE(PumpUntil([&] { return refresh.Runs() == 1; }));
    EXPECT_FALSE(refresh.Pending()) << "nothing to wait for";
    PumpFor(5 * kPeriodMs);
    EXPECT_EQ(refresh.Runs(), 1);

    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &key);
    // sendEvent delivers before it returns, so the pending state can be read before the loop has
    // had a chance to run.
    EXPECT_TRUE(refresh.Pending());
    QEvent drawing(QEvent::UpdateRequest);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::sendEvent(&widget, &key);  // a burst: one refresh
    // Four keys came before the loop ran, yet the count goes up by one and nothing stays pending.
    ASSERT_TRUE(PumpUntil([&] { return refresh.Runs() == 2; }));
    EXPECT_FALSE(refresh.Pending());

    QCoreApplication::sendEvent(&widget, &drawing);
    EXPECT_FALSE(refresh.Pending()) << "drawing is no news";
    bool fired = false;
    QTimer::singleShot(1, [&] { fired = true; });
    // Both conditions are needed: the shot must have fired, and the refresh it causes must have
    // followed.
    ASSERT_TRUE(PumpUntil([&] { return fired && refresh.Runs() == 3; })) << "a single shot of the program";

    QVariantAnimation slide;
    // Longer than the refresh period, so a refresh set off by the animation's clock would have
    // time to run.
    slide.setDuration(30);
    slide.setStartValue(0);
    slide.setEndValue(10);
    slide.start();
    ASSERT_TRUE(PumpUntil([&] { return slide.state() == QAbstractAnimation::Stopped; }));
    // Leaves room for a refresh that the last step of the animation might have made pending.
    PumpFor(2 * kPeriodMs);
    EXPECT_EQ(refresh.Runs(), 3) << "an animation is no news";

    refresh.SetEnabled(false);
    QCoreApplication::sendEvent(&widget, &key);
    EXPECT_FALSE(refresh.Pending()) << "off";
    // Enabling is enough to bring a refresh; no new event is sent.
    refresh.SetEnabled(true);
    ASSERT_TRUE(PumpUntil([&] { return refresh.Runs() == 4; })) << "on again: a refresh";
}

// What a refresh itself sets off (a button drawn, a widget shown) is no
// news; a refresh that asks for another gets it.
TEST(IdleRefresh, ARefreshsOwnEventsAreNoNewsButItsRequestIs)
{
    QWidget widget;
    // The first run finds 1 and asks for another refresh; the second finds 0 and does not, so the
    // count must stop at 2.
    int again = 1;
    // Declared before it is filled so that the callback can reach the refresh through it. The
    // pointer is still null during construction, so the callback must not run before the event
    // loop does.
    std::unique_ptr<IdleRefresh> refresh;
    refresh = std::make_unique<IdleRefresh>(
        [&] {
            // From outside a refresh this key would be news. Were it counted here too, every run
            // would cause the next one without end.
            QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
            QCoreApplication::sendEvent(&widget, &key);
            if (again-- > 0)
                refresh->Request();
        },
        kPeriodMs);
    ASSERT_TRUE(PumpUntil([&] { return refresh->Runs() == 2; }));
    EXPECT_FALSE(refresh->Pending());
    // Time for several further refreshes, had the keys sent by the two runs counted.
    PumpFor(5 * kPeriodMs);
    EXPECT_EQ(refresh->Runs(), 2);
}
