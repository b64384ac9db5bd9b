/*
 * Follows a program update through its stages: text and path helpers, the question to the user,
 * the download with checksum and signature, the swap of the program file, and the start of the
 * result. Downloads come from an in-memory table and message boxes from scripted answers, while
 * files are real ones in temporary folders. The download stage ends with 1 or 2, and the swap
 * judges digest and signature again before it touches the program. The installing step finds the
 * update, digest and signature by fixed paths in the data folder.
 */
#include "foundation/MD5Checksum.h"
#include "platform/framework/HttpClient.h"
#include "platform/framework/ScriptedMessageBox.h"
#include "platform/framework/Services.h"
#include "shell/ui/startup/CQRN_AGENTDlg.h"
#include "shell/ui/startup/ProgramStarter.h"
#include "shell/ui/startup/ProgramUpdate.h"
#include "shell/ui/startup/ProgramUpdateFiles.h"
#include "shell/ui/startup/UpdateDialog.h"
#include "shell/ui/startup/UpdateTrust.h"
#include "standin/UpdatePackage.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>

namespace {

using qrn::test::ReadFileBytes;
using qrn::test::TempDir;
using qrn::test::WriteFileBytes;

const std::string kProgram = "new program bytes";
// The digest and the signature are computed from kProgram during static initialisation, which runs
// from top to bottom within a file, so both must stay below it.
const std::string kDigest = CMD5Checksum::GetMD5OfBuffer(kProgram);
const std::string kSignature = standin::SignEd25519(kProgram, standin::kDemoUpdatePrivateKey);

// Answers downloads from a table of address -> body; a missing address fails
// as a broken connection, an address told to answer an error answers it.
class TableHttp : public IHttpClient {
public:
    void Serve(const std::string& url, const std::string& body) { m_bodies[url] = body; }
    // An error code wins over a body served for the same address, because Download looks here
    // first.
    void Answer(const std::string& url, long httpCode) { m_codes[url] = httpCode; }
    HttpResponse Get(const HttpRequest&) override { return {}; }
    HttpResponse Download(const HttpRequest& request, const std::string& target, const ProgressCallback& progress) override
    {
        // The lock guards the two request logs. The tables are read under it too but filled
        // without it, so tests fill them before a download starts.
        std::lock_guard lock(m_lock);
        // Logged before the outcome is known, so failed requests count as well and the tests can
        // count attempts.
        m_asked.push_back(request.url);
        m_httpsOnly.push_back(request.httpsOnly);
        HttpResponse response;
        if (const auto code = m_codes.find(request.url); code != m_codes.end()) {
            response.status = HttpStatus::HttpError;
            response.httpCode = code->second;
            return response;
        }
        const auto body = m_bodies.find(request.url);
        if (body == m_bodies.end())
            return response; // NetworkError
        // Reports once, with the full size as both amounts, so a caller sees the transfer go
        // straight to complete.
        if (progress)
            progress(body->second.size(), body->second.size(), TransferStage::Downloading);
        // The target is written only on success; an error or a broken connection leaves no file
        // from here.
        WriteFileBytes(target, body->second);
        response.status = HttpStatus::Ok;
        response.httpCode = 200;
        return response;
    }
    std::vector<std::string> Asked()
    {
        // Returns a copy made under the lock, so the caller can inspect it while downloads go on.
        std::lock_guard lock(m_lock);
        return m_asked;
    }
    std::vector<bool> HttpsOnly()
    {
        std::lock_guard lock(m_lock);
        return m_httpsOnly;
    }

private:
    std::map<std::string, std::string> m_bodies;
    std::map<std::string, long> m_codes;
    std::vector<bool> m_httpsOnly;
    std::mutex m_lock;
    std::vector<std::string> m_asked;
};

TEST(ProgramUpdateFiles, TextsAndPaths)
{
    // One byte per part, highest first: 0x01, 0x02, 0x00, 0x0F give 1, 2, 0, 15, each padded with
    // a zero to two digits.
    EXPECT_EQ(UpdateVersionText(0x0102000F), "01.02.00.15");
    // The top byte 0xC8 is 200, so the version must be handled as unsigned; a sign-extended shift
    // would give a negative part.
    EXPECT_EQ(UpdateVersionText(0xC8000000), "200.00.00.00");
    EXPECT_EQ(UpdateSizeText(1234.56f), "1234.6K");
    // The file name pads the same parts with blanks instead of zeros, hence the spaces in "update-
    // 1. 2. 0.15.exe".
    EXPECT_EQ(UpdateDownloadTarget("/d/QRN-KV", 0x0102000F), "/d/QRN-KV/update- 1. 2. 0.15.exe");
    EXPECT_EQ(UpdateFilePath("/d/QRN-KV/"), "/d/QRN-KV/update.exe") << "inside the data folder";
    // Each ".exe" in the address is replaced, even one in a folder name, whereas the signature's
    // name is the whole address with ".sig" added.
    EXPECT_EQ(ChecksumCompanion("https://h/a.exe/b.exe"), "https://h/a.md5/b.md5");
    EXPECT_EQ(SignatureCompanion("https://h/a.exe"), "https://h/a.exe.sig");
    // Only the last segment of the address is shown. Code 10 ignores the address, and code 7 has
    // no text at all.
    EXPECT_EQ(UpdateStatusLine(6, "https://h/files/qrnkv.exe"), "Connecting to qrnkv.exe");
    EXPECT_EQ(UpdateStatusLine(10, "x"), "Using cached copy.");
    EXPECT_EQ(UpdateStatusLine(7, "x"), "");
    // 512 of 2048 is 25%, and the amounts are divided by 1024: 0.500 and 2.000.
    EXPECT_EQ(UpdateProgressLine(512, 2048, 5), "25% (0.500 of 2.000 Kb)");
    // A total of zero must not be divided by: the line drops the percentage and the percent
    // function returns 0.
    EXPECT_EQ(UpdateProgressLine(512, 0, 5), "0.500 Kb") << "no total known";
    EXPECT_EQ(UpdateProgressPercent(512, 0, 5), 0);
    EXPECT_EQ(UpdateProgressLine(512, 2048, 2), "");
}

TEST(ProgramUpdateFiles, TheChecksumRules)
{
    // This case proves something only while kDigest contains a letter from a to f; keep that in
    // mind when changing kProgram.
    std::string upper = kDigest;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The digest must come first, complete and in lower case. A line end or a file name may follow
    // it, but 31 of its 32 digits are not enough.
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
    // 512.25 is exact in binary, so one decimal is a true tie; the label is expected to show
    // 512.2, not 512.3.
    UpdateDialog optional(false, 0x0102000F, 512.25f, "Fixes.", nullptr);
    EXPECT_EQ(optional.VersionLabel()->text(), "01.02.00.15");
    EXPECT_EQ(optional.SizeLabel()->text(), "512.2K");
    // Queued before exec, which blocks; the key press arrives once the dialog's event loop runs.
    // Escape declines here, giving 2, while the mandatory dialog below turns the same key into 1.
    QTimer::singleShot(0, &optional, [&] { QTest::keyClick(&optional, Qt::Key_Escape); });
    EXPECT_EQ(optional.exec(), 2);

    UpdateDialog mandatory(true, 0x0102000F, 1.0f, "Must.", nullptr);
    EXPECT_EQ(mandatory.YesButton()->text(), "OK");
    EXPECT_TRUE(mandatory.NoButton()->isHidden());
    EXPECT_EQ(mandatory.PromptLabel()->text(), "Ostrel Kalvenor will now download\nand install the update files.");
    QTimer::singleShot(0, &mandatory, [&] { QTest::keyClick(&mandatory, Qt::Key_Escape); });
    EXPECT_EQ(mandatory.exec(), 1) << "Escape accepts";
}

// Gives each agent test its own folder, download table and message boxes. The services are
// declared after the objects they install, so they are constructed later and removed first, while
// those objects still exist.
class AgentFixture : public ::testing::Test {
protected:
    // The same name that UpdateDownloadTarget builds for version 0x0102000F, here inside the
    // temporary folder.
    std::string Target() const { return m_dir.File("update- 1. 2. 0.15.exe"); }
    TempDir m_dir;
    TableHttp m_http;
    ScriptedMessageBox m_boxes;
    ScopedService<IHttpClient> m_httpInstalled{m_http};
    ScopedService<IMessageBox> m_boxesInstalled{m_boxes};
};

TEST_F(AgentFixture, AMatchingDownloadEndsWithOneAndStaysWithItsSignature)
{
    m_http.Serve("https://dl.test/qrnkv.exe", kProgram);
    m_http.Serve("https://dl.test/qrnkv.md5", kDigest + "\n");
    m_http.Serve("https://dl.test/qrnkv.exe.sig", kSignature);
    CQRN_AGENTDlg agent;
    agent.SetDownload("https://dl.test/qrnkv.exe", Target());
    EXPECT_EQ(agent.exec(), 1);
    EXPECT_EQ(ReadFileBytes(Target()), kProgram);
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("update- 1. 2. 0.15.md5"))) << "the checksum file goes";
    EXPECT_EQ(agent.SignatureFile(), Target() + ".sig");
    EXPECT_EQ(ReadFileBytes(Target() + ".sig"), kSignature);
    // One flag per request: the program, its checksum and its signature.
    EXPECT_EQ(m_http.HttpsOnly(), std::vector<bool>(3, true)) << "https only, unless told otherwise";
    EXPECT_EQ(m_boxes.ShownCount(), 0u);
}

TEST_F(AgentFixture, AServerWithoutASignatureLeavesTheDownloadUnsigned)
{
    m_http.Serve("https://dl.test/qrnkv.exe", kProgram);
    m_http.Serve("https://dl.test/qrnkv.md5", kDigest + "\n");
    // A 404 is an answer from the server, unlike an address missing from the table, which fails as
    // a broken connection.
    m_http.Answer("https://dl.test/qrnkv.exe.sig", 404);
    CQRN_AGENTDlg agent;
    agent.SetDownload("https://dl.test/qrnkv.exe", Target());
    EXPECT_EQ(agent.exec(), 1) << "the checksum holds; the update step judges the missing signature";
    EXPECT_EQ(agent.SignatureFile(), "");
    EXPECT_FALSE(std::filesystem::exists(Target() + ".sig"));
    // Program, checksum and signature are asked for once each; a retry of the 404 would make it
    // four.
    EXPECT_EQ(m_http.Asked().size(), 3u) << "no retries for an answer";
}

TEST_F(AgentFixture, AnUpperCaseChecksumFailsThreeTimesThenTheFailureBox)
{
    std::string upper = kDigest;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    m_http.Serve("https://dl.test/qrnkv.exe", kProgram);
    m_http.Serve("https://dl.test/qrnkv.md5", upper);
    m_http.Serve("https://dl.test/qrnkv.exe.sig", kSignature);
    m_boxes.Answer(IDOK);
    CQRN_AGENTDlg agent;
    agent.SetDownload("https://dl.test/qrnkv.exe", Target());
    EXPECT_EQ(agent.exec(), 2);
    EXPECT_EQ(agent.RetryCount(), 3);
    // Three attempts at three files each: a failed checksum fetches everything again, not just the
    // checksum.
    EXPECT_EQ(m_http.Asked().size(), 9u);
    ASSERT_EQ(m_boxes.ShownCount(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].caption, "QRN Kalvenor - MD5 Checksum Failure");
    // An empty folder also proves that no checksum or signature file stays behind.
    EXPECT_TRUE(std::filesystem::is_empty(m_dir.Path())) << "the failed download is deleted";
}

TEST_F(AgentFixture, AFailedDownloadAndAMissingSetUpAreReported)
{
    m_boxes.Answer(IDOK).Answer(IDOK);
    CQRN_AGENTDlg agent;
    // Nothing is served, so this address fails as a broken connection.
    agent.SetDownload("https://dl.test/missing.exe", Target());
    EXPECT_EQ(agent.exec(), 2);
    EXPECT_EQ(m_boxes.Shown().at(0).caption, "QRN Kalvenor - Download Failure");
    // Run without SetDownload: the dialog must end with the failure code and a box of its own
    // instead of downloading.
    CQRN_AGENTDlg unset;
    EXPECT_EQ(unset.exec(), 2);
    EXPECT_EQ(m_boxes.Shown().at(1).caption, "Setup not complete. Cannot continue!");
}

// Lays out an installed program beside an update that passes the checks, so each test spoils just
// the part it is about. The member order matters: m_dir comes first because the paths are built
// from it, and m_paths last because it copies them. The constructor body then writes the files.
class SwapFixture : public ::testing::Test {
protected:
    SwapFixture()
    {
        WriteFileBytes(m_program, "old program");
        // Makes the old program executable, since the swap test expects the new file to be
        // executable too.
        std::filesystem::permissions(m_program, std::filesystem::perms::owner_all);
        WriteFileBytes(m_update, kProgram);
        WriteFileBytes(m_signature, kSignature);
    }
    TempDir m_dir;
    std::string m_program = m_dir.File("qrnkv");
    std::string m_update = m_dir.File("update.exe");
    std::string m_signature = m_dir.File("update.exe.sig");
    // Filled by position: program, backup, update, digest, signature, key.
    ProgramSwapPaths m_paths{m_program, m_program + ".bak", m_update, kDigest, m_signature,
                             standin::kDemoUpdatePublicKey};
};

TEST_F(SwapFixture, ACheckedUpdateReplacesTheProgramAndKeepsABackup)
{
    std::string error;
    ASSERT_TRUE(ReplaceExecutable(m_paths, error)) << error;
    EXPECT_EQ(ReadFileBytes(m_program), kProgram);
    EXPECT_EQ(ReadFileBytes(m_program + ".bak"), "old program");
    EXPECT_EQ(std::filesystem::status(m_program).permissions() & std::filesystem::perms::owner_exec,
              std::filesystem::perms::owner_exec);
    // The update file is used up by a successful swap.
    EXPECT_FALSE(std::filesystem::exists(m_update));
}

TEST_F(SwapFixture, AChangedUpdateReplacesNothing)
{
    // The digest in m_paths still belongs to kProgram, so the changed bytes no longer match it.
    WriteFileBytes(m_update, "tampered");
    std::string error;
    EXPECT_FALSE(ReplaceExecutable(m_paths, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadFileBytes(m_program), "old program");
    EXPECT_FALSE(std::filesystem::exists(m_program + ".bak"));
}

// The signature is checked right before the swap: an update file that was
// replaced after its download, with a digest to match, or whose signature
// or key is wrong, replaces nothing.
TEST_F(SwapFixture, AnUpdateThatIsNotGenuineReplacesNothing)
{
    const std::string planted = "planted program";
    // In each case the digest fits the update's bytes, so the checksum cannot be what refuses it;
    // the signature or the key has to. The reason is a part of the expected message.
    const struct {
        const char* what;
        std::string update;
        std::string digest;
        std::optional<std::string> signatureBytes;
        std::string key;
        const char* reason;
    } cases[] = {
        {"replaced with a digest to match", planted, CMD5Checksum::GetMD5OfBuffer(planted), kSignature,
         standin::kDemoUpdatePublicKey, "not made with the publisher's key"},
        {"signed with another key", kProgram, kDigest,
         standin::SignEd25519(kProgram, standin::NewEd25519PrivateKey()), standin::kDemoUpdatePublicKey,
         "not made with the publisher's key"},
        {"unsigned", kProgram, kDigest, std::nullopt, standin::kDemoUpdatePublicKey, "carries no signature"},
        {"no key trusted", kProgram, kDigest, kSignature, "", "no publisher key"},
        {"the publisher's key, not the demo's", kProgram, kDigest, kSignature, kPublisherUpdateKey,
         "not made with the publisher's key"},
    };
    for (const auto& c : cases) {
        WriteFileBytes(m_update, c.update);
        // Without this, the unsigned case would find the signature file of the case before it.
        // Removing a file that does not exist is no error.
        std::filesystem::remove(m_signature);
        if (c.signatureBytes)
            WriteFileBytes(m_signature, *c.signatureBytes);
        // A copy, so one case's digest and key do not carry over into the next.
        ProgramSwapPaths paths = m_paths;
        paths.updateDigest = c.digest;
        paths.publicKey = c.key;
        std::string error;
        EXPECT_FALSE(ReplaceExecutable(paths, error)) << c.what;
        EXPECT_NE(error.find("not genuine"), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(ReadFileBytes(m_program), "old program") << c.what;
        EXPECT_FALSE(std::filesystem::exists(m_program + ".bak")) << c.what;
        // No ".new" file means the refusal came before the staged copy was left beside the
        // program.
        EXPECT_FALSE(std::filesystem::exists(m_program + ".new")) << c.what;
    }
}

TEST_F(SwapFixture, AFailedSwapLeavesTheProgramInPlace)
{
    // The program's folder cannot take the new file: the swap fails part-way.
    m_paths.program = m_dir.File("folder/qrnkv");
    // The folder must exist before the program can be written into it.
    std::filesystem::create_directory(m_dir.File("folder"));
    WriteFileBytes(m_paths.program, "old program");
    m_paths.backup = m_paths.program + ".bak";
    std::filesystem::create_directory(m_paths.program + ".new"); // blocks the staged copy
    std::string error;
    // Update, digest, signature and key are all still good, so the refusal comes from the file
    // step, not from the checks.
    EXPECT_FALSE(ReplaceExecutable(m_paths, error));
    EXPECT_EQ(ReadFileBytes(m_paths.program), "old program") << error;
}

TEST(ProgramUpdate, InstallingNeedsTheCheckedDigest)
{
    TempDir dir;
    ScriptedMessageBox boxes;
    ScopedService<IMessageBox> installed(boxes);
    // One answer for each of the two refusals; the successful run comes after the boxes are
    // counted.
    boxes.Answer(IDOK).Answer(IDOK);
    const std::string program = dir.File("qrnkv");
    WriteFileBytes(program, "old program");
    WriteFileBytes(UpdateFilePath(dir.Path()), kProgram);
    WriteFileBytes(UpdateSignaturePath(dir.Path()), kSignature);
    EXPECT_FALSE(InstallDownloadedUpdate(dir.Path(), program, standin::kDemoUpdatePublicKey))
        << "no digest kept: nothing installed";
    EXPECT_EQ(ReadFileBytes(program), "old program");
    WriteFileBytes(UpdateDigestPath(dir.Path()), kDigest);
    // The digest now matches, so the key alone decides.
    EXPECT_FALSE(InstallDownloadedUpdate(dir.Path(), program, kPublisherUpdateKey)) << "not the trusted key's";
    EXPECT_EQ(ReadFileBytes(program), "old program");
    ASSERT_EQ(boxes.ShownCount(), 2u);
    EXPECT_EQ(boxes.Shown()[1].caption, "Update Error!");
    EXPECT_NE(boxes.Shown()[1].text.find("not genuine"), std::string::npos) << boxes.Shown()[1].text;
    // Nothing is written again before this run, so it also proves that a refusal keeps the update,
    // its digest and its signature for a later try. Success then removes the digest and signature
    // files.
    EXPECT_TRUE(InstallDownloadedUpdate(dir.Path(), program, standin::kDemoUpdatePublicKey));
    EXPECT_EQ(ReadFileBytes(program), kProgram);
    EXPECT_FALSE(std::filesystem::exists(UpdateSignaturePath(dir.Path())));
    EXPECT_FALSE(std::filesystem::exists(UpdateDigestPath(dir.Path())));
}

// The update step starts the program's own file with its arguments as a list,
// never through a shell, and waits for the "/copyupdate" run to end.
TEST(ProgramStarter, RunsAProgramWithItsArgumentsAsGivenAndWaitsForIt)
{
    TempDir dir;
    const std::string program = dir.File("qrnkv");
    // The script writes each argument followed by "|" into a file beside itself, so a split or
    // altered argument would show up.
    WriteFileBytes(program, "#!/bin/sh\nprintf '%s|' \"$@\" > \"$(dirname \"$0\")/arguments\"\n");
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    QtProgramStarter starter;
    // A shell would split this at the blank and the semicolon and run the touch command, creating
    // "x". Passed as one list entry, it must arrive unchanged.
    const std::string odd = "a b;$(touch " + dir.File("x") + ")";
    ASSERT_TRUE(starter.RunAndWait(program, {"/copyupdate", odd}));
    EXPECT_EQ(ReadFileBytes(dir.File("arguments")), "/copyupdate|" + odd + "|") << "written before the wait ended";
    EXPECT_FALSE(std::filesystem::exists(dir.File("x")));
    // A program that cannot be started is reported as false by both ways of starting.
    EXPECT_FALSE(starter.RunAndWait(dir.File("missing"), {}));
    EXPECT_FALSE(starter.StartDetached(dir.File("missing"), {}));
}

} // namespace
