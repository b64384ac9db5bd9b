// Opens addresses and files through the desktop (QDesktopServices), which
// hands the address to the browser as one argument.
#pragma once

#include "platform/framework/UrlOpener.h"

class QtUrlOpener : public IUrlOpener {
public:
    bool OpenUrl(const std::string& url) override;
    bool OpenFile(const std::string& path) override;
};
