// Installs the Qt implementations of the platform services, once the
// application object exists. The objects live to the end of the process.
#pragma once

#include <string>

class QtSound;

// `appName` names the application's sound events in the registry.
void InstallQtServices(const std::string& appName);

// The sound service installed by InstallQtServices (null before).
QtSound* InstalledQtSound();
