// Binds QActions to command ids: triggering an action dispatches its id
// through the command router, and the actions' enabled, checked and text
// state follows the update handlers when a menu opens and, for tool buttons
// (which have no menu to open), a short while after anything that may change
// them (IdleRefresh): never while nothing happens.
#pragma once

#include "platform/framework/CommandRouter.h"
#include "platform/widgets/IdleRefresh.h"

#include <QObject>
#include <QPointer>

#include <map>
#include <vector>

class QAction;
class QMenu;

class CommandActions : public QObject {
public:
    static constexpr int kIdlePeriodMs = 150;

    explicit CommandActions(CommandRouter& router, QObject* parent = nullptr);

    // The action of a command; one is made (owned by this object) when the
    // command has none yet.
    QAction* Action(UINT id);
    // Binds an existing action to a command.
    void Bind(QAction* action, UINT id);
    // The command id an action carries; 0 when it carries none.
    static UINT CommandIdOf(const QAction* action);

    // Refreshes the menu's actions each time it is about to open.
    void Attach(QMenu* menu);

    // Runs the update handlers for every bound action, or for one menu's.
    void UpdateAll();
    void UpdateMenu(QMenu* menu);

    void SetIdleUpdates(bool on);
    // How many idle passes (UpdateAll) ran.
    int IdlePasses() const { return m_idle.Runs(); }

private:
    void Apply(QAction* action) { Apply(action, CommandIdOf(action)); }
    // With the command the action is bound to (the idle pass knows it).
    void Apply(QAction* action, UINT id);

    CommandRouter& m_router;
    std::multimap<UINT, QPointer<QAction>> m_actions;
    IdleRefresh m_idle;
};
