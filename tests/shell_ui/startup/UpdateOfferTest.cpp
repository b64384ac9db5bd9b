// The update the data server offers at logon, end to end: the stand-in data
// server announces it, the logon dialog's update step asks, the release's
// signed manifest, the program file and its checksum come from the stand-in
// web service through the real HTTP client, the manifest is judged with the
// key the settings trust (here the stand-in's demo key) and the running
// version, and a genuine newer update is installed by the real program's
// "/copyupdate" start over a copy of the program in a temporary folder, which
// then starts again from the new file. Anything else is refused with a clear
// message and leaves the program as it was and the data folder clean.
#include "foundation/Log.h"
#include "foundation/PreferenceStore.h"
#include "marketdata/CredentialVault.h"
#include "platform/core/FileUtil.h"
#include "marketdata_ui/DLG_LoginStocks.h"
#include "platform/framework/HttpClient.h"
#include "platform/framework/ScriptedMessageBox.h"
#include "platform/framework/Services.h"
#include "shell_ui/startup/ProgramStarter.h"
#include "shell_ui/startup/ProgramUpdate.h"
#include "shell_ui/startup/ProgramUpdateFiles.h"
#include "shell_ui/startup/UpdateDialog.h"
#include "standin/UpdatePackage.h"
#include "standin/WebStandin.h"
#include "tests/marketdata/ClientTestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <QProcessEnvironment>

#include <filesystem>
#include <functional>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr char kUpdatePath[] = "/updates/qrnkv-2.0.1.exe";
constexpr char kUpdateName[] = "qrnkv-2.0.1.exe";
constexpr std::uint32_t kOfferedVersion = 0x02000100; // what the stand-in announces
constexpr std::uint32_t kOlderVersion = 0x00090000;   // 0.9.0.0, older than the running 1.0.0.0
// The installed program (a script, or a copy of the real program) and its
// update leave a note of what started beside themselves.
const std::string kOldProgram = "#!/bin/sh\necho old > \"$(dirname \"$0\")/started\"\n";
const std::string kNewProgram = "#!/bin/sh\necho 2.0.1 > \"$(dirname \"$0\")/started\"\n";

// Starts the program's own file as the update step asks: "/copyupdate" runs
// the file with the data folder of the test (a copy of the real program
// installs the update as a user's would; a script stands in where the test
// never gets that far), anything else is really started from the file.
class StandInProgramStarter : public ProgramStarter {
public:
    explicit StandInProgramStarter(std::string dataFolder) : m_dataFolder(std::move(dataFolder)) {}
    ProgramRun RunAndWait(const std::string& program, const std::vector<std::string>& arguments) override
    {
        runs.push_back(arguments);
        if (beforeInstall)
            beforeInstall();
        const QByteArray saved = qgetenv("QRN_DATA_FOLDER");
        qputenv("QRN_DATA_FOLDER", QByteArray::fromStdString(m_dataFolder));
        ProgramRun run = QtProgramStarter().RunAndWait(program, arguments);
        qputenv("QRN_DATA_FOLDER", saved);
        return run;
    }
    bool StartDetached(const std::string& program, const std::vector<std::string>& arguments) override
    {
        runs.push_back(arguments);
        return QtProgramStarter().StartDetached(program, arguments);
    }
    std::vector<std::vector<std::string>> runs;
    std::function<void()> beforeInstall; // e.g. the update swapped between its check and its install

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
    void Offer(const std::string& path, std::uint32_t version = kOfferedVersion, bool mandatory = false)
    {
        standin::KdsScript script = server->Script();
        script.logon = standin::LogonOutcome::AcceptWithUpdate;
        script.updateUrl = web->BaseUrl() + path;
        script.updateVersion = version;
        script.updateMandatory = mandatory;
        server->SetScript(script);
    }

    // The installed program becomes a copy of the real one.
    void InstallTheRealProgram()
    {
        fs::copy_file(QRN_PROGRAM, program, fs::copy_options::overwrite_existing);
        fs::permissions(program, fs::perms::owner_all);
    }

    // The bytes of the (large) program file, read in big blocks.
    static std::string ProgramBytes(const std::string& path)
    {
        std::string bytes;
        std::string error;
        EXPECT_TRUE(qrn::ReadWholeFile(path, bytes, error)) << error;
        return bytes;
    }

    // The files of the data folder that belong to an update.
    std::vector<std::string> UpdateFilesLeft() const
    {
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(folder.Path()))
            if (entry.path().filename().string().rfind("update", 0) == 0)
                left.push_back(entry.path().filename().string());
        return left;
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

    bool LogOnAsDemo(std::chrono::milliseconds timeout = 60s)
    {
        DLG_LoginStocks dialog(*client, *vault, [this](int mode) { app->SetAppMode(mode); });
        dialog.show();
        dialog.UserEdit()->setText(standin::KdsStandin::kDemoUser);
        dialog.PasswordEdit()->clear();
        dialog.PasswordEdit()->insert(standin::KdsStandin::kDemoPassword);
        dialog.StocksButton()->click();
        return PumpUntil([&] { return !dialog.isVisible(); }, timeout);
    }

    int ManifestRequests() const
    {
        return web->CountRequests(std::string(kUpdatePath) + ".manifest") +
               web->CountRequests(std::string(kUpdatePath) + ".manifest.sig");
    }
    int ProgramRequests() const
    {
        return web->CountRequests(kUpdatePath) + web->CountRequests("/updates/qrnkv-2.0.1.md5");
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

TEST_F(UpdateOfferTest, AGenuineSignedNewerUpdateIsInstalledAndTheProgramStartsFromTheNewFile)
{
    InstallTheRealProgram();
    standin::PublishUpdate(*web, kUpdatePath,
                           standin::MakeUpdateFiles(kNewProgram, kUpdateName, standin::UpdateSigning::Demo));
    Offer(kUpdatePath);
    SayYesToTheUpdate();
    ASSERT_TRUE(LogOnAsDemo());
    EXPECT_TRUE(asked);
    ASSERT_EQ(result, UpdateStepResult::Restarted) << (boxes.ShownCount() ? boxes.Shown()[0].text : "");
    EXPECT_EQ(ManifestRequests(), 2);
    EXPECT_EQ(web->CountRequests(kUpdatePath), 1);
    EXPECT_EQ(web->CountRequests("/updates/qrnkv-2.0.1.md5"), 1);
    EXPECT_EQ(boxes.ShownCount(), 0u) << (boxes.ShownCount() ? boxes.Shown()[0].text : "");
    // "/copyupdate", waited for, then the program without parameters.
    ASSERT_EQ(starter.runs, (std::vector<std::vector<std::string>>{{"/copyupdate"}, {}}));
    EXPECT_EQ(ReadFileBytes(program), kNewProgram);
    EXPECT_EQ(fs::file_size(program + ".bak"), fs::file_size(QRN_PROGRAM)) << "the old program kept";
    EXPECT_EQ(fs::status(program).permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
    EXPECT_TRUE(UpdateFilesLeft().empty()) << "installed, nothing left behind";
    const std::string started = folder.File("bin/started");
    ASSERT_TRUE(PumpUntil([&] { return fs::exists(started) && ReadFileBytes(started) == "2.0.1\n"; }, 20s))
        << "the program started again from the new file";
}

// The update file swapped between its check and its install: the real
// "/copyupdate" refuses it and says so by its exit status; the user is told
// once why, the old program is as it was and runs on, the data folder holds
// no update file.
TEST_F(UpdateOfferTest, AnUpdateSwappedBeforeItsInstallIsRefusedAndTheOldProgramRunsOn)
{
    InstallTheRealProgram();
    const std::string oldProgram = ProgramBytes(program);
    standin::PublishUpdate(*web, kUpdatePath,
                           standin::MakeUpdateFiles(kNewProgram, kUpdateName, standin::UpdateSigning::Demo));
    starter.beforeInstall = [this] {
        ASSERT_EQ(ReadFileBytes(UpdateFilePath(folder.Path())), kNewProgram) << "checked and kept";
        WriteFileBytes(UpdateFilePath(folder.Path()), "#!/bin/sh\necho planted > /dev/null\n");
    };
    Offer(kUpdatePath);
    boxes.Answer(IDOK);
    SayYesToTheUpdate();
    ASSERT_TRUE(LogOnAsDemo());
    ASSERT_EQ(result, UpdateStepResult::Refused);
    ASSERT_EQ(starter.runs, (std::vector<std::vector<std::string>>{{"/copyupdate"}})) << "nothing started again";
    ASSERT_EQ(boxes.ShownCount(), 1u);
    EXPECT_EQ(boxes.Shown()[0].caption, "QRN Kalvenor - Update Refused");
    EXPECT_NE(boxes.Shown()[0].text.find("bytes long, its signed manifest says"), std::string::npos)
        << boxes.Shown()[0].text;
    EXPECT_TRUE(ProgramBytes(program) == oldProgram) << "the old program is intact";
    EXPECT_FALSE(fs::exists(program + ".bak"));
    EXPECT_TRUE(UpdateFilesLeft().empty()) << UpdateFilesLeft().front();
    EXPECT_NE(ReadFileBytes(folder.File("logerror.txt")).find("The update is refused; nothing was replaced"),
              std::string::npos)
        << "the install step's own log line";
}

struct Refusal {
    const char* what;
    std::optional<standin::UpdateSigning> signing; // how the offered file is made
    const char* signedName;   // the file name its manifest gives
    std::uint32_t signedVersion;
    bool loopbackHttp;        // the tests' exemption for the stand-in's http
    const char* trustedKey;   // the setting; nullptr: the demo key
    const char* caption;
    const char* text;         // a part of the message
    bool asked;               // whether the user was asked
    bool fetchesManifest;
    bool fetchesProgram;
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
        standin::PublishUpdate(*web, kUpdatePath,
                               standin::MakeUpdateFiles(kNewProgram, c.signedName, *c.signing, c.signedVersion));
    loopbackHttp = c.loopbackHttp;
    if (c.trustedKey)
        SetPrefString(kUpdatePublicKeyPref, c.trustedKey);
    Offer(kUpdatePath);
    boxes.Answer(IDOK);
    SayYesToTheUpdate();
    ASSERT_TRUE(LogOnAsDemo());
    EXPECT_EQ(asked, c.asked) << "asked only what can be fetched";
    ASSERT_EQ(result, UpdateStepResult::Refused);
    ASSERT_EQ(boxes.ShownCount(), 1u);
    EXPECT_EQ(boxes.Shown()[0].caption, c.caption);
    EXPECT_NE(boxes.Shown()[0].text.find(c.text), std::string::npos) << boxes.Shown()[0].text;
    EXPECT_EQ(ManifestRequests() > 0, c.fetchesManifest);
    EXPECT_EQ(ProgramRequests() > 0, c.fetchesProgram);
    EXPECT_TRUE(starter.runs.empty()) << "nothing was started";
    EXPECT_EQ(ReadFileBytes(program), kOldProgram);
    EXPECT_FALSE(fs::exists(program + ".bak"));
    EXPECT_TRUE(UpdateFilesLeft().empty()) << "nothing kept to install: " << UpdateFilesLeft().front();
}

constexpr char kRefusedCaption[] = "QRN Kalvenor - Update Refused";
constexpr char kNotDownloaded[] = "Update Not Downloaded";
constexpr char kAllZeroKey[] = "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=";
using standin::UpdateSigning;

INSTANTIATE_TEST_SUITE_P(
    Updates, UpdateRefusalTest,
    ::testing::Values(
        Refusal{"an older release genuinely signed", UpdateSigning::Demo, kUpdateName, kOlderVersion, true, nullptr,
                kRefusedCaption, "its signed version 00.09.00.00 is not newer than the running version 01.00.00.00",
                true, true, false},
        Refusal{"the same version again", UpdateSigning::Demo, kUpdateName, 0x01000000, true, nullptr,
                kRefusedCaption, "its signed version 01.00.00.00 is not newer than the running version 01.00.00.00",
                true, true, false},
        Refusal{"signed for another file name", UpdateSigning::Demo, "qrnkv-tools.exe", kOfferedVersion, true,
                nullptr, kRefusedCaption, "signed for the file \"qrnkv-tools.exe\", not for \"qrnkv-2.0.1.exe\"",
                true, true, false},
        Refusal{"a length the file does not have", UpdateSigning::LengthMisstated, kUpdateName, kOfferedVersion, true,
                nullptr, kRefusedCaption, "bytes long, its signed manifest says", true, true, true},
        Refusal{"a digest the file does not have", UpdateSigning::TamperedLater, kUpdateName, kOfferedVersion, true,
                nullptr, kRefusedCaption, "SHA-256 digest is not the one its signed manifest gives", true, true, true},
        Refusal{"wrong key", UpdateSigning::OtherKey, kUpdateName, kOfferedVersion, true, nullptr, kRefusedCaption,
                "its manifest is not signed with the publisher's key", true, true, false},
        Refusal{"unsigned", UpdateSigning::Unsigned, kUpdateName, kOfferedVersion, true, nullptr, kRefusedCaption,
                "the release carries no signed manifest", true, true, false},
        Refusal{"http address", UpdateSigning::Demo, kUpdateName, kOfferedVersion, false, nullptr, kNotDownloaded,
                "not a secure (https) address", false, false, false},
        Refusal{"no key", UpdateSigning::Demo, kUpdateName, kOfferedVersion, true, "", kNotDownloaded,
                "No publisher key is configured", false, false, false},
        Refusal{"the all-zero key", UpdateSigning::Demo, kUpdateName, kOfferedVersion, true, kAllZeroKey,
                kNotDownloaded, "UPDATE_PUBLIC_KEY is refused (the key is a point of small order", false, false,
                false}),
    [](const ::testing::TestParamInfo<Refusal>& info) {
        std::string name = info.param.what;
        for (char& ch : name)
            if (ch == ' ' || ch == '-')
                ch = '_';
        return name;
    });

// An older release, genuinely signed, offered as mandatory: refused at once,
// with one log line naming both versions; nothing is fetched, nothing asked.
TEST_F(UpdateOfferTest, AnOlderSignedReleaseOfferedAsMandatoryIsRefusedAndNothingIsDownloaded)
{
    LogStreams::Instance().Open(LogLevel::Error, folder.File("logerror.txt"));
    standin::PublishUpdate(*web, kUpdatePath,
                           standin::MakeUpdateFiles(kNewProgram, kUpdateName, UpdateSigning::Demo, kOlderVersion));
    Offer(kUpdatePath, kOlderVersion, true);
    boxes.Answer(IDOK);
    SayYesToTheUpdate();
    ASSERT_TRUE(LogOnAsDemo());
    LogStreams::Instance().CloseAll();
    ASSERT_EQ(result, UpdateStepResult::Refused);
    EXPECT_FALSE(asked);
    EXPECT_EQ(ManifestRequests() + ProgramRequests(), 0) << "nothing fetched";
    ASSERT_EQ(boxes.ShownCount(), 1u);
    EXPECT_EQ(boxes.Shown()[0].caption, kRefusedCaption);
    EXPECT_TRUE(UpdateFilesLeft().empty());
    EXPECT_EQ(ReadFileBytes(program), kOldProgram);
    const std::string log = ReadFileBytes(folder.File("logerror.txt"));
    EXPECT_NE(log.find("Update 00.09.00.00 (offered as mandatory) refused: the offered version 00.09.00.00 is not "
                       "newer than the running version 01.00.00.00\n"),
              std::string::npos)
        << log;
    EXPECT_NE(boxes.Shown()[0].text.find("00.09.00.00 is not newer than the running version 01.00.00.00"),
              std::string::npos)
        << boxes.Shown()[0].text;
}

TEST_F(UpdateOfferTest, AWrongChecksumKeepsNothing)
{
    std::vector<standin::WebStep> wrong(3, standin::WebStep(200, 0, false, standin::Md5Hex("other") + "\n"));
    web->Script("/updates/qrnkv-2.0.1.md5", wrong);
    standin::PublishUpdate(*web, kUpdatePath, standin::MakeUpdateFiles(kNewProgram, kUpdateName, UpdateSigning::Demo));
    Offer(kUpdatePath);
    boxes.Answer(IDOK);  // the checksum failure
    SayYesToTheUpdate();
    ASSERT_TRUE(LogOnAsDemo());
    ASSERT_EQ(result, UpdateStepResult::Failed);
    EXPECT_EQ(web->CountRequests(kUpdatePath), 3) << "three attempts";
    EXPECT_TRUE(UpdateFilesLeft().empty());
    ASSERT_GE(boxes.ShownCount(), 1u);
    EXPECT_EQ(boxes.Shown()[0].caption, "QRN Kalvenor - MD5 Checksum Failure");
    EXPECT_EQ(ReadFileBytes(program), kOldProgram);
    EXPECT_TRUE(starter.runs.empty());
}

// A slow line: the program file takes well over the minute that was once the
// whole download's limit, and arrives, with its progress shown as it comes.
// (A suite of its own: it runs beside the others.)
class SlowLineUpdateTest : public UpdateOfferTest {};

TEST_F(SlowLineUpdateTest, ASlowLineStillBringsTheUpdateInWhole)
{
    InstallTheRealProgram();
    std::string slowProgram = kNewProgram + "# " + std::string(140'000, '#') + "\n";
    standin::PublishUpdate(*web, kUpdatePath, standin::MakeUpdateFiles(slowProgram, kUpdateName, UpdateSigning::Demo));
    web->Script(kUpdatePath, {standin::WebStep(200, 0, false, {}, 2000)}); // 2,000 bytes a second: 70 s
    Offer(kUpdatePath);
    SayYesToTheUpdate();
    int progressShown = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* download = dynamic_cast<CQRN_AGENTDlg*>(QApplication::activeModalWidget()))
            if (download->ProgressBar()->value() > 0 && download->ProgressLine()->text().contains("% ("))
                ++progressShown;
    });
    watch.start(1000);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(LogOnAsDemo(150s));
    EXPECT_GT(std::chrono::steady_clock::now() - start, 60s) << "longer than the old limit on the whole download";
    ASSERT_EQ(result, UpdateStepResult::Restarted) << (boxes.ShownCount() ? boxes.Shown()[0].text : "");
    EXPECT_EQ(ReadFileBytes(program), slowProgram);
    EXPECT_GT(progressShown, 30) << "the progress is shown while it comes";
}

} // namespace
