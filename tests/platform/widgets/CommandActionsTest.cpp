/*
 * Checks how menu and button actions are tied to numbered commands. A triggered action sends its
 * command through the router to the targets of the chain, and in the other direction the targets'
 * update handlers set whether an action is enabled or checked and what it says. That update comes
 * when a menu opens or from an idle pass, which follows input and can be turned off. The tests of
 * the idle pass run the event loop by hand, since nothing happens without it.
 */
#include "platform/widgets/CommandActions.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

TEST(CommandActions, TriggeringAnActionRoutesItsCommand)
{
    CommandTarget frame;
    std::vector<UINT> ran;
    // One handler serves the whole range and is given the number, so the list shows which command
    // arrived and in what order.
    frame.Commands().OnRange(32835, 32862, [&](UINT id) { ran.push_back(id); });
    CommandRouter router;
    // The chain hands out plain pointers, so the targets must outlive every use of the router.
    router.SetChain([&] { return std::vector<CommandTarget*>{&frame}; });
    CommandActions actions(router);
    QAction* line = actions.Action(32835);
    EXPECT_EQ(actions.Action(32835), line); // one action per command
    EXPECT_EQ(CommandActions::CommandIdOf(line), 32835u);
    // An action made elsewhere has no command until Bind gives it one, here another number of the
    // same range.
    QAction external("Text tool");
    actions.Bind(&external, 32850);
    line->trigger();
    external.trigger();
    EXPECT_EQ(ran, (std::vector<UINT>{32835, 32850}));
}

TEST(CommandActions, OpeningAMenuAppliesTheUpdateHandlers)
{
    CommandTarget document;
    bool online = false;
    // The empty handler matters: a command that somebody handles is enabled, while 4242, which has
    // none, is disabled below.
    document.Commands().On(1300, [] {});
    document.Commands().OnUpdate(1300, [&](CmdUI& ui) {
        ui.SetCheck(online ? 1 : 0);
        ui.SetText(online ? "Go Offline" : "Go Online");
    });
    CommandRouter router;
    router.SetChain([&] { return std::vector<CommandTarget*>{&document}; });
    CommandActions actions(router);
    // With idle updates off, the changes checked below can come from the menu alone.
    actions.SetIdleUpdates(false);
    QMenu menu;
    // The menu is attached while still empty, so actions added later have to be covered as well.
    actions.Attach(&menu);
    QAction* toggle = actions.Action(1300);
    QAction* orphan = actions.Action(4242); // nobody handles it
    menu.addAction(toggle);
    menu.addAction(orphan);

    actions.UpdateMenu(&menu);
    EXPECT_TRUE(toggle->isEnabled());
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_EQ(toggle->text(), "Go Online");
    EXPECT_FALSE(orphan->isEnabled());

    online = true;
    // Emitting the signal by hand takes the path of an opening menu without showing one.
    emit menu.aboutToShow();
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_EQ(toggle->text(), "Go Offline");
}

TEST(CommandActions, IdleTimerUpdatesActionsWithoutAMenu)
{
    CommandTarget view;
    bool drawing = false;
    view.Commands().On(32835, [] {});
    view.Commands().OnUpdate(32835, [&](CmdUI& ui) { ui.SetCheck(drawing ? 1 : 0); });
    CommandRouter router;
    router.SetChain([&] { return std::vector<CommandTarget*>{&view}; });
    CommandActions actions(router);
    QAction* tool = actions.Action(32835); // a tool button's action, in no menu
    // Nothing announces this change; the idle pass has to find it by asking the handler.
    drawing = true;
    QElapsedTimer clock;
    clock.start();
    // Ends as soon as the action is checked; the 3000 ms are a limit, not a fixed wait.
    while (!tool->isChecked() && clock.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(tool->isChecked());
    actions.SetIdleUpdates(false);
    drawing = false;
    clock.restart();
    // Two periods give a pass time to come if one were still due; the action would then lose its
    // check.
    while (clock.elapsed() < 2 * CommandActions::kIdlePeriodMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(tool->isChecked()); // no updates while they are off
}

// While nothing happens the update handlers are not asked at all; input that
// may change a command's state has them asked, and the buttons follow.
TEST(CommandActions, TheIdlePassRunsAfterInputAndNeverWhileNothingHappens)
{
    CommandTarget view;
    bool drawing = false;
    int asked = 0;
    view.Commands().On(32835, [] {});
    view.Commands().OnUpdate(32835, [&](CmdUI& ui) {
        ++asked;
        ui.SetCheck(drawing ? 1 : 0);
    });
    CommandRouter router;
    router.SetChain([&] { return std::vector<CommandTarget*>{&view}; });
    CommandActions actions(router);
    QAction* tool = actions.Action(32835);
    QWidget chart;
    // Waits by reading a clock and not with a QTimer, whose event could itself count as something
    // happening.
    auto pumpFor = [](int ms) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    };
    pumpFor(2 * CommandActions::kIdlePeriodMs);  // the first pass
    // The first pass comes without any input, so it is let through before the counting starts.
    asked = 0;
    pumpFor(3 * CommandActions::kIdlePeriodMs);
    EXPECT_EQ(asked, 0) << "nothing happened";

    drawing = true;
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // The widget has no link with the actions, so its click has to be noticed from outside the
    // widget.
    QCoreApplication::sendEvent(&chart, &click);
    QElapsedTimer clock;
    clock.start();
    while (!tool->isChecked() && clock.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(tool->isChecked());
    // One click leads to one pass, and the handler is asked once in it.
    EXPECT_EQ(asked, 1);
}
