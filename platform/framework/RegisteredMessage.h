// Message numbers registered by name: one number per exact text (case and
// every character count), the same number every time the same text is
// registered in this process. Safe to call during static initialisation and
// from any thread.
#pragma once

#include "platform/core/WinTypes.h"

#include <string>

// First number handed out; below it lie the fixed message numbers.
constexpr UINT REGISTERED_MESSAGE_FIRST = 0xC000;
constexpr UINT REGISTERED_MESSAGE_LAST = 0xFFFF;

// The number of the message named `name`; 0 when the name is empty or the
// range of numbers is used up.
UINT RegisterWindowMessage(const std::string& name);

// The text a number was registered with; empty when it was not registered.
std::string RegisteredMessageName(UINT id);
