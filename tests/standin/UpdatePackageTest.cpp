// The stand-in's program update: the files it serves and how each kind is
// signed, judged by the program's own signature check and manifest reader.
#include "foundation/DetachedSignature.h"
#include "foundation/ReleaseManifest.h"
#include "standin/UpdatePackage.h"
#include "standin/WebStandin.h"
#include "tests/standin/StandinFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using signature::Check;
using standin::UpdateSigning;

// The tests sign, measure and serve these bytes but do not run them. Both the manifest's length
// and the size check on a tampered file are judged against this text.
const std::string kProgram = "#!/bin/sh\necho updated\n";

// The body of a GET of `path` from the web stand-in.
std::string Fetch(int port, const std::string& path)
{
    qrn::test::RawClient client(port);
    const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    // Failures come back as text in brackets instead of stopping the test, so the caller's
    // comparison fails and shows what happened.
    if (!client.Send(std::vector<std::uint8_t>(request.begin(), request.end())))
        return "(not sent)";
    std::string answer;
    // Reads a byte at a time because the length of the answer is not known beforehand. The request
    // asks for "Connection: close", so the end of the connection, seen as an empty receive, ends
    // the answer.
    for (;;) {
        const std::vector<std::uint8_t> byte = client.Receive(1);
        if (byte.empty())
            break;
        answer += static_cast<char>(byte[0]);
    }
    const std::size_t body = answer.find("\r\n\r\n");
    // The first 12 characters hold the protocol and the status code, so a missing path yields
    // "(HTTP/1.1 404)", the text the tests below compare with. An answer without the blank line
    // after its headers is reported the same way, even with status 200.
    if (answer.rfind("HTTP/1.1 200", 0) != 0 || body == std::string::npos)
        return std::string(1, '(').append(answer, 0, 12).append(1, ')');
    return answer.substr(body + 4);
}

TEST(UpdatePackage, TheDemoKeyPairBelongsTogether)
{
    EXPECT_EQ(standin::Ed25519PublicKeyOf(standin::kDemoUpdatePrivateKey), standin::kDemoUpdatePublicKey);
    // A fresh key must lead to another public key, which rules out a derivation that ignores its
    // input.
    const std::string other = standin::NewEd25519PrivateKey();
    EXPECT_NE(standin::Ed25519PublicKeyOf(other), standin::kDemoUpdatePublicKey);
    // A key that cannot be read gives an empty signature.
    EXPECT_TRUE(standin::SignEd25519("x", "not a key").empty());
    // The well-known MD5 test value for "abc".
    EXPECT_EQ(standin::Md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(UpdatePackage, EachKindIsSignedAsItsNameSays)
{
    // The signature covers the manifest, not the program. A program changed after signing, or a
    // wrong length signed as it stands, therefore still checks as Genuine, and only Describes()
    // tells that the file does not fit.
    const struct {
        UpdateSigning signing;
        Check expected;
        bool describesTheProgram; // the manifest's length and digest are the served file's
    } cases[] = {
        {UpdateSigning::Demo, Check::Genuine, true},
        {UpdateSigning::OtherKey, Check::Forged, true},
        {UpdateSigning::Unsigned, Check::Malformed, true},
        {UpdateSigning::TamperedLater, Check::Genuine, false},
        {UpdateSigning::LengthMisstated, Check::Genuine, false},
    };
    for (const auto& c : cases) {
        const standin::UpdateFiles files = standin::MakeUpdateFiles(kProgram, "qrnkv-2.0.1.exe", c.signing);
        EXPECT_EQ(signature::VerifyEd25519(files.manifest, files.signature, standin::kDemoUpdatePublicKey),
                  c.expected)
            << static_cast<int>(c.signing);
        const auto manifest = ReleaseManifest::Parse(files.manifest);
        // Stops the test here when the manifest cannot be parsed, since the lines below
        // dereference it.
        ASSERT_TRUE(manifest) << static_cast<int>(c.signing);
        EXPECT_EQ(manifest->version, standin::kStandinUpdateVersion);
        EXPECT_EQ(manifest->fileName, "qrnkv-2.0.1.exe");
        EXPECT_EQ(manifest->Describes(files.program), c.describesTheProgram) << static_cast<int>(c.signing);
        // With the length unchanged, the tampered program can be told from the signed one only by
        // its digest.
        EXPECT_EQ(files.program.size(), kProgram.size()) << "a tampered file keeps its length";
        // The MD5 is taken from the bytes as served, after tampering, so it matches in each case
        // and cannot stand in for the signature.
        EXPECT_EQ(files.checksum, standin::Md5Hex(files.program) + "\n") << "the checksum always matches";
    }
    const standin::UpdateFiles older = standin::MakeUpdateFiles(kProgram, "other.exe", UpdateSigning::Demo, 0x00090000);
    EXPECT_EQ(ReleaseManifest::Parse(older.manifest)->version, 0x00090000u);
    EXPECT_EQ(ReleaseManifest::Parse(older.manifest)->fileName, "other.exe");
}

TEST(UpdatePackage, TheWebStandinServesTheProgramItsChecksumItsManifestAndItsSignature)
{
    standin::WebStandin web(standin::WebStandin::Config{});
    std::string error;
    ASSERT_TRUE(web.Start(&error)) << error;
    const standin::UpdateFiles signedFiles = standin::MakeUpdateFiles(kProgram, "qrnkv-2.0.1.exe", UpdateSigning::Demo);
    standin::PublishUpdate(web, "/updates/qrnkv-2.0.1.exe", signedFiles);
    standin::PublishUpdate(web, "/updates/unsigned/qrnkv.exe",
                           standin::MakeUpdateFiles(kProgram, "qrnkv.exe", UpdateSigning::Unsigned));
    EXPECT_EQ(Fetch(web.Port(), "/updates/qrnkv-2.0.1.exe"), kProgram);
    // The checksum's path replaces ".exe" with ".md5", while the manifest and its signature append
    // their endings to the full file name.
    EXPECT_EQ(Fetch(web.Port(), "/updates/qrnkv-2.0.1.md5"), signedFiles.checksum);
    EXPECT_EQ(Fetch(web.Port(), "/updates/qrnkv-2.0.1.exe.manifest"), signedFiles.manifest);
    EXPECT_EQ(Fetch(web.Port(), "/updates/qrnkv-2.0.1.exe.manifest.sig"), signedFiles.signature);
    EXPECT_EQ(Fetch(web.Port(), "/updates/unsigned/qrnkv.exe"), kProgram);
    // An unsigned update still publishes its manifest; just the signature's path is absent.
    EXPECT_NE(Fetch(web.Port(), "/updates/unsigned/qrnkv.exe.manifest"), "(HTTP/1.1 404)");
    EXPECT_EQ(Fetch(web.Port(), "/updates/unsigned/qrnkv.exe.manifest.sig"), "(HTTP/1.1 404)");
}

// A slow line: the body trickles out at the pace asked, whole.
TEST(UpdatePackage, AScriptedPaceServesTheFileSlowlyAndWhole)
{
    standin::WebStandin web(standin::WebStandin::Config{});
    std::string error;
    ASSERT_TRUE(web.Start(&error)) << error;
    const std::string body(3000, 'x');
    web.Publish("/slow.exe", body);
    // One step, with a pace of 2,000 bytes a second, is scripted for the first request; the second
    // fetch below comes after it is used up.
    web.Script("/slow.exe", {standin::WebStep(200, 0, false, {}, 2000)});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Fetch(web.Port(), "/slow.exe"), body);
    // 3,000 / 2,000 gives 1.5 seconds; the bound of 1 second leaves room for how the pacing is
    // divided up.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000))
        << "3,000 bytes at 2,000 a second take a second and a half";
    EXPECT_EQ(Fetch(web.Port(), "/slow.exe"), body) << "then at once again";
}

} // namespace
