// The files built into the program with the Qt resource system: the
// program's icons, as SVG under ":/icons/" (resources/icons.qrc), and the
// pictures, animations and sounds it asks for by number under
// ":/<kind>/<number>" (resources/media.qrc).
#pragma once

// Registers the program's built-in files; safe to call any number of times,
// from any thread. Everything that reads one of these paths calls it first.
void LoadProgramResources();
