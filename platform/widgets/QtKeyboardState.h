// Keys and mouse buttons as Qt reports them. Qt does not tell the state of
// the Caps Lock and Insert toggles, so they are followed from the key
// presses the application sees (Insert starts off; Caps Lock as given).
#pragma once

#include "platform/framework/KeyboardState.h"

#include <QObject>

#include <atomic>

class QtKeyboardState : public QObject, public IKeyboardState {
public:
    // Watches the application's key presses for the toggles.
    explicit QtKeyboardState(bool capsLockOn = false);
    ~QtKeyboardState() override;

    bool IsDown(int virtualKey) const override;
    bool IsToggled(int virtualKey) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::atomic<bool> m_capsLock;
    std::atomic<bool> m_insert{false};
};
