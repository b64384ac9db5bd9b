#include "app/SampleBook.h"
#include "foundation/DataFolder.h"
#include "marketdata/ui/MarketDataSession.h"
#include "platform/core/FileUtil.h"
#include "platform/widgets/QtServices.h"
#include "shell/QRN.h"
#include "shell/QRNDoc.h"
#include "shell/ui/ChartView.h"
#include "shell/ui/MainFrm.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Saves killed part-way leave their temporary files; the files they were
    // replacing are whole, so the leftovers go.
    qrn::RemoveLeftoverTemporaryFiles(GetDataFolder());
    InstallQtServices("QRNKV");
    QRNApp qrnApp;
    QRNDoc book;
    QRNDoc::SetActiveDocument(&book);
    MainFrame frame;
    qrnApp.SetMainWnd(frame.GetMessageTarget());
    frame.SetDocument(&book);
    const QStringList arguments = app.arguments();
    if (arguments.size() > 1)
        book.OpenBook(arguments.at(1).toStdString());
    else
        FillSampleBook(book, QRN_SAMPLE_HISTORY);
    frame.show();
    book.RedrawChart(-1);
    // The data clients of the book; the logon dialog opens the session, and
    // Cancel ends the program.
    MarketDataSession market(qrnApp, book, *frame.GetMessageTarget(), MarketDataSession::Defaults());
    book.m_showPlaybackCommand = [&frame](int command) { frame.SetAutofollowButtonImage(command); };
    const bool loggedOn = market.LogOn(&frame);
    if (loggedOn)
        frame.StartMode();  // the log-on fixed the data mode
    const int result = loggedOn ? app.exec() : 0;
    book.m_showPlaybackCommand = nullptr;
    frame.SetDocument(nullptr);
    qrnApp.SetMainWnd(nullptr);
    QRNDoc::SetActiveDocument(nullptr);
    return result;
}
