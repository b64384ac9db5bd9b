// Routes a command id along the chain of command targets, by default the
// active view, its document, the main frame and the application: the first
// target with a handler runs it. The chain is asked for anew on every
// command, so it follows the active view.
//
// Update state: the first target with an update handler sets it; a command
// that has a handler but no update handler is enabled; a command nobody
// handles is disabled.
#pragma once

#include "platform/framework/CmdUI.h"
#include "platform/framework/CommandMap.h"

#include <functional>
#include <vector>

class CommandTarget {
public:
    virtual ~CommandTarget() = default;

    CommandMap& Commands() { return m_commands; }
    const CommandMap& Commands() const { return m_commands; }

    // Overridable for targets that decide at run time.
    virtual bool OnCommand(UINT id) { return m_commands.Execute(id); }
    virtual bool OnUpdateCommand(CmdUI& ui) { return m_commands.Update(ui); }
    virtual bool HandlesCommand(UINT id) const { return m_commands.HasCommand(id); }

private:
    CommandMap m_commands;
};

class CommandRouter {
public:
    using Chain = std::function<std::vector<CommandTarget*>()>;

    void SetChain(Chain chain) { m_chain = std::move(chain); }

    // Runs the command; false when no target of the chain handles it.
    bool Dispatch(UINT id) const;
    // The state of the command's menu item, button or pane.
    CmdUI QueryState(UINT id) const;
    // The final enabled state: as the update handler says, else enabled when
    // some target handles the command.
    bool IsEnabled(UINT id) const;

private:
    std::vector<CommandTarget*> Targets() const;

    Chain m_chain;
};
