#include "resources/ProgramResources.h"

#include <QtGlobal>

#include <mutex>

// At file scope, not in a namespace: the initialiser the resource compiler
// writes for icons.qrc is declared and found by its global name. Calling it
// also keeps the resource data linked in from this static library.
static void RegisterIcons()
{
    Q_INIT_RESOURCE(icons);
}

void LoadProgramResources()
{
    static std::once_flag once;
    std::call_once(once, RegisterIcons);
}
