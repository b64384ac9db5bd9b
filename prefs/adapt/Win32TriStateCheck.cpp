/*
 * Numbers the check states 0, 1 and 2 and makes a click move up by one, with 2 going back to 0.
 * Qt's own order would show the partial state before the checked one.
 */
#include "prefs/adapt/Win32TriStateCheck.h"

namespace prefs {

Win32TriStateCheck::Win32TriStateCheck(const QString& text, QWidget* parent) : QCheckBox(text, parent)
{
    setTristate(true);
}

int Win32TriStateCheck::Win32State() const
{
    switch (checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
    }
}

void Win32TriStateCheck::SetWin32State(int state)
{
    setCheckState(state == 1 ? Qt::Checked : state == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

void Win32TriStateCheck::nextCheckState()
{
    SetWin32State((Win32State() + 1) % 3);
}

} // namespace prefs
