#include "resources/ProgramResources.h"

#include <QtGlobal>

#include <mutex>

// At file scope, not in a namespace: the initialisers the resource compiler
// writes for icons.qrc and media.qrc are declared and found by their global
// names. Calling them also keeps the resource data linked in from this static
// library.
static void RegisterResourceFiles()
{
    Q_INIT_RESOURCE(icons);
    Q_INIT_RESOURCE(media);
}

void LoadProgramResources()
{
    static std::once_flag once;
    std::call_once(once, RegisterResourceFiles);
}
