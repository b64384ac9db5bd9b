// What a chart needs around it in a fuzz target: a Qt application, the
// program object with a main window, an open book and the preferences a new
// chart reads, made once per process.
#pragma once

#include "chart/Chart.h"
#include "fuzz/FuzzSupport.h"
#include "platform/framework/MessageTarget.h"
#include "shell/QRN.h"
#include "shell/QRNDoc.h"

#include <QCoreApplication>

#include <cstdlib>
#include <memory>
#include <string>

namespace qrn::fuzz {

class ChartWorld {
public:
    static ChartWorld& Get()
    {
        static ChartWorld world;
        return world;
    }

private:
    ChartWorld()
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        UsePrivateDataFolder();
        m_qt = std::make_unique<QCoreApplication>(m_argc, m_argv);
        m_app = std::make_unique<QRNApp>();
        m_mainWnd = std::make_unique<MessageTarget>();
        m_app->SetMainWnd(m_mainWnd.get());
        m_doc = std::make_unique<QRNDoc>();
        QRNDoc::SetActiveDocument(m_doc.get());
        m_doc->SetPlayToDate(COleDateTime(2100, 1, 1, 0, 0, 0));
        RememberPreferenceReads();
    }

    int m_argc = 1;
    char m_name[8] = "fuzz";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QCoreApplication> m_qt;
    std::unique_ptr<QRNApp> m_app;
    std::unique_ptr<MessageTarget> m_mainWnd;
    std::unique_ptr<QRNDoc> m_doc;
};

} // namespace qrn::fuzz
