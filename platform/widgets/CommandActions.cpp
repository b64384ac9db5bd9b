/*
 * Lets the command router both run the commands behind QActions and decide how those actions look.
 * Bind records an action under its id and sends its trigger to Dispatch. Apply asks QueryState and
 * copies over what was answered, for one menu as it opens or for all bound actions on an idle
 * pass.
 */
#include "platform/widgets/CommandActions.h"

#include "platform/framework/TextCodec.h"

#include <QAction>
#include <QMenu>

namespace {

constexpr const char* kCommandProperty = "qrnCommandId";

} // namespace

CommandActions::CommandActions(CommandRouter& router, QObject* parent)
    : QObject(parent), m_router(router), m_idle([this] { UpdateAll(); }, kIdlePeriodMs)
{
}

QAction* CommandActions::Action(UINT id)
{
    // An id may have several actions, and a deleted one leaves a null QPointer behind; the first
    // live one is returned.
    for (auto [it, end] = m_actions.equal_range(id); it != end; ++it)
        if (it->second)
            return it->second;
    auto* action = new QAction(this);
    Bind(action, id);
    return action;
}

void CommandActions::Bind(QAction* action, UINT id)
{
    // UpdateMenu has just the action in hand and reads the id back from this property.
    action->setProperty(kCommandProperty, static_cast<uint>(id));
    m_actions.emplace(id, action);
    connect(action, &QAction::triggered, this, [this, id] { m_router.Dispatch(id); });
}

UINT CommandActions::CommandIdOf(const QAction* action)
{
    return action ? action->property(kCommandProperty).toUInt() : 0;
}

void CommandActions::Attach(QMenu* menu)
{
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateMenu(menu); });
}

void CommandActions::Apply(QAction* action, UINT id)
{
    // Separators and other unbound menu entries carry no id and keep their state.
    if (id == 0)
        return;
    const CmdUI ui = m_router.QueryState(id);
    if (ui.Enabled())
        action->setEnabled(*ui.Enabled());
    if (ui.Check() || ui.Radio()) {
        action->setCheckable(true);
        action->setChecked(ui.Check().value_or(0) != 0 || ui.Radio().value_or(false));
    }
    if (ui.Text())
        action->setText(ToQString(*ui.Text()));
}

void CommandActions::UpdateAll()
{
    for (auto it = m_actions.begin(); it != m_actions.end();) {
        if (!it->second) {
            it = m_actions.erase(it);
            continue;
        }
        Apply(it->second, it->first);
        ++it;
    }
}

void CommandActions::UpdateMenu(QMenu* menu)
{
    for (QAction* action : menu->actions())
        Apply(action);
}

void CommandActions::SetIdleUpdates(bool on)
{
    m_idle.SetEnabled(on);
}
