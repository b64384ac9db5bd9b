// The update the data server offers at logon, end to end: the stand-in data
// server announces it, the logon dialog's update step asks, the program file
// and its checksum come from the stand-in web service through the real HTTP
// client, the checked file is kept in the data folder (never run), and the
// "/copyupdate" start swaps it in.
#include "foundation/MD5Checksum.h"
#include "marketdata/CredentialVault.h"
#include "marketdata/ui/DLG_LoginStocks.h"
#include "platform/framework/HttpClient.h"
#include "platform/framework/ScriptedMessageBox.h"
#include "platform/framework/Services.h"
#include "shell/ui/startup/ProgramUpdate.h"
#include "shell/ui/startup/ProgramUpdateFiles.h"
#include "shell/ui/startup/UpdateDialog.h"
#include "standin/WebStandin.h"
#include "tests/marketdata/ClientTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <filesystem>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

const std::string kProgram = "the stand-in's program, version 2.0.1";

class UpdateOfferTest : public ClientFixture {
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        standin::WebStandin::Config config;
        config.host = "127.0.0.1";
        config.port = 0;
        web = std::make_unique<standin::WebStandin>(config);
        std::string error;
        ASSERT_TRUE(web->Start(&error)) << error;
        vault = std::make_unique<FileCredentialVault>(folder.File("credentials"));
        DLG_LoginStocks::SetUpdateStep([this](const DLG_LoginStocks::UpdateOfferText& offer, QWidget* parent) {
            result = RunUpdate(UpdateOffer{offer.mandatory, offer.version, offer.sizeKb, offer.url, offer.notes},
                               folder.Path(), parent);
        });
    }
    void TearDown() override
    {
        DLG_LoginStocks::SetUpdateStep({});
        web.reset();
        ClientFixture::TearDown();
    }

    // The stand-in offers the program at `path` of the web service.
    void Offer(const std::string& path)
    {
        standin::KdsScript script = server->Script();
        script.logon = standin::LogonOutcome::AcceptWithUpdate;
        script.updateUrl = web->BaseUrl() + path;
        server->SetScript(script);
    }

    // Answers the update question with Yes once it is shown.
    void SayYesToTheUpdate()
    {
        auto* timer = new QTimer(qApp);
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, [this, timer] {
            if (auto* question = dynamic_cast<UpdateDialog*>(QApplication::activeModalWidget())) {
                asked = true;
                question->YesButton()->click();
                timer->deleteLater();
            }
        });
        timer->start();
    }

    bool LogOnAsDemo()
    {
        DLG_LoginStocks dialog(*client, *vault, [this](int mode) { app->SetAppMode(mode); });
        dialog.show();
        dialog.UserEdit()->setText(standin::KdsStandin::kDemoUser);
        dialog.PasswordEdit()->clear();
        dialog.PasswordEdit()->insert(standin::KdsStandin::kDemoPassword);
        dialog.StocksButton()->click();
        return PumpUntil([&] { return !dialog.isVisible(); }, 30s);
    }

    std::unique_ptr<standin::WebStandin> web;
    std::unique_ptr<FileCredentialVault> vault;
    CurlHttpClient http;
    ScopedService<IHttpClient> httpService{http};
    ScriptedMessageBox boxes;
    ScopedService<IMessageBox> boxService{boxes};
    bool asked = false;
    std::optional<UpdateStepResult> result;
};

TEST_F(UpdateOfferTest, AnOfferedUpdateIsDownloadedCheckedKeptAndInstalledOnlyByTheSwitch)
{
    web->Script("/qrnkv-2.0.1.exe", {standin::WebStep(200, 0, false, kProgram)});
    web->Script("/qrnkv-2.0.1.md5", {standin::WebStep(200, 0, false, CMD5Checksum::GetMD5OfBuffer(kProgram) + "\n")});
    Offer("/qrnkv-2.0.1.exe");
    boxes.Answer(IDOK);  // "Software Update": downloaded and checked
    SayYesToTheUpdate();
    ASSERT_TRUE(LogOnAsDemo());
    EXPECT_TRUE(asked);
    ASSERT_EQ(result, UpdateStepResult::Downloaded);
    EXPECT_EQ(web->CountRequests("/qrnkv-2.0.1.exe"), 1);
    EXPECT_EQ(web->CountRequests("/qrnkv-2.0.1.md5"), 1);
    EXPECT_EQ(ReadFileBytes(UpdateFilePath(folder.Path())), kProgram);
    ASSERT_EQ(boxes.ShownCount(), 1u);
    EXPECT_EQ(boxes.Shown()[0].caption, "Software Update");
    EXPECT_NE(boxes.Shown()[0].text.find("/copyupdate"), std::string::npos);
    // Nothing downloaded may be run: the kept file carries no execute bit.
    const auto perms = std::filesystem::status(UpdateFilePath(folder.Path())).permissions();
    EXPECT_EQ(perms & std::filesystem::perms::owner_exec, std::filesystem::perms::none);

    const std::string program = folder.File("qrnkv");
    WriteFileBytes(program, "the running program");
    ASSERT_TRUE(InstallDownloadedUpdate(folder.Path(), program));
    EXPECT_EQ(ReadFileBytes(program), kProgram);
    EXPECT_EQ(ReadFileBytes(program + ".bak"), "the running program");
}

TEST_F(UpdateOfferTest, AWrongChecksumKeepsNothing)
{
    std::vector<standin::WebStep> wrong(3, standin::WebStep(200, 0, false, CMD5Checksum::GetMD5OfBuffer("other") + "\n"));
    web->Script("/qrnkv-2.0.1.md5", wrong);
    std::vector<standin::WebStep> again(3, standin::WebStep(200, 0, false, kProgram));
    web->Script("/qrnkv-2.0.1.exe", again);
    Offer("/qrnkv-2.0.1.exe");
    boxes.Answer(IDOK);  // the checksum failure
    SayYesToTheUpdate();
    ASSERT_TRUE(LogOnAsDemo());
    ASSERT_EQ(result, UpdateStepResult::Failed);
    EXPECT_EQ(web->CountRequests("/qrnkv-2.0.1.exe"), 3) << "three attempts";
    EXPECT_FALSE(std::filesystem::exists(UpdateFilePath(folder.Path())));
    EXPECT_FALSE(std::filesystem::exists(UpdateDigestPath(folder.Path())));
    ASSERT_GE(boxes.ShownCount(), 1u);
    EXPECT_EQ(boxes.Shown()[0].caption, "QRN Kalvenor - MD5 Checksum Failure");
}

} // namespace
