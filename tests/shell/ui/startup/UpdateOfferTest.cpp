// The update the data server offers at logon, end to end: the stand-in data
// server announces it, the logon dialog's update step asks, the program file,
// its checksum and its signature come from the stand-in web service through
// the real HTTP client, the signature is judged with the key the settings
// trust (here the stand-in's demo key), and a genuine update is installed by
// the "/copyupdate" step over a stand-in program in a temporary folder, which
// then starts again from the new file. Anything not proven genuine is refused
// with a clear message and leaves the program as it was.
#include "foundation/PreferenceStore.h"
#include "marketdata/CredentialVault.h"
#include "marketdata/ui/DLG_LoginStocks.h"
#include "platform/framework/HttpClient.h"
#include "platform/framework/ScriptedMessageBox.h"
#include "platform/framework/Services.h"
#include "shell/ui/startup/ProgramStarter.h"
#include "shell/ui/startup/ProgramUpdate.h"
#include "shell/ui/startup/ProgramUpdateFiles.h"
#include "shell/ui/startup/UpdateDialog.h"
#include "standin/UpdatePackage.h"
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
namespace fs = std::filesystem;

constexpr char kUpdatePath[] = "/updates/qrnkv-2.0.1.exe";
constexpr std::uint32_t kOfferedVersion = 0x02000100; // what the stand-in announces
// The installed program and its update are small scripts that leave a note
// of what started beside themselves.
const std::string kOldProgram = "#!/bin/sh\necho old > \"$(dirname \"$0\")/started\"\n";
const std::string kNewProgram = "#!/bin/sh\necho 2.0.1 > \"$(dirname \"$0\")/started\"\n";

// Does what the program's own file does when started by the update step:
// "/copyupdate" installs the update as that process would (with the key the
// settings trust), anything else is really started from the file.
class StandInProgramStarter : public ProgramStarter {
public:
    explicit StandInProgramStarter(std::string dataFolder) : m_dataFolder(std::move(dataFolder)) {}
    bool RunAndWait(const std::string& program, const std::vector<std::string>& arguments) override
    {
        runs.push_back(arguments);
        if (arguments == std::vector<std::string>{"/copyupdate"})
            installed = InstallDownloadedUpdate(m_dataFolder, program, UpdateTrust::FromSettings().publicKey);
        return true;
    }
    bool StartDetached(const std::string& program, const std::vector<std::string>& arguments) override
    {
        runs.push_back(arguments);
        return QtProgramStarter().StartDetached(program, arguments);
    }
    std::vector<std::vector<std::string>> runs;
    bool installed = false;

private:
    std::string m_dataFolder;
};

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
        fs::create_directory(folder.File("bin"));
        WriteFileBytes(program, kOldProgram);
        fs::permissions(program, fs::perms::owner_all);
        // The tests trust the stand-in's demo key, as a user would set the setting.
        SetPrefString(kUpdatePublicKeyPref, standin::kDemoUpdatePublicKey);
        DLG_LoginStocks::SetUpdateStep([this](const DLG_LoginStocks::UpdateOfferText& offer, QWidget* parent) {
            UpdateSetup setup;
            setup.dataFolder = folder.Path();
            setup.programPath = program;
            setup.trust = UpdateTrust::FromSettings();
            setup.trust.loopbackHttpForTests = loopbackHttp;
            setup.starter = &starter;
            result = RunUpdate(UpdateOffer{offer.mandatory, offer.version, offer.sizeKb, offer.url, offer.notes},
                               setup, parent);
        });
    }
    void TearDown() override
    {
        answerer.reset();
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
        answerer = std::make_unique<QTimer>();
        answerer->setInterval(20);
        QObject::connect(answerer.get(), &QTimer::timeout, [this] {
            if (auto* question = dynamic_cast<UpdateDialog*>(QApplication::activeModalWidget())) {
                asked = true;
                answerer->stop();
                question->YesButton()->click();
            }
        });
        answerer->start();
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

    int UpdateRequests() const
    {
        return web->CountRequests(kUpdatePath) + web->CountRequests("/updates/qrnkv-2.0.1.md5") +
               web->CountRequests(std::string(kUpdatePath) + ".sig");
    }

    std::unique_ptr<standin::WebStandin> web;
    std::unique_ptr<FileCredentialVault> vault;
    std::unique_ptr<QTimer> answerer;
    std::string program = folder.File("bin/qrnkv");
    StandInProgramStarter starter{folder.Path()};
    bool loopbackHttp = true;
    CurlHttpClient http;
    ScopedService<IHttpClient> httpService{http};
    ScriptedMessageBox boxes;
    ScopedService<IMessageBox> boxService{boxes};
    bool asked = false;
    std::optional<UpdateStepResult> result;
};

TEST_F(UpdateOfferTest, AGenuineSignedUpdateIsInstalledAndTheProgramStartsFromTheNewFile)
{
    standin::PublishUpdate(*web, kUpdatePath, standin::MakeUpdateFiles(kNewProgram, standin::UpdateSigning::Demo));
    Offer(kUpdatePath);
    SayYesToTheUpdate();
    ASSERT_TRUE(LogOnAsDemo());
    EXPECT_TRUE(asked);
    ASSERT_EQ(result, UpdateStepResult::Restarted);
    EXPECT_EQ(web->CountRequests(kUpdatePath), 1);
    EXPECT_EQ(web->CountRequests("/updates/qrnkv-2.0.1.md5"), 1);
    EXPECT_EQ(web->CountRequests(std::string(kUpdatePath) + ".sig"), 1);
    EXPECT_EQ(boxes.ShownCount(), 0u) << (boxes.ShownCount() ? boxes.Shown()[0].text : "");
    // "/copyupdate", waited for, then the program without parameters.
    ASSERT_EQ(starter.runs, (std::vector<std::vector<std::string>>{{"/copyupdate"}, {}}));
    EXPECT_TRUE(starter.installed);
    EXPECT_EQ(ReadFileBytes(program), kNewProgram);
    EXPECT_EQ(ReadFileBytes(program + ".bak"), kOldProgram);
    EXPECT_EQ(fs::status(program).permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
    EXPECT_FALSE(fs::exists(UpdateFilePath(folder.Path()))) << "installed, nothing left behind";
    EXPECT_FALSE(fs::exists(UpdateSignaturePath(folder.Path())));
    EXPECT_FALSE(fs::exists(UpdateDigestPath(folder.Path())));
    const std::string started = folder.File("bin/started");
    ASSERT_TRUE(PumpUntil([&] { return fs::exists(started) && ReadFileBytes(started) == "2.0.1\n"; }, 20s))
        << "the program started again from the new file";
}

struct Refusal {
    const char* what;
    std::optional<standin::UpdateSigning> signing; // how the offered file is made
    bool loopbackHttp;                             // the tests' exemption for the stand-in's http
    bool trustNoKey;
    const char* caption;
    const char* text;  // a part of the message
    bool downloads;    // whether anything was fetched
};

void PrintTo(const Refusal& refusal, std::ostream* out)
{
    *out << refusal.what;
}

class UpdateRefusalTest : public UpdateOfferTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(UpdateRefusalTest, IsRefusedWithAClearMessageAndTheProgramIsUntouched)
{
    const Refusal& c = GetParam();
    if (c.signing)
        standin::PublishUpdate(*web, kUpdatePath, standin::MakeUpdateFiles(kNewProgram, *c.signing));
    loopbackHttp = c.loopbackHttp;
    if (c.trustNoKey)
        SetPrefString(kUpdatePublicKeyPref, "");
    Offer(kUpdatePath);
    boxes.Answer(IDOK);
    SayYesToTheUpdate();
    ASSERT_TRUE(LogOnAsDemo());
    EXPECT_EQ(asked, c.downloads) << "asked only what can be fetched";
    ASSERT_EQ(result, UpdateStepResult::Refused);
    ASSERT_EQ(boxes.ShownCount(), 1u);
    EXPECT_EQ(boxes.Shown()[0].caption, c.caption);
    EXPECT_NE(boxes.Shown()[0].text.find(c.text), std::string::npos) << boxes.Shown()[0].text;
    EXPECT_EQ(UpdateRequests() > 0, c.downloads);
    EXPECT_TRUE(starter.runs.empty()) << "nothing was started";
    EXPECT_EQ(ReadFileBytes(program), kOldProgram);
    EXPECT_FALSE(fs::exists(program + ".bak"));
    EXPECT_FALSE(fs::exists(UpdateFilePath(folder.Path()))) << "nothing kept to install";
    EXPECT_FALSE(fs::exists(UpdateDownloadTarget(folder.Path(), kOfferedVersion)));
    EXPECT_FALSE(fs::exists(SignatureCompanion(UpdateDownloadTarget(folder.Path(), kOfferedVersion))));
}

INSTANTIATE_TEST_SUITE_P(
    Updates, UpdateRefusalTest,
    ::testing::Values(
        Refusal{"tampered", standin::UpdateSigning::TamperedLater, true, false, "QRN Kalvenor - Signature Failure",
                "not made with the publisher's key over this file", true},
        Refusal{"wrong key", standin::UpdateSigning::OtherKey, true, false, "QRN Kalvenor - Signature Failure",
                "not made with the publisher's key over this file", true},
        Refusal{"unsigned", standin::UpdateSigning::Unsigned, true, false, "QRN Kalvenor - Signature Failure",
                "carries no\nsignature, so it cannot be proven genuine", true},
        Refusal{"http address", standin::UpdateSigning::Demo, false, false, "Update Not Downloaded",
                "not a secure (https) address", false},
        Refusal{"no key", standin::UpdateSigning::Demo, true, true, "Update Not Downloaded",
                "No publisher key is configured", false}),
    [](const ::testing::TestParamInfo<Refusal>& info) {
        std::string name = info.param.what;
        for (char& ch : name)
            if (ch == ' ')
                ch = '_';
        return name;
    });

TEST_F(UpdateOfferTest, AWrongChecksumKeepsNothing)
{
    std::vector<standin::WebStep> wrong(3, standin::WebStep(200, 0, false, standin::Md5Hex("other") + "\n"));
    web->Script("/updates/qrnkv-2.0.1.md5", wrong);
    standin::PublishUpdate(*web, kUpdatePath, standin::MakeUpdateFiles(kNewProgram, standin::UpdateSigning::Demo));
    Offer(kUpdatePath);
    boxes.Answer(IDOK);  // the checksum failure
    SayYesToTheUpdate();
    ASSERT_TRUE(LogOnAsDemo());
    ASSERT_EQ(result, UpdateStepResult::Failed);
    EXPECT_EQ(web->CountRequests(kUpdatePath), 3) << "three attempts";
    EXPECT_FALSE(fs::exists(UpdateFilePath(folder.Path())));
    EXPECT_FALSE(fs::exists(UpdateDigestPath(folder.Path())));
    ASSERT_GE(boxes.ShownCount(), 1u);
    EXPECT_EQ(boxes.Shown()[0].caption, "QRN Kalvenor - MD5 Checksum Failure");
    EXPECT_EQ(ReadFileBytes(program), kOldProgram);
    EXPECT_TRUE(starter.runs.empty());
}

} // namespace
