/*
 * Answers key and button queries from two independent sets of virtual-key numbers, one for held
 * keys and one for toggles, both guarded by one mutex. The free functions ask the keyboard that
 * Services::Keyboard() returns, one key at a time, so a change between two queries can show in a
 * single result.
 */
#include "platform/framework/KeyboardState.h"

#include "platform/framework/Services.h"

bool ManualKeyboardState::IsDown(int virtualKey) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_down.count(virtualKey) != 0;
}

bool ManualKeyboardState::IsToggled(int virtualKey) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_toggled.count(virtualKey) != 0;
}

void ManualKeyboardState::SetDown(int virtualKey, bool down)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (down)
        m_down.insert(virtualKey);
    else
        m_down.erase(virtualKey);
}

void ManualKeyboardState::SetToggled(int virtualKey, bool on)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (on)
        m_toggled.insert(virtualKey);
    else
        m_toggled.erase(virtualKey);
}

std::int16_t GetKeyState(int virtualKey)
{
    const IKeyboardState& keys = Services::Keyboard();
    std::uint16_t state = 0;
    if (keys.IsDown(virtualKey))
        state |= 0x8000;
    if (keys.IsToggled(virtualKey))
        state |= 0x0001;
    // A key both down and toggled gives 0x8001, which turns negative in the signed type, so a
    // result below zero means down.
    return static_cast<std::int16_t>(state);
}

UINT CurrentMouseKeyFlags()
{
    const IKeyboardState& keys = Services::Keyboard();
    UINT flags = 0;
    if (keys.IsDown(VK_LBUTTON))
        flags |= MK_LBUTTON;
    if (keys.IsDown(VK_RBUTTON))
        flags |= MK_RBUTTON;
    if (keys.IsDown(VK_SHIFT))
        flags |= MK_SHIFT;
    if (keys.IsDown(VK_CONTROL))
        flags |= MK_CONTROL;
    if (keys.IsDown(VK_MBUTTON))
        flags |= MK_MBUTTON;
    return flags;
}
