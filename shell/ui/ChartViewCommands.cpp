// The chart view's commands: most act on the target a context menu recorded.
#include "shell/ui/ChartView.h"

void ChartView::RegisterCommands()
{
}
