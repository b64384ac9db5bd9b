// What a benchmark that opens or paints charts starts from: a temporary data
// folder (so that no settings or caches of the user are read or written), the
// application object with a main window, and an empty book made the active
// one. The folder is set before the book is made and removed after it goes.
#pragma once

#include "bench/support/BenchDataFolder.h"
#include "platform/framework/MessageTarget.h"
#include "platform/gdi/GdiDefs.h"
#include "shell/QRN.h"
#include "shell/QRNDoc.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace qrn::bench {

class BookWorld {
public:
    explicit BookWorld(const std::string& name) : folder(name)
    {
        gdi::SetScreenDpi(96);
        app.SetMainWnd(&mainWnd);
        QRNDoc::SetActiveDocument(&book);
    }
    ~BookWorld()
    {
        QRNDoc::SetActiveDocument(nullptr);
        app.SetMainWnd(nullptr);
    }
    BookWorld(const BookWorld&) = delete;
    BookWorld& operator=(const BookWorld&) = delete;

    BenchDataFolder folder;
    QRNApp app;
    MessageTarget mainWnd;
    QRNDoc book;
};

} // namespace qrn::bench
