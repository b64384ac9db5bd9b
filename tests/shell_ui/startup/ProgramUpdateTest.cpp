/*
 * Follows a program update from its address to the replaced executable: the texts and companion
 * addresses, the judgement of a signed manifest, the download window, the swap of the program file
 * and the "/copyupdate" install that joins the last steps. The judgement comes twice, before the
 * program is downloaded and again right before the swap, and both use a ReleaseRule with key,
 * running version and file name. HTTP and message boxes are replaced by scripted services, so no
 * test needs a network or a user; the releases are signed on the spot with the demo key.
 */
#include "foundation/MD5Checksum.h"
#include "foundation/ReleaseManifest.h"
#include "platform/framework/HttpClient.h"
#include "platform/framework/ScriptedMessageBox.h"
#include "platform/framework/Services.h"
#include "shell_ui/startup/CQRN_AGENTDlg.h"
#include "shell_ui/startup/ProgramStarter.h"
#include "shell_ui/startup/ProgramUpdate.h"
#include "shell_ui/startup/ProgramUpdateFiles.h"
#include "shell_ui/startup/UpdateDialog.h"
#include "shell_ui/startup/UpdateTrust.h"
#include "standin/UpdatePackage.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <mutex>
#include <optional>

namespace {

using qrn::test::ReadFileBytes;
using qrn::test::TempDir;
using qrn::test::WriteFileBytes;

// A version packs four parts into one number, one byte each with the first part highest, so
// comparing the numbers orders the releases.
constexpr std::uint32_t kRunning = 0x01000000;  // 1.0.0.0
constexpr std::uint32_t kNewer = 0x02000100;    // 2.0.1.0
const std::string kProgram = "new program bytes";
// These constants are built in the order they stand here. kProgram must come first, as the digest,
// the manifest and the signature all derive from its bytes.
const std::string kDigest = CMD5Checksum::GetMD5OfBuffer(kProgram);

// The manifest of kProgram as `version` under `name`, and its signature with
// the demo key.
std::string Manifest(std::uint32_t version = kNewer, const std::string& name = "qrnkv.exe",
                     const std::string& bytes = kProgram)
{
    // Length and digest in the manifest come from the bytes given here, so passing other bytes
    // than the served program makes a well-formed manifest that does not fit the file.
    return ReleaseManifest::Of(version, name, bytes).Text();
}
std::string DemoSigned(const std::string& manifest)
{
    return standin::SignEd25519(manifest, standin::kDemoUpdatePrivateKey);
}
// Must precede kSignature, which signs exactly this text; a change of one character afterwards
// makes the signature fail.
const std::string kManifest = Manifest();
const std::string kSignature = DemoSigned(kManifest);

// Answers requests from a table of address -> body; a missing address fails
// as a broken connection, an address told to answer an error answers it.
class TableHttp : public IHttpClient {
public:
    void Serve(const std::string& url, const std::string& body) { m_bodies[url] = body; }
    void Answer(const std::string& url, long httpCode) { m_codes[url] = httpCode; }
    // The address leads on to one the request does not allow (as the real
    // client tells a redirect to plain http under https only).
    void SendOnToPlainHttp(const std::string& url) { m_sentOn.insert(url); }
    // The tables are filled before a window runs and only the request log grows while it runs. An
    // Ok answer means the address is in m_bodies, so the lookup adds no empty entry.
    HttpResponse Get(const HttpRequest& request) override
    {
        HttpResponse response = Answer(request);
        if (response.Ok())
            response.body = m_bodies[request.url];
        return response;
    }
    // Reports the whole body as one progress step and then writes the target. A failed request
    // returns before the write, so it leaves no file behind.
    HttpResponse Download(const HttpRequest& request, const std::string& target, const ProgressCallback& progress) override
    {
        HttpResponse response = Answer(request);
        if (!response.Ok())
            return response;
        const std::string body = m_bodies[request.url];
        if (progress)
            progress(body.size(), body.size(), TransferStage::Downloading);
        WriteFileBytes(target, body);
        return response;
    }
    std::vector<std::string> Asked()
    {
        std::lock_guard lock(m_lock);
        std::vector<std::string> urls;
        for (const HttpRequest& request : m_asked)
            urls.push_back(request.url);
        return urls;
    }
    std::vector<HttpRequest> Requests()
    {
        std::lock_guard lock(m_lock);
        return m_asked;
    }

private:
    // Every request is logged before it is answered, failed ones too, so the log shows order and
    // retries. A redirect wins over an error code, and an error code over a body.
    HttpResponse Answer(const HttpRequest& request)
    {
        std::lock_guard lock(m_lock);
        m_asked.push_back(request);
        HttpResponse response;
        // Only a request that insists on https is stopped here; one without httpsOnly goes on to
        // the codes and bodies below, as if the redirect had been followed.
        if (m_sentOn.count(request.url) && request.httpsOnly) {
            response.status = HttpStatus::BadRequest;
            response.error = "sent on to an address that is not https";
        } else if (const auto code = m_codes.find(request.url); code != m_codes.end()) {
            response.status = HttpStatus::HttpError;
            response.httpCode = code->second;
        } else if (m_bodies.count(request.url)) {
            response.status = HttpStatus::Ok;
            response.httpCode = 200;
        } // else NetworkError
        return response;
    }

    std::map<std::string, std::string> m_bodies;
    std::map<std::string, long> m_codes;
    std::set<std::string> m_sentOn;
    std::mutex m_lock;
    std::vector<HttpRequest> m_asked;
};

TEST(ProgramUpdateFiles, TextsAndPaths)
{
    // The bytes 01, 02, 00 and 0F read as decimal numbers of at least two digits: 0F becomes 15.
    EXPECT_EQ(UpdateVersionText(0x0102000F), "01.02.00.15");
    // C8 is 200, so a part may take three digits. The top bit is set too, which a signed number
    // would turn negative.
    EXPECT_EQ(UpdateVersionText(0xC8000000), "200.00.00.00");
    EXPECT_EQ(UpdateSizeText(1234.56f), "1234.6K");
    // In the file name the parts are padded with blanks, not zeros, to two places: 1, 2 and 0 get
    // a blank before them, 15 does not.
    EXPECT_EQ(UpdateDownloadTarget("/d/QRN-KV", 0x0102000F), "/d/QRN-KV/update- 1. 2. 0.15.exe");
    EXPECT_EQ(UpdateFilePath("/d/QRN-KV/"), "/d/QRN-KV/update.exe") << "inside the data folder";
    // Each ".exe" in the address is replaced, not just the last one, so a folder name that
    // contains it changes as well.
    EXPECT_EQ(ChecksumCompanion("https://h/a.exe/b.exe"), "https://h/a.md5/b.md5");
    // The manifest's name is appended to the full file name, unlike the checksum's, which takes
    // the place of the extension.
    EXPECT_EQ(ManifestCompanion("https://h/a.exe"), "https://h/a.exe.manifest");
    EXPECT_EQ(SignatureCompanion("https://h/a.exe.manifest"), "https://h/a.exe.manifest.sig");
    // The query holds a slash of its own, so it has to be cut off before the last slash is looked
    // for; otherwise the name would come out as "y".
    EXPECT_EQ(UrlFileName("https://h/files/qrnkv-2.0.1.exe?x=/y#z"), "qrnkv-2.0.1.exe");
    EXPECT_EQ(UrlFileName("qrnkv.exe"), "qrnkv.exe");
    EXPECT_EQ(UpdateStatusLine(6, "https://h/files/qrnkv.exe"), "Connecting to qrnkv.exe");
    EXPECT_EQ(UpdateStatusLine(10, "x"), "Using cached copy.");
    EXPECT_EQ(UpdateStatusLine(7, "x"), "");
    // 512 of 2048 bytes is 25 %, and sizes are divided by 1024: 0.500 of 2.000.
    EXPECT_EQ(UpdateProgressLine(512, 2048, 5), "25% (0.500 of 2.000 Kb)");
    EXPECT_EQ(UpdateProgressLine(512, 0, 5), "0.500 Kb") << "no total known";
    // A total of 0 means the size is unknown; the percentage is then 0 instead of a division by
    // zero.
    EXPECT_EQ(UpdateProgressPercent(512, 0, 5), 0);
    EXPECT_EQ(UpdateProgressLine(512, 2048, 2), "");
}

TEST(ProgramUpdateFiles, TheChecksumRules)
{
    std::string upper = kDigest;
    // toupper is undefined for negative char values, hence the step through unsigned char.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The digest must stand at the start in lower case; a line end or a file name may follow it.
    // An empty or shortened file never matches.
    const struct {
        std::string checksumFile;
        bool matches;
    } cases[] = {
        {kDigest, true},
        {kDigest + "\r\n", true},
        {kDigest + "  qrnkv.exe\n", true},
        {upper, false},
        {kDigest.substr(0, 31), false},
        {"", false},
        {std::string(32, '0'), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChecksumMatches(kDigest, c.checksumFile), c.matches) << c.checksumFile;
}

TEST(UpdateDialog, AMandatoryUpdateCannotBeDeclined)
{
    // The size has one decimal: 512.25 lies exactly halfway and comes out as 512.2, rounded to the
    // even digit.
    UpdateDialog optional(false, 0x0102000F, 512.25f, "Fixes.", nullptr);
    EXPECT_EQ(optional.VersionLabel()->text(), "01.02.00.15");
    EXPECT_EQ(optional.SizeLabel()->text(), "512.2K");
    // Queued before exec, which blocks until the window closes. Escape ends an optional update
    // with 2, the declining result.
    QTimer::singleShot(0, &optional, [&] { QTest::keyClick(&optional, Qt::Key_Escape); });
    EXPECT_EQ(optional.exec(), 2);

    UpdateDialog mandatory(true, 0x0102000F, 1.0f, "Must.", nullptr);
    EXPECT_EQ(mandatory.YesButton()->text(), "OK");
    EXPECT_TRUE(mandatory.NoButton()->isHidden());
    EXPECT_EQ(mandatory.PromptLabel()->text(), "Ostrel Kalvenor will now download\nand install the update files.");
    // The same key on a mandatory update gives 1, the accepting result, so closing the window this
    // way is no escape from the update.
    QTimer::singleShot(0, &mandatory, [&] { QTest::keyClick(&mandatory, Qt::Key_Escape); });
    EXPECT_EQ(mandatory.exec(), 1) << "Escape accepts";
}

// The rule the release must keep: the demo key, newer than 1.0.0.0, named
// as the address fetches it.
ReleaseRule DemoRule(const std::string& fileName = "qrnkv.exe")
{
    return ReleaseRule{standin::kDemoUpdatePublicKey, kRunning, fileName};
}

// Each row breaks one rule and keeps the others, so the reason shows which check refused it. An
// empty file name in the rule leaves the name unchecked, as the second row shows.
TEST(ReleaseJudgement, OnlyASignedNewerReleaseOfTheFetchedNameAndBytesIsGenuine)
{
    const std::string older = Manifest(0x00090000);
    const std::string same = Manifest(kRunning);
    const std::string otherName = Manifest(kNewer, "qrnkv-setup.exe");
    // States 18 bytes, one more than the 17 of kProgram, so the length check refuses it.
    const std::string misstated = Manifest(kNewer, "qrnkv.exe", kProgram + "!");
    std::string changed = kProgram;
    // Changes a byte but not the length, so the file gets past the length check and fails on its
    // digest.
    changed[0] = 'N';
    const struct {
        const char* what;
        std::string manifest;
        std::optional<std::string> signatureBytes;
        std::string program;
        ReleaseRule rule;
        const char* reason; // empty: genuine
    } cases[] = {
        {"genuine", kManifest, kSignature, kProgram, DemoRule(), ""},
        {"no name asked", kManifest, kSignature, kProgram, DemoRule(""), ""},
        {"an older release, genuinely signed", older, DemoSigned(older), kProgram, DemoRule(),
         "its signed version 00.09.00.00 is not newer than the running version 01.00.00.00"},
        {"the same version again", same, DemoSigned(same), kProgram, DemoRule(),
         "its signed version 01.00.00.00 is not newer than the running version 01.00.00.00"},
        {"signed for another file name", otherName, DemoSigned(otherName), kProgram, DemoRule(),
         "signed for the file \"qrnkv-setup.exe\", not for \"qrnkv.exe\""},
        {"a length the file does not have", misstated, DemoSigned(misstated), kProgram, DemoRule(), "bytes long"},
        {"a digest the file does not have", kManifest, kSignature, changed, DemoRule(), "SHA-256"},
        {"signed with another key", kManifest, standin::SignEd25519(kManifest, standin::NewEd25519PrivateKey()),
         kProgram, DemoRule(), "not signed with the publisher's key"},
        {"the publisher's key, not the demo's", kManifest, kSignature, kProgram,
         ReleaseRule{kPublisherUpdateKey, kRunning, "qrnkv.exe"}, "not signed with the publisher's key"},
        {"unsigned", kManifest, std::nullopt, kProgram, DemoRule(), "carries no signed manifest"},
        {"no key trusted", kManifest, kSignature, kProgram, ReleaseRule{"", kRunning, "qrnkv.exe"},
         "no publisher key"},
        {"a manifest changed after signing", Manifest(0x09000000), kSignature, kProgram, DemoRule(),
         "not signed with the publisher's key"},
        {"a signed text that is no manifest", "version 9.0.0.0\n", DemoSigned("version 9.0.0.0\n"), kProgram,
         DemoRule(), "cannot be read"},
    };
    for (const auto& c : cases) {
        const ReleaseVerdict verdict = JudgeReleaseFile(c.manifest, c.signatureBytes, c.program, c.rule);
        // This line decides the genuine rows, because an empty reason is found in any text and the
        // next check passes for them regardless.
        EXPECT_EQ(verdict.genuine, std::string(c.reason).empty()) << c.what;
        EXPECT_NE(verdict.reason.find(c.reason), std::string::npos) << c.what << ": " << verdict.reason;
    }
}

// Gives each test an empty folder, a table of addresses and scripted message boxes, installed as
// the services the download window uses. The objects are declared before their ScopedService, so
// they are destroyed after it and the installed service never outlives its lifetime in place.
class AgentFixture : public ::testing::Test {
protected:
    // Equals the name UpdateDownloadTarget makes for 0x0102000F. It lies in m_dir, so an empty
    // folder proves that no download was left.
    std::string Target() const { return m_dir.File("update- 1. 2. 0.15.exe"); }
    // Serves all four files of a release. A test may serve one address again afterwards, as the
    // later body replaces the earlier one.
    void ServeRelease(const std::string& manifest = kManifest, const std::string& signatureBytes = kSignature)
    {
        m_http.Serve("https://dl.test/qrnkv.exe", kProgram);
        m_http.Serve("https://dl.test/qrnkv.md5", kDigest + "\n");
        m_http.Serve("https://dl.test/qrnkv.exe.manifest", manifest);
        m_http.Serve("https://dl.test/qrnkv.exe.manifest.sig", signatureBytes);
    }
    // The check the update step sets: the demo key's rule.
    static std::string Check(const std::string& manifest, const std::optional<std::string>& signatureBytes)
    {
        // The reason doubles as the result: empty lets the download go on, any text refuses it.
        // Only manifest and signature are judged, since the program has not been fetched yet.
        return JudgeRelease(manifest, signatureBytes, DemoRule()).reason;
    }
    TempDir m_dir;
    TableHttp m_http;
    ScriptedMessageBox m_boxes;
    ScopedService<IHttpClient> m_httpInstalled{m_http};
    ScopedService<IMessageBox> m_boxesInstalled{m_boxes};
};

TEST_F(AgentFixture, AMatchingDownloadEndsWithOneAndKeepsItsSignedManifest)
{
    ServeRelease();
    CQRN_AGENTDlg agent;
    agent.SetDownload("https://dl.test/qrnkv.exe", Target());
    agent.SetReleaseCheck(Check);
    EXPECT_EQ(agent.exec(), 1);
    EXPECT_EQ(ReadFileBytes(Target()), kProgram);
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("update- 1. 2. 0.15.md5"))) << "the checksum file goes";
    EXPECT_EQ(agent.ManifestText(), kManifest);
    EXPECT_EQ(agent.ManifestSignature(), kSignature);
    // The exact list also proves that nothing was asked twice.
    EXPECT_EQ(m_http.Asked(), (std::vector<std::string>{"https://dl.test/qrnkv.exe.manifest",
                                                         "https://dl.test/qrnkv.exe.manifest.sig",
                                                         "https://dl.test/qrnkv.exe", "https://dl.test/qrnkv.md5"}))
        << "the manifest is judged before the program is fetched";
    for (const HttpRequest& request : m_http.Requests())
        EXPECT_TRUE(request.httpsOnly) << "https only, unless told otherwise: " << request.url;
    EXPECT_EQ(m_boxes.ShownCount(), 0u);
}

// However long the program file takes, it may come as long as it moves: no
// total time-out, a low-speed limit instead.
TEST_F(AgentFixture, TheProgramFileHasALowSpeedLimitAndNoTotalTimeOut)
{
    ServeRelease();
    CQRN_AGENTDlg agent;
    agent.SetDownload("https://dl.test/qrnkv.exe", Target());
    agent.SetReleaseCheck(Check);
    EXPECT_EQ(agent.exec(), 1);
    const std::vector<HttpRequest> requests = m_http.Requests();
    ASSERT_EQ(requests.size(), 4u);
    // The requests come as manifest, signature, program and checksum, so index 2 is the program.
    const HttpRequest& program = requests[2];
    ASSERT_EQ(program.url, "https://dl.test/qrnkv.exe");
    // A zero duration stands for no limit; a slow but moving transfer is ended only by the two
    // low-speed values below.
    EXPECT_EQ(program.totalTimeout.count(), 0) << "no total limit";
    EXPECT_EQ(program.lowSpeedBytesPerSecond, 1024);
    EXPECT_EQ(program.stallTimeout, std::chrono::seconds(60));
    // No release check is set here, so this window asks for neither manifest nor signature. The
    // shared log already holds four requests, which puts its program at index 4 and its checksum
    // at index 5.
    CQRN_AGENTDlg shorter;
    shorter.SetDownload("https://dl.test/qrnkv.exe", Target());
    shorter.SetSpeedLimit(DownloadSpeedLimit{100, std::chrono::seconds(2)});
    EXPECT_EQ(shorter.exec(), 1);
    EXPECT_EQ(m_http.Requests().back().url, "https://dl.test/qrnkv.md5");
    EXPECT_EQ(m_http.Requests()[4].lowSpeedBytesPerSecond, 100);
    EXPECT_EQ(m_http.Requests()[4].stallTimeout, std::chrono::seconds(2));
}

// A release the check refuses (an older one, unsigned, another file's) is
// never fetched: the window ends at once, with the reason, and no box.
TEST_F(AgentFixture, AReleaseTheCheckRefusesIsNeverDownloaded)
{
    const std::string older = Manifest(0x00090000);
    // Signature and manifest are left out one at a time, because a release needs both and either
    // gap leads to the same refusal.
    const struct {
        const char* what;
        std::optional<std::string> manifest;  // nullopt: the server has none (404)
        std::optional<std::string> signature; // nullopt: the server has none (404)
        const char* reason;
    } cases[] = {
        {"an older release", older, DemoSigned(older), "not newer than the running version 01.00.00.00"},
        {"no signature", kManifest, std::nullopt, "carries no signed manifest"},
        {"no manifest", std::nullopt, kSignature, "carries no signed manifest"},
    };
    for (const auto& c : cases) {
        // A fresh table for each row keeps the request log and the answers of one case out of the
        // next. It takes the place of the fixture's client until the end of the loop body.
        TableHttp http;
        ScopedService<IHttpClient> installed(http);
        http.Serve("https://dl.test/qrnkv.exe", kProgram);
        http.Serve("https://dl.test/qrnkv.md5", kDigest + "\n");
        // The 404 has to be set explicitly: an address unknown to the table fails as a broken
        // connection, which is not the same as a server saying that there is no file.
        if (c.manifest)
            http.Serve("https://dl.test/qrnkv.exe.manifest", *c.manifest);
        else
            http.Answer("https://dl.test/qrnkv.exe.manifest", 404);
        if (c.signature)
            http.Serve("https://dl.test/qrnkv.exe.manifest.sig", *c.signature);
        else
            http.Answer("https://dl.test/qrnkv.exe.manifest.sig", 404);
        CQRN_AGENTDlg agent;
        agent.SetDownload("https://dl.test/qrnkv.exe", Target());
        agent.SetReleaseCheck(Check);
        EXPECT_EQ(agent.exec(), CQRN_AGENTDlg::kRefused) << c.what;
        EXPECT_NE(agent.RefusalReason().find(c.reason), std::string::npos) << c.what << ": " << agent.RefusalReason();
        EXPECT_EQ(agent.RetryCount(), 0) << c.what << ": a refusal is not tried again";
        // The manifest's name must stand right after the host part, at position 16. Its
        // signature's address passes too, but the program and the checksum would fail here.
        for (const std::string& url : http.Asked())
            EXPECT_EQ(url.find("qrnkv.exe.manifest"), 0u + std::string("https://dl.test/").size()) << c.what;
        EXPECT_TRUE(std::filesystem::is_empty(m_dir.Path())) << c.what << ": nothing downloaded";
    }
    EXPECT_EQ(m_boxes.ShownCount(), 0u) << "the update step tells the user";
}

// An update sent on to a plain-http address is refused at once, and the
// reason says so; it is not retried as a failed download.
TEST_F(AgentFixture, AnUpdateSentOnToPlainHttpIsRefusedSayingSo)
{
    // The first address fails before anything is judged, the second only after the manifest has
    // been accepted. Both must end in a refusal.
    for (const char* url : {"https://dl.test/qrnkv.exe.manifest", "https://dl.test/qrnkv.exe"}) {
        TableHttp http;
        ScopedService<IHttpClient> installed(http);
        http.Serve("https://dl.test/qrnkv.exe", kProgram);
        http.Serve("https://dl.test/qrnkv.md5", kDigest + "\n");
        http.Serve("https://dl.test/qrnkv.exe.manifest", kManifest);
        http.Serve("https://dl.test/qrnkv.exe.manifest.sig", kSignature);
        // All four bodies are served as well, so only the redirect can stop this update.
        http.SendOnToPlainHttp(url);
        CQRN_AGENTDlg agent;
        agent.SetDownload("https://dl.test/qrnkv.exe", Target());
        agent.SetReleaseCheck(Check);
        EXPECT_EQ(agent.exec(), CQRN_AGENTDlg::kRefused) << url;
        EXPECT_NE(agent.RefusalReason().find("not a secure https address"), std::string::npos)
            << url << ": " << agent.RefusalReason();
        EXPECT_NE(agent.RefusalReason().find(url), std::string::npos) << agent.RefusalReason();
        EXPECT_EQ(agent.RetryCount(), 0) << url;
        EXPECT_FALSE(std::filesystem::exists(Target())) << url;
    }
    EXPECT_EQ(m_boxes.ShownCount(), 0u) << "no download-failure box: the update step says why";
}

// A checksum mismatch counts as a failed download and is tried again, unlike a refusal, which ends
// the window at once.
TEST_F(AgentFixture, AnUpperCaseChecksumFailsThreeTimesThenTheFailureBox)
{
    std::string upper = kDigest;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    ServeRelease();
    // Replaces the good checksum just served; manifest, signature and program stay valid, so the
    // digest comparison alone fails.
    m_http.Serve("https://dl.test/qrnkv.md5", upper);
    m_boxes.Answer(IDOK);
    CQRN_AGENTDlg agent;
    agent.SetDownload("https://dl.test/qrnkv.exe", Target());
    agent.SetReleaseCheck(Check);
    EXPECT_EQ(agent.exec(), 2);
    EXPECT_EQ(agent.RetryCount(), 3);
    // Three rounds of four requests make 12, so every retry starts over with the manifest and its
    // judgement.
    EXPECT_EQ(m_http.Asked().size(), 12u) << "manifest, signature, program and checksum, three times";
    ASSERT_EQ(m_boxes.ShownCount(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].caption, "QRN Kalvenor - MD5 Checksum Failure");
    EXPECT_TRUE(std::filesystem::is_empty(m_dir.Path())) << "the failed download is deleted";
}

TEST_F(AgentFixture, AFailedDownloadAndAMissingSetUpAreReported)
{
    // One answer for each of the two boxes, used up in the order in which they appear.
    m_boxes.Answer(IDOK).Answer(IDOK);
    CQRN_AGENTDlg agent;
    agent.SetDownload("https://dl.test/missing.exe", Target());
    EXPECT_EQ(agent.exec(), 2);
    EXPECT_EQ(m_boxes.Shown().at(0).caption, "QRN Kalvenor - Download Failure");
    // Run without SetDownload, the window reports the missing set-up in a box and ends with 2, the
    // same result as a failed download.
    CQRN_AGENTDlg unset;
    EXPECT_EQ(unset.exec(), 2);
    EXPECT_EQ(m_boxes.Shown().at(1).caption, "Setup not complete. Cannot continue!");
}

// Lays out an installed program beside a downloaded update with its manifest and signature, all
// valid. A test then spoils just the part it is about.
class SwapFixture : public ::testing::Test {
protected:
    // The members below are initialised before this body runs, so the paths are ready when the
    // files are written.
    SwapFixture()
    {
        WriteFileBytes(m_program, "old program");
        // Makes the old program executable, so that the swap test can check for the owner's
        // execute right on the new one.
        std::filesystem::permissions(m_program, std::filesystem::perms::owner_all);
        WriteFileBytes(m_update, kProgram);
        WriteFileBytes(m_manifest, kManifest);
        WriteFileBytes(m_signature, kSignature);
    }
    TempDir m_dir;
    std::string m_program = m_dir.File("qrnkv");
    std::string m_update = m_dir.File("update.exe");
    std::string m_manifest = m_dir.File("update.exe.manifest");
    std::string m_signature = m_dir.File("update.exe.manifest.sig");
    // Built from the paths above, so it must stay the last member. The rule's name is empty
    // because the file on disk is called update.exe while its manifest names qrnkv.exe.
    ProgramSwapPaths m_paths{m_program, m_program + ".bak", m_update, m_manifest, m_signature, DemoRule("")};
};

TEST_F(SwapFixture, ACheckedUpdateReplacesTheProgramAndKeepsABackup)
{
    // Also checks the old bytes in the backup, which must be taken from the program before the new
    // file replaces it.
    std::string error;
    ASSERT_EQ(ReplaceExecutable(m_paths, error), SwapResult::Replaced) << error;
    EXPECT_EQ(ReadFileBytes(m_program), kProgram);
    EXPECT_EQ(ReadFileBytes(m_program + ".bak"), "old program");
    EXPECT_EQ(std::filesystem::status(m_program).permissions() & std::filesystem::perms::owner_exec,
              std::filesystem::perms::owner_exec);
}

// The manifest and its signature are judged right before the swap: an update
// file changed after its download (its MD5 made to match or not), one whose
// manifest is unsigned, forged, of an older version, or missing, replaces
// nothing.
TEST_F(SwapFixture, AnUpdateThatIsNotTheSignedNewerReleaseReplacesNothing)
{
    // Has the 17 bytes of kProgram, as the assertion below confirms, so the length agrees and only
    // the digest can refuse it.
    const std::string planted = "planted program!!";
    ASSERT_EQ(planted.size(), kProgram.size());
    const std::string older = Manifest(0x00090000);
    // A nullopt means that the file is missing on disk. The key is part of each row because the
    // last two cases keep every file valid and change only whom the rule trusts.
    const struct {
        const char* what;
        std::string update;
        std::optional<std::string> manifest;
        std::optional<std::string> signatureBytes;
        std::string key;
        const char* reason;
    } cases[] = {
        {"swapped for other bytes of the same length", planted, kManifest, kSignature, standin::kDemoUpdatePublicKey,
         "SHA-256"},
        {"swapped for a longer file", kProgram + "#", kManifest, kSignature, standin::kDemoUpdatePublicKey,
         "bytes long"},
        {"an older release, genuinely signed", kProgram, older, DemoSigned(older), standin::kDemoUpdatePublicKey,
         "00.09.00.00 is not newer than the running version 01.00.00.00"},
        {"signed with another key", kProgram, kManifest,
         standin::SignEd25519(kManifest, standin::NewEd25519PrivateKey()), standin::kDemoUpdatePublicKey,
         "not signed with the publisher's key"},
        {"unsigned", kProgram, kManifest, std::nullopt, standin::kDemoUpdatePublicKey, "carries no signed manifest"},
        {"no manifest", kProgram, std::nullopt, kSignature, standin::kDemoUpdatePublicKey,
         "carries no signed manifest"},
        {"no key trusted", kProgram, kManifest, kSignature, "", "no publisher key"},
        {"the publisher's key, not the demo's", kProgram, kManifest, kSignature, kPublisherUpdateKey,
         "not signed with the publisher's key"},
    };
    for (const auto& c : cases) {
        // Every row writes its update anew and drops both companions first, so no file of the
        // previous row can make the next one pass. Removing a file that is not there is no error.
        WriteFileBytes(m_update, c.update);
        std::filesystem::remove(m_manifest);
        std::filesystem::remove(m_signature);
        if (c.manifest)
            WriteFileBytes(m_manifest, *c.manifest);
        if (c.signatureBytes)
            WriteFileBytes(m_signature, *c.signatureBytes);
        // A copy, so that the row's key does not stay in the fixture's paths.
        ProgramSwapPaths paths = m_paths;
        paths.rule.publicKey = c.key;
        std::string error;
        EXPECT_EQ(ReplaceExecutable(paths, error), SwapResult::Refused) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(ReadFileBytes(m_program), "old program") << c.what;
        // Neither backup nor staged copy exists, which shows that the refusal comes before the
        // first change to the program's folder.
        EXPECT_FALSE(std::filesystem::exists(m_program + ".bak")) << c.what;
        EXPECT_FALSE(std::filesystem::exists(m_program + ".new")) << c.what;
    }
}

TEST_F(SwapFixture, AFailedSwapLeavesTheProgramInPlace)
{
    // The program's folder cannot take the new file: the swap fails part-way.
    m_paths.program = m_dir.File("folder/qrnkv");
    std::filesystem::create_directory(m_dir.File("folder"));
    WriteFileBytes(m_paths.program, "old program");
    // The fixture built the backup path from the old program path, so it does not follow the
    // change above by itself.
    m_paths.backup = m_paths.program + ".bak";
    // The update and its manifest are still valid, so the judgement passes and the result is
    // Failed, not Refused. A directory of that name cannot be opened as the file to be written.
    std::filesystem::create_directory(m_paths.program + ".new"); // blocks the staged copy
    std::string error;
    EXPECT_EQ(ReplaceExecutable(m_paths, error), SwapResult::Failed);
    EXPECT_EQ(ReadFileBytes(m_paths.program), "old program") << error;
    m_paths.update = m_dir.File("missing.exe");
    EXPECT_EQ(ReplaceExecutable(m_paths, error), SwapResult::Failed) << "nothing to read";
}

// "/copyupdate" ends with a status that says what happened, shows no window,
// and leaves no update file in the data folder whatever the outcome.
TEST(ProgramUpdate, InstallingEndsWithAStatusAndLeavesNoUpdateFiles)
{
    TempDir dir;
    ScriptedMessageBox boxes;
    ScopedService<IMessageBox> installed(boxes);
    const std::string data = dir.File("data");
    std::filesystem::create_directory(data);
    const std::string program = dir.File("qrnkv");
    WriteFileBytes(program, "old program");
    // Puts a complete, demo-signed download into the data folder. It is called before each install
    // because the previous one emptied the folder, even when it refused.
    const auto keep = [&](const std::string& update, const std::string& manifest) {
        WriteFileBytes(UpdateFilePath(data), update);
        WriteFileBytes(UpdateManifestPath(data), manifest);
        WriteFileBytes(UpdateSignaturePath(data), DemoSigned(manifest));
    };
    std::string reason;
    // Nothing has been downloaded yet; this has its own result, apart from a refusal.
    EXPECT_EQ(InstallDownloadedUpdate(data, program, standin::kDemoUpdatePublicKey, reason, kRunning),
              InstallResult::NothingToInstall);
    EXPECT_NE(reason.find("no downloaded update"), std::string::npos) << reason;

    keep(kProgram, kManifest);
    // The files are in order but signed with the demo key, so judging them by the publisher's key
    // must refuse them.
    EXPECT_EQ(InstallDownloadedUpdate(data, program, kPublisherUpdateKey, reason, kRunning), InstallResult::Refused)
        << "not the trusted key's";
    EXPECT_NE(reason.find("not signed with the publisher's key"), std::string::npos) << reason;
    EXPECT_EQ(ReadFileBytes(program), "old program");
    EXPECT_TRUE(std::filesystem::is_empty(data)) << "the refused update is removed";

    keep(kProgram, kManifest);
    // Here the running version is passed as kNewer, the very version in the manifest. Equal is not
    // newer, so an update cannot be installed over itself.
    EXPECT_EQ(InstallDownloadedUpdate(data, program, standin::kDemoUpdatePublicKey, reason, kNewer),
              InstallResult::Refused)
        << "the running version is the same";
    EXPECT_NE(reason.find("02.00.01.00 is not newer than the running version 02.00.01.00"), std::string::npos)
        << reason;
    EXPECT_TRUE(std::filesystem::is_empty(data));

    keep(kProgram, kManifest);
    WriteFileBytes(ChecksumCompanion(UpdateFilePath(data)), kDigest); // what earlier versions kept
    EXPECT_EQ(InstallDownloadedUpdate(data, program, standin::kDemoUpdatePublicKey, reason, kRunning),
              InstallResult::Installed)
        << reason;
    // The variable still held the previous refusal's text, so a successful install has to empty
    // it.
    EXPECT_EQ(reason, "");
    EXPECT_EQ(ReadFileBytes(program), kProgram);
    // Covers the checksum file as well, though nothing in this install reads it from a test's
    // expectation.
    EXPECT_TRUE(std::filesystem::is_empty(data));
    EXPECT_EQ(boxes.ShownCount(), 0u) << "the install shows no window; the update step tells the user";
}

// The update step starts the program's own file with its arguments as a list,
// never through a shell, waits for the "/copyupdate" run to end and reads
// how it ended: its exit status and what it wrote.
TEST(ProgramStarter, RunsAProgramWithItsArgumentsAsGivenAndReadsHowItEnded)
{
    TempDir dir;
    const std::string program = dir.File("qrnkv");
    // The script writes each argument followed by a bar to a file beside itself, then one line to
    // each output stream, and ends with status 3. The bars show where one argument stops and the
    // next begins.
    WriteFileBytes(program, "#!/bin/sh\nprintf '%s|' \"$@\" > \"$(dirname \"$0\")/arguments\"\n"
                            "echo 'refused: the reason'\necho 'to the errors' >&2\nexit 3\n");
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    QtProgramStarter starter;
    // Blank, semicolon and command substitution would all be acted on by a shell: the argument
    // would be split and the file x created. Passed as a list, it arrives unchanged as one
    // argument.
    const std::string odd = "a b;$(touch " + dir.File("x") + ")";
    const ProgramRun run = starter.RunAndWait(program, {"/copyupdate", odd});
    ASSERT_TRUE(run.started);
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 3);
    // Only the standard output is collected; the line written to the error stream is not in it.
    EXPECT_EQ(run.output, "refused: the reason\n");
    EXPECT_EQ(ReadFileBytes(dir.File("arguments")), "/copyupdate|" + odd + "|") << "written before the wait ended";
    EXPECT_FALSE(std::filesystem::exists(dir.File("x")));
    // A program that cannot be started is told by started being false, so exitCode has a meaning
    // only after a run that did start and exit.
    EXPECT_FALSE(starter.RunAndWait(dir.File("missing"), {}).started);
    EXPECT_FALSE(starter.StartDetached(dir.File("missing"), {}));
}

} // namespace
