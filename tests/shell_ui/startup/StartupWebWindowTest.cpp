// The main window's web window: the View menu's command shows the browser
// view in place of the charts while logged on, its page opens in the user's
// browser through the view's navigation filter, and the charts come back.
#include "foundation/DataFolder.h"
#include "marketdata/QRNWorkerThreads.h"
#include "platform/framework/DisplayMetrics.h"
#include "platform/framework/ScriptedMessageBox.h"
#include "platform/framework/Services.h"
#include "platform/framework/UrlOpener.h"
#include "platform/framework/UserRegistry.h"
#include "platform/gdi/LocaleTexts.h"
#include "shell/QRN.h"
#include "shell/QRNDoc.h"
#include "shell_ui/MainFrm.h"
#include "shell_ui/frame/FrameIds.h"
#include "shell_ui/startup/BrowserView.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>

namespace {

using qrn::test::TempDir;

class StartupWebWindowTest : public ::testing::Test {
protected:
    StartupWebWindowTest()
    {
        gdi::SetLocaleTexts(std::make_shared<gdi::EnglishLocaleTexts>());
        SetDataFolderOverride(m_dir.Path());
        app.SetAppMode(0);
        QRNDoc::SetActiveDocument(&doc);
        frame = std::make_unique<MainFrame>();
        app.SetMainWnd(frame->GetMessageTarget());
        frame->SetDocument(&doc);
        frame->resize(1200, 800);
        frame->show();
        QApplication::processEvents();
    }
    ~StartupWebWindowTest() override
    {
        frame->SetDocument(nullptr);
        app.SetMainWnd(nullptr);
        frame.reset();
        QRNDoc::SetActiveDocument(nullptr);
        SetDataFolderOverride("");
        gdi::SetLocaleTexts(nullptr);
    }

    TempDir m_dir;
    UserRegistry registry{m_dir.Path()};
    ScopedService<UserRegistry> registryService{registry};
    DefaultDisplayMetrics display{96};
    ScopedService<IDisplayMetrics> displayService{display};
    ScriptedMessageBox boxes;
    ScopedService<IMessageBox> boxService{boxes};
    RecordingUrlOpener urls;
    ScopedService<IUrlOpener> urlService{urls};
    QRNApp app;
    QRNDoc doc;
    std::unique_ptr<MainFrame> frame;
};

TEST_F(StartupWebWindowTest, TheWebWindowIsTheBrowserViewAndTheChartsComeBack)
{
    // Off line the web window stays closed.
    ASSERT_TRUE(frame->Router().Dispatch(frame::ID_VIEW_WEB_WINDOW));
    EXPECT_FALSE(frame->IsWebViewShown());
    EXPECT_TRUE(urls.Urls().empty());

    app.GetDataServer()->SetStatus(102);
    ASSERT_TRUE(frame->Router().Dispatch(frame::ID_VIEW_WEB_WINDOW));
    ASSERT_TRUE(frame->IsWebViewShown());
    auto* browser = frame->findChild<BrowserView*>();
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->isVisible());
    EXPECT_TRUE(urls.Urls().empty()) << "showing the web window opens no browser";
    const std::string shown = browser->GetLocationURL();
    EXPECT_FALSE(shown.empty());
    EXPECT_EQ(browser->LocationLabel()->text().toStdString(), shown);
    browser->OpenButton()->click();
    EXPECT_EQ(urls.Urls(), (std::vector<std::string>{shown})) << "the button opens the address shown";

    ASSERT_TRUE(frame->Router().Dispatch(frame::ID_VIEW_CHARTS_WINDOW));
    EXPECT_FALSE(frame->IsWebViewShown());
    EXPECT_FALSE(browser->isVisible());
}

// A book opened at start (from the command line) sends the web window to the
// log-in page, as every new or opened book does; the window shows it, and no
// browser starts until the user asks.
TEST_F(StartupWebWindowTest, OpeningABookLaunchesNoBrowser)
{
    app.TakeFirstBook(); // the program's first book and its extras are behind it
    const std::string path = m_dir.Path() + "/start.QRNKV";
    ASSERT_TRUE(doc.SaveBook(path));
    app.GetDataServer()->SetStatus(102);
    // The stand-in client has no connection to offer.
    boxes.AnswerCaption("Want to Connect?", IDNO);
    ASSERT_TRUE(doc.OpenBook(path));
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    ASSERT_TRUE(frame->IsWebViewShown()) << "the opened book shows the web window";
    auto* browser = frame->findChild<BrowserView*>();
    ASSERT_NE(browser, nullptr);
    EXPECT_NE(browser->GetLocationURL().find("login.cgi"), std::string::npos) << browser->GetLocationURL();
    EXPECT_TRUE(urls.Urls().empty()) << "a browser was launched at start: " << urls.Urls().front();
}

} // namespace
