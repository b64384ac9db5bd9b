/*
 * Stores command and update handlers as id ranges, a single id being a range of one, and runs the
 * newest one that matches. The Find functions do the search that the Has functions, Execute and
 * Update share.
 */
#include "platform/framework/CommandMap.h"

#include <utility>

void CommandMap::On(UINT id, Handler handler)
{
    m_commands.push_back({id, id, [h = std::move(handler)](UINT) { h(); }});
}

void CommandMap::OnRange(UINT first, UINT last, RangeHandler handler)
{
    // Both ends belong to the range: 100 to 109 covers ten ids.
    m_commands.push_back({first, last, std::move(handler)});
}

void CommandMap::OnUpdate(UINT id, UpdateHandler handler)
{
    m_updates.push_back({id, id, std::move(handler)});
}

void CommandMap::OnUpdateRange(UINT first, UINT last, UpdateHandler handler)
{
    m_updates.push_back({first, last, std::move(handler)});
}

const CommandMap::CommandEntry* CommandMap::FindCommand(UINT id) const
{
    for (auto it = m_commands.rbegin(); it != m_commands.rend(); ++it)
        if (id >= it->first && id <= it->last && it->handler)
            return &*it;
    return nullptr;
}

const CommandMap::UpdateEntry* CommandMap::FindUpdate(UINT id) const
{
    // An update entry registered with an empty function is passed over, so an older entry for the
    // id can still answer.
    for (auto it = m_updates.rbegin(); it != m_updates.rend(); ++it)
        if (id >= it->first && id <= it->last && it->handler)
            return &*it;
    return nullptr;
}

bool CommandMap::HasCommand(UINT id) const
{
    return FindCommand(id) != nullptr;
}

bool CommandMap::HasUpdate(UINT id) const
{
    return FindUpdate(id) != nullptr;
}

bool CommandMap::Execute(UINT id) const
{
    const CommandEntry* entry = FindCommand(id);
    if (!entry)
        return false;
    RangeHandler handler = entry->handler; // the handler may change the map
    handler(id);
    return true;
}

bool CommandMap::Update(CmdUI& ui) const
{
    const UpdateEntry* entry = FindUpdate(ui.Id());
    if (!entry)
        return false;
    // A handler that registers another can make the vector reallocate, which would destroy the
    // function while it runs; the copy outlives that.
    UpdateHandler handler = entry->handler;
    handler(ui);
    return true;
}
