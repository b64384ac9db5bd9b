// The commands of the application and the Help menu that open the shell's
// small windows: About (57664), the licence agreement to read (34121), live
// technical support (34177) and the screen capture (34059). The main window
// adds them to the command target that ends its command chain.
#pragma once

#include "platform/core/OleDateTime.h"
#include "platform/core/WinTypes.h"
#include "shell_ui/frame/FrameIds.h"

#include <optional>

class CommandMap;
class QWidget;

using frame::ID_APP_ABOUT;
using frame::ID_LIVE_TECH_SUPPORT;
using frame::ID_VIEW_EULA;
inline constexpr UINT ID_SCREEN_CAPTURE_FILE = 34059;

// Each runs its dialog modally over `window`.
void ShowAboutBox(QWidget* window);
void ShowLicenceAgreement(QWidget* window); // to read, without the choices
void ShowTechSupport(QWidget* window);
// The capture command: without the system's snipping tool it saves the
// window as Print Screen does.
void SaveWindowCapture(QWidget* window);

// The book's "Play to date" question: "Set Date and Time" over `window`,
// showing `current`; the date and time picked, nothing when cancelled.
std::optional<COleDateTime> PickPlayToDate(QWidget* window, const COleDateTime& current);

// `window` owns the dialogs and is what the capture saves.
void AddApplicationCommands(CommandMap& commands, QWidget* window);
