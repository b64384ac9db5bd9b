// The chart's per-bar signal record lives with the studies that mark it.
#pragma once

#include "studies/ChartBar.h"
#include "studies/SignalStore.h"
