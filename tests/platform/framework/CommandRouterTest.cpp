/*
 * Checks how a command id finds its handler along a chain of targets, and how the enabled, checked
 * and text state of a command is worked out. Chain supplies four targets and a router whose target
 * list is built by a callback, so a test can change the route by flipping viewActive. Tests
 * register handlers in the targets' command maps first, then dispatch ids or query states through
 * the router and compare what was recorded.
 */
#include "platform/framework/CommandRouter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Chain {
    CommandTarget view, document, frame, app;
    CommandRouter router;
    std::vector<std::string> log;
    bool viewActive = true;

    Chain()
    {
        // The list is made inside the callback, so a later change of viewActive reaches the next
        // dispatch without another SetChain. The callback holds this, so a Chain must stay where
        // it was constructed.
        router.SetChain([this] {
            std::vector<CommandTarget*> targets;
            if (viewActive) {
                targets.push_back(&view);
                targets.push_back(&document);
            }
            targets.push_back(&frame);
            targets.push_back(&app);
            return targets;
        });
    }
};

} // namespace

TEST(CommandRouter, FirstTargetOfTheChainWithAHandlerRunsIt)
{
    Chain c;
    c.app.Commands().On(57600, [&] { c.log.push_back("app new"); });
    c.document.Commands().On(32881, [&] { c.log.push_back("document play"); });
    // Document and frame both handle 32881. The document comes earlier in the chain and wins while
    // the view is active; once it drops out, the same id reaches the frame.
    c.frame.Commands().On(32881, [&] { c.log.push_back("frame play"); });
    EXPECT_TRUE(c.router.Dispatch(32881));
    EXPECT_TRUE(c.router.Dispatch(57600));
    EXPECT_FALSE(c.router.Dispatch(12345));
    c.viewActive = false; // no view: the document is out of the chain
    EXPECT_TRUE(c.router.Dispatch(32881));
    EXPECT_EQ(c.log, (std::vector<std::string>{"document play", "app new", "frame play"}));
}

TEST(CommandRouter, RangesPassTheIdAndLaterEntriesOverride)
{
    Chain c;
    std::vector<UINT> ids;
    c.frame.Commands().OnRange(57616, 57623, [&](UINT id) { ids.push_back(id); });
    // This id lies inside the range above, and the later entry takes it: dispatching 57620 records
    // 1, not 57620. Both ends of the range, 57616 and 57623, belong to it.
    c.frame.Commands().On(57620, [&] { ids.push_back(1); });
    c.router.Dispatch(57616);
    c.router.Dispatch(57623);
    c.router.Dispatch(57620);
    EXPECT_FALSE(c.router.Dispatch(57624));
    EXPECT_EQ(ids, (std::vector<UINT>{57616, 57623, 1}));
}

TEST(CommandRouter, UpdateStateFollowsHandlers)
{
    Chain c;
    c.view.Commands().On(34026, [] {});
    c.document.Commands().OnUpdate(32833, [](CmdUI& ui) {
        ui.SetCheck(1);
        ui.Enable(true);
    });
    c.frame.Commands().OnUpdateRange(32835, 32862, [](CmdUI& ui) {
        // Even ids are enabled and odd ones are not, so 32836 and 32837 show that the updater
        // receives the actual id and not the start of the range.
        ui.Enable(ui.Id() % 2 == 0);
        ui.SetText("Tool " + std::to_string(ui.Id()));
    });

    // A handler without an update handler: enabled, nothing else said.
    CmdUI handled = c.router.QueryState(34026);
    EXPECT_EQ(handled.Enabled(), true);
    EXPECT_FALSE(handled.Check().has_value());

    // Nobody handles it: disabled.
    EXPECT_FALSE(c.router.IsEnabled(40000));

    const CmdUI checked = c.router.QueryState(32833);
    EXPECT_EQ(checked.Check(), 1);
    EXPECT_TRUE(c.router.IsEnabled(32833));

    EXPECT_TRUE(c.router.IsEnabled(32836));
    EXPECT_FALSE(c.router.IsEnabled(32837));
    EXPECT_EQ(c.router.QueryState(32840).Text(), std::string("Tool 32840"));
}

TEST(CommandRouter, HandlerMayChangeTheMapWhileItRuns)
{
    CommandTarget target;
    int runs = 0;
    target.Commands().On(1, [&] {
        ++runs;
        // Replaces the entry whose handler is running at that moment, so the running function must
        // outlive its place in the map. The first dispatch adds 1, the second runs the replacement
        // and adds 10, giving 11.
        target.Commands().On(1, [&] { runs += 10; });
    });
    CommandRouter router;
    router.SetChain([&] { return std::vector<CommandTarget*>{&target}; });
    router.Dispatch(1);
    router.Dispatch(1);
    EXPECT_EQ(runs, 11);
}
