// The Windows control notifications the pages rely on, mapped once onto Qt
// signals so that a value set by the program notifies exactly where the
// Windows control would:
//   edit change (EN_CHANGE)        : every text change, also the program's
//   list selection (CBN_SELCHANGE) : the user's choice only
//   combo typing (CBN_EDITCHANGE)  : the user's typing only
//   button click (BN_CLICKED)      : the user's click only
//   trackbar scroll (WM_HSCROLL)   : the user's moves only (TrackBar)
// The colour combo reports its selection after any custom colour was chosen.
#pragma once

#include <functional>

class QAbstractButton;
class QComboBox;
class QLineEdit;

namespace prefs {

class TrackBar;

using Notification = std::function<void()>;

void OnEditChange(QLineEdit* edit, Notification handler);
void OnSelChange(QComboBox* combo, Notification handler);
void OnEditTyped(QComboBox* combo, Notification handler);
void OnClicked(QAbstractButton* button, Notification handler);
void OnScroll(TrackBar* bar, Notification handler);

} // namespace prefs
