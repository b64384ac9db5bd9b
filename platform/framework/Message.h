// One message: its number, the two parameters and an optional owned record.
#pragma once

#include "platform/framework/MessagePayload.h"
#include "platform/framework/WinMessages.h"

struct Message {
    UINT id = WM_NULL;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    MessagePayload payload;
};
