// Capture of the main window: Alt+Print Screen copies it to the clipboard,
// Print Screen saves it as a picture file in the format of the typed
// extension. The keys act while the window is the active one.
#pragma once

#include "platform/core/OleDateTime.h"

#include <QObject>
#include <QImage>

#include <functional>
#include <string>

class QWidget;

class ScreenCapture : public QObject {
public:
    // The data server's clock, which names the file.
    using ServerClock = std::function<COleDateTime()>;

    // Installs the two keys on the window; they go with this object.
    ScreenCapture(QWidget* window, ServerClock clock);

    // The window as it is on the screen: with its frame where the window
    // system lets a program read the screen, else its own area.
    static QImage CaptureWindow(QWidget* window);

    // Alt+Print Screen.
    void CopyToClipboard();
    // Print Screen: the save dialog, then the file. True when a file was written.
    bool SaveToFile();

    // The save step alone, for a picture taken before the dialog.
    static bool SavePicture(QWidget* owner, const QImage& picture, const COleDateTime& serverTime);

private:
    QWidget* m_window;
    ServerClock m_clock;
};
