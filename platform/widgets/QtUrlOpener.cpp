#include "platform/widgets/QtUrlOpener.h"

#include "platform/framework/TextCodec.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

bool QtUrlOpener::OpenUrl(const std::string& url)
{
    if (!IsOpenableUrl(url))
        return false;
    const QUrl address(ToQString(url), QUrl::StrictMode);
    return address.isValid() && QDesktopServices::openUrl(address);
}

bool QtUrlOpener::OpenFile(const std::string& path)
{
    const QFileInfo file(ToQString(path));
    if (!file.exists())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()));
}
