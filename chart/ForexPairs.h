// The forex pair list lives in the foundation.
#pragma once

#include "foundation/ForexPairs.h"
