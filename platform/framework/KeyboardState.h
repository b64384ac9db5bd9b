// The state of the modifier keys, the mouse buttons and the Caps Lock and
// Insert toggles, asked by virtual-key number as the input handlers do.
#pragma once

#include "platform/core/WinTypes.h"

#include <cstdint>
#include <mutex>
#include <set>

constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RBUTTON = 0x02;
constexpr int VK_MBUTTON = 0x04;
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12; // Alt
constexpr int VK_CAPITAL = 0x14;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_PRIOR = 0x21;
constexpr int VK_NEXT = 0x22;
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_SNAPSHOT = 0x2C;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_F1 = 0x70;
constexpr int VK_NUMLOCK = 0x90;

// Key flags of mouse messages.
constexpr UINT MK_LBUTTON = 0x0001;
constexpr UINT MK_RBUTTON = 0x0002;
constexpr UINT MK_SHIFT = 0x0004;
constexpr UINT MK_CONTROL = 0x0008;
constexpr UINT MK_MBUTTON = 0x0010;

class IKeyboardState {
public:
    virtual ~IKeyboardState() = default;
    virtual bool IsDown(int virtualKey) const = 0;
    virtual bool IsToggled(int virtualKey) const = 0;
};

// A settable state, for tests and headless runs: everything up and off
// until set.
class ManualKeyboardState : public IKeyboardState {
public:
    bool IsDown(int virtualKey) const override;
    bool IsToggled(int virtualKey) const override;
    void SetDown(int virtualKey, bool down);
    void SetToggled(int virtualKey, bool on);

private:
    mutable std::mutex m_lock;
    std::set<int> m_down;
    std::set<int> m_toggled;
};

// High bit set while the key is down, low bit while it is toggled on.
std::int16_t GetKeyState(int virtualKey);
// The MK_* flags of the current mouse buttons and modifiers.
UINT CurrentMouseKeyFlags();
