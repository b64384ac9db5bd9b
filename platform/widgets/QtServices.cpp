/*
 * Creates one object for each Qt service and hands it to Services. The first call does the work;
 * later ones return at once and their appName is ignored.
 */
#include "platform/widgets/QtServices.h"

#include "platform/framework/Services.h"
#include "platform/widgets/QtColorDialog.h"
#include "platform/widgets/QtDisplayMetrics.h"
#include "platform/widgets/QtFileDialog.h"
#include "platform/widgets/QtKeyboardState.h"
#include "platform/widgets/QtMessageBox.h"
#include "platform/widgets/QtPrintDialog.h"
#include "platform/widgets/QtSound.h"
#include "platform/widgets/QtUrlOpener.h"

namespace {

QtSound* g_sound = nullptr;

} // namespace

void InstallQtServices(const std::string& appName)
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    Services::Set(new QtMessageBox());
    Services::Set(new QtFileDialog());
    Services::Set(new QtColorDialog());
    Services::Set(new QtPrintDialog());
    Services::Set(new QtUrlOpener());
    // Its constructor puts an event filter on the application object, so that must exist by now.
    Services::Set(new QtKeyboardState());
    Services::Set(new QtDisplayMetrics());
    g_sound = new QtSound(appName);
    // Services gets the ISound interface, while g_sound keeps the concrete type for
    // InstalledQtSound.
    Services::Set(static_cast<ISound*>(g_sound));
}

QtSound* InstalledQtSound()
{
    return g_sound;
}
