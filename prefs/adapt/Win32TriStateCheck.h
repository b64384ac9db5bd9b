// A three-state check box that cycles as the Windows automatic three-state
// box does: unchecked (0), checked (1), indeterminate (2), unchecked again.
// Setting the state from the program raises no click.
#pragma once

#include <QCheckBox>

namespace prefs {

class Win32TriStateCheck : public QCheckBox {
public:
    explicit Win32TriStateCheck(const QString& text = {}, QWidget* parent = nullptr);

    // 0 unchecked, 1 checked, 2 indeterminate.
    int Win32State() const;
    // Values other than 1 and 2 show unchecked.
    void SetWin32State(int state);

protected:
    void nextCheckState() override;
};

} // namespace prefs
