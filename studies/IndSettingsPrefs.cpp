// The user's saved defaults of the study settings. They are read from and
// written to the preference store once it is part of the build; until then
// an instance keeps its factory values.
#include "studies/IndSettings.h"

void CP_IndSettings::LoadSettings(int)
{
}

void CP_IndSettings::SaveSettings(int)
{
}
