#include "app/StartupHost.h"

#include "app/SampleBook.h"
#include "chart/Chart.h"
#include "chart/IntradayFileAddress.h"
#include "foundation/DataFolder.h"
#include "foundation/Log.h"
#include "marketdata/QRNWorkerThreads.h"
#include "marketdata_ui/DLG_LoginStocks.h"
#include "marketdata_ui/MarketDataSession.h"
#include "platform/widgets/CommandActions.h"
#include "shell/QRN.h"
#include "shell/QRNDoc.h"
#include "shell_ui/ChartView.h"
#include "shell_ui/MainFrm.h"
#include "shell_ui/TemplateBookQuestions.h"
#include "shell_ui/panel/SymbolDropBox.h"
#include "shell_ui/startup/ApplicationCommands.h"
#include "shell_ui/startup/DLG_EULA.h"
#include "shell_ui/startup/ProgramUpdate.h"
#include "shell_ui/startup/ScreenCapture.h"

#include <QAction>
#include <QApplication>

#include <cstdio>

namespace {

constexpr UINT kManagePipSpreads = 34160;

// The book's remembered-answer questions, asked with the template message box.
TemplateBookQuestions g_questions;

} // namespace

StartupHost::StartupHost(QRNApp& app) : m_app(app)
{
    InstallBookQuestions(&g_questions);
    // An update the data server offers at logon: asked, downloaded over
    // https into the data folder, installed only when signed with the
    // trusted publisher key; the program then starts again from it.
    DLG_LoginStocks::SetUpdateStep([this](const DLG_LoginStocks::UpdateOfferText& offer, QWidget* parent) {
        UpdateSetup setup;
        setup.dataFolder = GetDataFolder();
        setup.programPath = QCoreApplication::applicationFilePath().toStdString();
        setup.trust = UpdateTrust::FromSettings();
        if (RunUpdate(UpdateOffer{offer.mandatory, offer.version, offer.sizeKb, offer.url, offer.notes}, setup,
                      parent) == UpdateStepResult::Restarted)
            m_restartedByUpdate = true;
    });
}

StartupHost::~StartupHost()
{
    InstallBookQuestions(nullptr);
    DLG_LoginStocks::SetUpdateStep({});
    StopDataClients();
    if (m_book)
        m_book->m_showPlaybackCommand = nullptr;
    if (m_frame)
        m_frame->SetDocument(nullptr);
    m_app.SetMainWnd(nullptr);
    QRNDoc::SetActiveDocument(nullptr);
}

// The exit status says what happened; the reason, when the update was not
// installed, is the one line on the standard output the update step reads.
int StartupHost::InstallUpdate()
{
    std::string reason;
    const InstallResult result = InstallDownloadedUpdate(
        GetDataFolder(), QCoreApplication::applicationFilePath().toStdString(), UpdateTrust::FromSettings().publicKey,
        reason);
    if (!reason.empty())
        std::printf("%s\n", reason.c_str());
    std::fflush(stdout);
    return static_cast<int>(result);
}

bool StartupHost::RunLicenceAgreement()
{
    DLG_EULA agreement(false);
    agreement.exec();
    return agreement.m_accepted;
}

// The book, the main window (hidden until start-up shows it) and the data
// clients that report to it; the logon needs them all.
void StartupHost::MakeWindows()
{
    if (m_frame)
        return;
    m_book = std::make_unique<QRNDoc>();
    QRNDoc::SetActiveDocument(m_book.get());
    m_frame = std::make_unique<MainFrame>();
    m_frame->SetDocument(m_book.get());
    m_book->m_showPlaybackCommand = [frame = m_frame.get()](int command) { frame->SetAutofollowButtonImage(command); };
    new ScreenCapture(m_frame.get(), QRNApp::GetServerTime);
    QWidget* window = m_frame.get();
    m_frame->m_showAbout = [window] { ShowAboutBox(window); };
    m_frame->m_showEula = [window] { ShowLicenceAgreement(window); };
    m_frame->m_showTechSupport = [window] { ShowTechSupport(window); };
    m_book->m_pickPlayToDate = [window](const COleDateTime& current) { return PickPlayToDate(window, current); };
    // "Want to Connect?" answered yes connects as the on-line switch does;
    // while the client connects again by itself nothing is asked.
    m_book->m_reconnectDataServer = [frame = m_frame.get()] { return frame->ConnectDataServer(); };
    m_book->m_dataServerReconnecting = [this] {
        const QRNWorkerThreads* server = m_app.GetDataServer();
        return server && server->IsReconnecting();
    };
    m_book->m_showHowToVideo = m_showHowToVideo;
    m_frame->Commands().On(ID_SCREEN_CAPTURE_FILE, [window] { SaveWindowCapture(window); });
    CChart::SetIntradayFileBaseUrl(IntradayFileBaseUrlFromSettings());
    MarketDataSession::Config marketConfig = MarketDataSession::Defaults();
    marketConfig.server.forgetful = m_app.m_forgetful;
    m_market =
        std::make_unique<MarketDataSession>(m_app, *m_book, *m_frame->GetMessageTarget(), std::move(marketConfig));
    m_frame->m_lookupWindowSink = [market = m_market.get()](TargetHandle window) { market->SetLookupWindow(window); };
    // The first book is a new book, made as File > New makes one (its account
    // starts with the opening deposit), before the frame becomes the
    // program's main window: so it posts no web-window command.
    m_book->OnNewDocument();
}

bool StartupHost::LogOn(std::optional<int> presetMode)
{
    MakeWindows();
    // The main window hears the data clients only once the logon is over:
    // a refused attempt is the dialog's to report, not a lost session.
    const bool loggedOn = m_market->LogOn(nullptr, presetMode);
    m_app.SetMainWnd(m_frame->GetMessageTarget());
    if (m_restartedByUpdate) {
        QRN_LOG_DEBUG("Login: the updated program was started; this one ends.\n");
        return false;
    }
    if (!loggedOn)
        return false;
    // The book was made before the logon, its clock at the computer's; the
    // market's clock is the data server's now.
    m_book->Clock().FollowMarketClock();
    m_frame->StartMode(); // the logon fixed the data mode
    return true;
}

void StartupHost::LoadPipSpreads()
{
    m_app.InitPipSpreads();
}

bool StartupHost::IsControlKeyDown()
{
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

void StartupHost::SetForgetful(bool forgetful)
{
    m_app.m_forgetful = forgetful;
}

void StartupHost::SetSpecialState(bool special)
{
    m_app.m_bStocksViaKDS = special;
    // The symbol boxes were made with the main window, before the logon
    // fixed the state their text limit follows.
    if (m_frame)
        for (SymbolDropBox* box : m_frame->findChildren<SymbolDropBox*>())
            box->FollowLogonState();
}

bool StartupHost::CreateMainWindow(const std::string& bookPath)
{
    MakeWindows();
    m_app.SetMainWnd(m_frame->GetMessageTarget());
    if (!bookPath.empty())
        return m_book->OpenBook(bookPath);
    // Logged on, the sample shows what the service streams; off line, the
    // shipped history.
    if (m_app.GetDataServer() && m_app.GetDataServer()->IsLoggedOn() && FillLiveSampleBook(*m_book, QRNApp::GetAppMode()))
        return true;
    FillSampleBook(*m_book, QRN_SAMPLE_HISTORY);
    return true;
}

void StartupHost::RemovePipSpreadMenu()
{
    for (QAction* action : m_frame->findChildren<QAction*>())
        if (CommandActions::CommandIdOf(action) == kManagePipSpreads)
            action->setVisible(false);
}

void StartupHost::ShowMainWindow()
{
    m_frame->show();
    m_book->RedrawChart(-1);
}

QWidget* StartupHost::MainWindow()
{
    return m_frame.get();
}

bool StartupHost::OpenBook(const std::string& path)
{
    return m_book && m_book->OpenBook(path);
}

std::string StartupHost::OpenBookPath()
{
    return m_book ? m_book->GetPathName() : std::string();
}

void StartupHost::StopDataClients()
{
    m_market.reset(); // stops the web client, then the data server's threads
}
