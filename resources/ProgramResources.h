// The files built into the program with the Qt resource system
// (resources/icons.qrc): the program's icons, as SVG under ":/icons/".
#pragma once

// Registers the program's built-in files; safe to call any number of times,
// from any thread. Everything that reads a ":/icons/" path calls it first.
void LoadProgramResources();
