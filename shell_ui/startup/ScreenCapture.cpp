/*
 * Turns two key presses into pictures of a window, one for the clipboard and one for a file. Both
 * paths begin in CaptureWindow. The file path also reads the clock and passes picture and time to
 * SavePicture, which asks for a name, writes the file and reports a failure. The picture is taken
 * before the save dialog opens, so the dialog cannot appear in it.
 */
#include "shell_ui/startup/ScreenCapture.h"

#include "foundation/Log.h"
#include "marketdata/QRNWorkerThreads.h"
#include "platform/framework/FileDialogService.h"
#include "platform/framework/MessageBoxService.h"
#include "platform/framework/Services.h"
#include "shell/QRN.h"
#include "shell/capture/ScreenshotFile.h"
#include "shell_ui/SaveFolder.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <QWidget>

namespace {

bool CanReadScreen()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

} // namespace

// An empty clock is replaced by QRNApp::GetServerTime, so SaveToFile can call m_clock without
// testing it.
ScreenCapture::ScreenCapture(QWidget* window, ServerClock clock)
    : QObject(window), m_window(window), m_clock(clock ? std::move(clock) : ServerClock(QRNApp::GetServerTime))
{
    auto* toFile = new QShortcut(QKeySequence(Qt::Key_Print), window);
    toFile->setContext(Qt::WindowShortcut);
    connect(toFile, &QShortcut::activated, this, [this] { SaveToFile(); });
    auto* toClipboard = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Print), window);
    toClipboard->setContext(Qt::WindowShortcut);
    connect(toClipboard, &QShortcut::activated, this, [this] { CopyToClipboard(); });
}

QImage ScreenCapture::CaptureWindow(QWidget* window)
{
    if (!window)
        return {};
    if (CanReadScreen() && window->isVisible()) {
        const QRect frame = window->frameGeometry();
        if (QScreen* screen = window->screen()) {
            const QImage grabbed =
                screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
            // A null grab falls through to rendering the widget itself, which gives a picture
            // without the frame.
            if (!grabbed.isNull())
                return grabbed;
        }
    }
    return window->grab().toImage();
}

void ScreenCapture::CopyToClipboard()
{
    const QImage picture = CaptureWindow(m_window);
    if (!picture.isNull())
        QGuiApplication::clipboard()->setImage(picture);
}

bool ScreenCapture::SaveToFile()
{
    return SavePicture(m_window, CaptureWindow(m_window), m_clock());
}

bool ScreenCapture::SavePicture(QWidget* owner, const QImage& picture, const COleDateTime& serverTime)
{
    FileDialogRequest request;
    request.save = true;
    request.title = kScreenshotDialogTitle;
    request.initialPath = SaveFolder::Proposed(SaveKind::Screenshot, DefaultCaptureName(serverTime));
    request.filter = kScreenshotFilter;
    request.defaultExtension = kScreenshotDefaultExtension;
    request.promptOverwrite = true;
    request.owner = owner;
    const std::optional<std::string> chosen = Services::FileDialog().Choose(request);
    // No choice means the dialog was left without a name: nothing is written and no message
    // appears.
    if (!chosen)
        return false;
    // The writer is given a path and pixels but no separate format, so the extension has to be
    // settled first.
    const std::string path = ApplyDefaultExtension(*chosen, kScreenshotDefaultExtension);
    std::string error;
    switch (WriteScreenshotFile(path, RgbImageFromQImage(picture), error)) {
    case ScreenshotWriteResult::Written:
        // Remembered only after a successful write, so a path that failed does not influence the
        // next proposal.
        SaveFolder::Remember(SaveKind::Screenshot, path);
        return true;
    case ScreenshotWriteResult::UnknownType:
        MessageBox(kUnknownFileTypeText, kUnknownFileTypeCaption, MB_OK | MB_ICONERROR, owner);
        return false;
    case ScreenshotWriteResult::Failed:
        break;
    }
    QRN_LOG_ERROR("Screenshot not written: %s: %s\n", path.c_str(), error.c_str());
    MessageBox("Could not write the screenshot\n" + path + "\n\n" + error, kScreenshotWriteFailedCaption,
               MB_OK | MB_ICONERROR, owner);
    return false;
}
