// Keys and mouse buttons as Qt reports them. Qt tells the modifiers and the
// mouse buttons; the letter and digit keys held down are followed from the
// presses and releases the application sees. Qt has no call for the Caps
// Lock and Insert toggles: Insert is followed from its presses (starting
// off); Caps Lock is read from the X state of every key event under X11 (so
// a Caps Lock switched before the start or in another program counts) and
// followed from its presses elsewhere (starting as given).
#pragma once

#include "platform/framework/KeyboardState.h"

#include <QObject>

#include <atomic>
#include <map>
#include <mutex>

class QKeyEvent;

class QtKeyboardState : public QObject, public IKeyboardState {
public:
    // Watches the application's key events.
    explicit QtKeyboardState(bool capsLockOn = false);
    ~QtKeyboardState() override;

    bool IsDown(int virtualKey) const override;
    bool IsToggled(int virtualKey) const override;

    // The Lock bit of an X11 key event's state.
    static constexpr quint32 kX11LockMask = 0x2;
    // The Caps Lock state after a key event, given the state known before
    // it; `x11` when the event's native modifiers are an X11 state.
    static bool CapsLockAfter(const QKeyEvent& event, bool x11, bool before);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FollowHeldKeys(const QKeyEvent& key);
    void FollowToggles(const QKeyEvent& key);

    std::atomic<bool> m_capsLock;
    std::atomic<bool> m_insert{false};
    const bool m_x11;
    mutable std::mutex m_lock;
    // Letter and digit keys down, by the event's scan code (or its key when
    // it has none), to their virtual keys.
    std::map<quint32, int> m_held;
};
