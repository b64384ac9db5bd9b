// The command handlers of one object: single ids and ranges, each with an
// optional update handler that sets the command's enabled, checked, radio
// and text state.
#pragma once

#include "platform/framework/CmdUI.h"

#include <functional>
#include <vector>

class CommandMap {
public:
    using Handler = std::function<void()>;
    using RangeHandler = std::function<void(UINT id)>;
    using UpdateHandler = std::function<void(CmdUI& ui)>;

    void On(UINT id, Handler handler);
    void OnRange(UINT first, UINT last, RangeHandler handler);
    void OnUpdate(UINT id, UpdateHandler handler);
    void OnUpdateRange(UINT first, UINT last, UpdateHandler handler);

    bool HasCommand(UINT id) const;
    bool HasUpdate(UINT id) const;
    // Runs the command's handler; false when this map has none.
    bool Execute(UINT id) const;
    // Runs the command's update handler; false when this map has none.
    bool Update(CmdUI& ui) const;

private:
    struct CommandEntry {
        UINT first;
        UINT last;
        RangeHandler handler;
    };
    struct UpdateEntry {
        UINT first;
        UINT last;
        UpdateHandler handler;
    };
    const CommandEntry* FindCommand(UINT id) const;
    const UpdateEntry* FindUpdate(UINT id) const;

    // Searched from the newest entry, so a later entry overrides an earlier one.
    std::vector<CommandEntry> m_commands;
    std::vector<UpdateEntry> m_updates;
};
