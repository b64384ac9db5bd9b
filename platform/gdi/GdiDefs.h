// The drawing structures and constants live with the platform types.
#pragma once

#include "platform/core/GdiDefs.h"
