/*
 * Asks a chain of targets, in order, to run a command or describe its state; without a chain
 * function no command is handled.
 */
#include "platform/framework/CommandRouter.h"

std::vector<CommandTarget*> CommandRouter::Targets() const
{
    return m_chain ? m_chain() : std::vector<CommandTarget*>{};
}

bool CommandRouter::Dispatch(UINT id) const
{
    for (CommandTarget* target : Targets())
        if (target && target->OnCommand(id))
            return true;
    return false;
}

CmdUI CommandRouter::QueryState(UINT id) const
{
    CmdUI ui(id);
    bool handled = false;
    const std::vector<CommandTarget*> targets = Targets();
    // Update handlers are asked along the whole chain first, so one further down outranks an
    // earlier target's plain command handler.
    for (CommandTarget* target : targets)
        if (target && target->OnUpdateCommand(ui))
            return ui;
    for (CommandTarget* target : targets)
        handled = handled || (target && target->HandlesCommand(id));
    ui.Enable(handled);
    return ui;
}

bool CommandRouter::IsEnabled(UINT id) const
{
    // An update handler that left the enabled state alone counts as enabled.
    return QueryState(id).Enabled().value_or(true);
}
