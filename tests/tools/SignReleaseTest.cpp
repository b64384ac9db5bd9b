// The publisher's command (tools/tool/SignReleaseMain.cpp) run as a publisher
// runs it: a new key pair, then a release signed with it, judged by the
// program's own signature check and manifest reader.
#include "foundation/DetachedSignature.h"
#include "foundation/MD5Checksum.h"
#include "foundation/ReleaseManifest.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include <filesystem>
#include <string>

#include <sys/stat.h>

namespace {

using qrn::test::ReadFileBytes;
using qrn::test::TempDir;
using qrn::test::WriteFileBytes;
namespace fs = std::filesystem;

struct ToolRun {
    int exitCode = -1;
    std::string output;
    std::string errors;
};

ToolRun SignRelease(const QStringList& arguments)
{
    QProcess process;
    process.start(QRN_SIGN_RELEASE_PROGRAM, arguments);
    ToolRun run;
    if (!process.waitForFinished(60'000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.output = process.readAllStandardOutput().toStdString();
    run.errors = process.readAllStandardError().toStdString();
    return run;
}

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

TEST(SignRelease, ANewKeyPairSignsAReleaseTheProgramAccepts)
{
    TempDir dir;
    const std::string key = dir.File("publisher.pem");
    const ToolRun made = SignRelease({"new-key", Q(key)});
    ASSERT_EQ(made.exitCode, 0) << made.errors;
    const std::string publicKey = made.output.substr(0, made.output.find('\n'));
    EXPECT_EQ(signature::PublicKeyProblem(publicKey), "") << publicKey;
    EXPECT_EQ(fs::status(key).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write)
        << "readable by its owner only";
    const ToolRun shown = SignRelease({"public-key", Q(key)});
    EXPECT_EQ(shown.output, publicKey + "\n");

    const std::string program = dir.File("qrnkv-2.0.1.exe");
    const std::string bytes = "#!/bin/sh\necho 2.0.1\n";
    WriteFileBytes(program, bytes);
    const ToolRun signedRelease = SignRelease({"sign", Q(key), "2.0.1.0", Q(program)});
    ASSERT_EQ(signedRelease.exitCode, 0) << signedRelease.errors;
    const std::string manifest = ReadFileBytes(program + ".manifest");
    EXPECT_EQ(signature::VerifyEd25519(manifest, ReadFileBytes(program + ".manifest.sig"), publicKey),
              signature::Check::Genuine);
    const auto parsed = ReleaseManifest::Parse(manifest);
    ASSERT_TRUE(parsed) << manifest;
    EXPECT_EQ(parsed->version, 0x02000100u);
    EXPECT_EQ(parsed->fileName, "qrnkv-2.0.1.exe");
    EXPECT_TRUE(parsed->Describes(bytes));
    EXPECT_EQ(ReadFileBytes(dir.File("qrnkv-2.0.1.md5")), CMD5Checksum::GetMD5OfBuffer(bytes) + "\n");
    // The files are to be published: made as any new file is (a web server
    // must read them), not kept to their owner as the key is.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const auto published = static_cast<fs::perms>(0666 & ~mask);
    for (const std::string& file : {program + ".manifest", program + ".manifest.sig", dir.File("qrnkv-2.0.1.md5")})
        EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, published) << file;

    // Published under another name.
    ASSERT_EQ(SignRelease({"sign", Q(key), "2.0.1.0", Q(program), "qrnkv.exe"}).exitCode, 0);
    EXPECT_EQ(ReleaseManifest::Parse(ReadFileBytes(program + ".manifest"))->fileName, "qrnkv.exe");
    EXPECT_EQ(ReadFileBytes(dir.File("qrnkv.md5")), CMD5Checksum::GetMD5OfBuffer(bytes) + "\n");
}

// The private key stays out of every repository and away from other users;
// an existing key is never overwritten; nothing is signed from bad input.
TEST(SignRelease, KeysInARepositoryOrOpenToOthersAndBadInputAreRefused)
{
    TempDir dir;
    const std::string key = dir.File("publisher.pem");
    ASSERT_EQ(SignRelease({"new-key", Q(key)}).exitCode, 0);
    const std::string keyText = ReadFileBytes(key);
    const ToolRun again = SignRelease({"new-key", Q(key)});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_NE(again.errors.find("never overwritten"), std::string::npos) << again.errors;
    EXPECT_EQ(ReadFileBytes(key), keyText);

    fs::create_directories(dir.File("repo/.git"));
    fs::create_directories(dir.File("repo/keys"));
    const ToolRun inRepository = SignRelease({"new-key", Q(dir.File("repo/keys/publisher.pem"))});
    EXPECT_EQ(inRepository.exitCode, 1);
    EXPECT_NE(inRepository.errors.find("inside the git work tree"), std::string::npos) << inRepository.errors;
    EXPECT_FALSE(fs::exists(dir.File("repo/keys/publisher.pem")));
    fs::copy_file(key, dir.File("repo/keys/copied.pem"));
    const std::string program = dir.File("qrnkv.exe");
    WriteFileBytes(program, "program");
    EXPECT_EQ(SignRelease({"sign", Q(dir.File("repo/keys/copied.pem")), "2.0.1.0", Q(program)}).exitCode, 1);

    fs::permissions(key, fs::perms::group_read, fs::perm_options::add);
    const ToolRun open = SignRelease({"sign", Q(key), "2.0.1.0", Q(program)});
    EXPECT_EQ(open.exitCode, 1);
    EXPECT_NE(open.errors.find("may be read by others"), std::string::npos) << open.errors;
    fs::permissions(key, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);

    WriteFileBytes(dir.File("not-a-key.pem"), "-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n");
    fs::permissions(dir.File("not-a-key.pem"), fs::perms::owner_read | fs::perms::owner_write,
                    fs::perm_options::replace);
    const struct {
        const char* what;
        QStringList arguments;
    } cases[] = {
        {"no key", {"sign", Q(dir.File("not-a-key.pem")), "2.0.1.0", Q(program)}},
        {"three version numbers", {"sign", Q(key), "2.0.1", Q(program)}},
        {"a name without .exe", {"sign", Q(key), "2.0.1.0", Q(program), "qrnkv"}},
        {"a name with a folder", {"sign", Q(key), "2.0.1.0", Q(program), "bin/qrnkv.exe"}},
        {"no program", {"sign", Q(key), "2.0.1.0", Q(dir.File("missing.exe"))}},
    };
    for (const auto& c : cases) {
        const ToolRun run = SignRelease(c.arguments);
        EXPECT_EQ(run.exitCode, 1) << c.what;
        EXPECT_FALSE(run.errors.empty()) << c.what;
        EXPECT_FALSE(fs::exists(program + ".manifest")) << c.what;
    }
    EXPECT_EQ(SignRelease({"sign", Q(key)}).exitCode, 2) << "usage";
}

} // namespace
