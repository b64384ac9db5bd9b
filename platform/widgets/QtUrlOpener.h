// Opens addresses and files through the desktop, which hands the address to
// the browser as one argument: through xdg-open where the desktop has it
// (whose quick failure tells that no program can open the address), else
// through QDesktopServices.
#pragma once

#include "platform/framework/UrlOpener.h"

class QtUrlOpener : public IUrlOpener {
public:
    bool OpenUrl(const std::string& url) override;
    bool OpenFile(const std::string& path) override;
};
