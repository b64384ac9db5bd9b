#include "platform/widgets/QtUrlOpener.h"

#include "platform/framework/TextCodec.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

// How long xdg-open is given to fail: without a program for the address it
// ends at once; one still running has started the browser in its place.
constexpr int kFailureWaitMs = 1000;

bool OpenAddress(const QUrl& address)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return QDesktopServices::openUrl(address);
    auto* process = new QProcess;
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start(opener, {address.toString(QUrl::FullyEncoded)});
    if (!process->waitForStarted(kFailureWaitMs)) {
        delete process;
        return false;
    }
    if (!process->waitForFinished(kFailureWaitMs)) {
        // The browser runs on in the opener's place; the process object goes
        // when it ends.
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        return true;
    }
    const bool opened = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    delete process;
    return opened;
}

} // namespace

bool QtUrlOpener::OpenUrl(const std::string& url)
{
    if (!IsOpenableUrl(url))
        return false;
    const QUrl address(ToQString(url), QUrl::StrictMode);
    return address.isValid() && OpenAddress(address);
}

bool QtUrlOpener::OpenFile(const std::string& path)
{
    const QFileInfo file(ToQString(path));
    if (!file.exists())
        return false;
    return OpenAddress(QUrl::fromLocalFile(file.absoluteFilePath()));
}
