// A desktop without a browser: nothing opens, neither an address nor a file.
#pragma once

#include "platform/framework/UrlOpener.h"

#include <string>

namespace qrn::test {

class NoBrowser : public IUrlOpener {
public:
    bool OpenUrl(const std::string&) override { return false; }
    bool OpenFile(const std::string&) override { return false; }
};

} // namespace qrn::test
