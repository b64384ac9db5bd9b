// Running the calling thread's waiting messages from inside a long task, so
// the windows stay responsive (posted messages, timers and paint events are
// handled; with `includeUserInput` false, keyboard and mouse input waits).
#pragma once

void PumpWaitingMessages(bool includeUserInput = true);
