// The stand-in's program update: the files it serves and how each kind is
// signed, judged by the program's own signature check.
#include "foundation/DetachedSignature.h"
#include "standin/UpdatePackage.h"
#include "standin/WebStandin.h"
#include "tests/standin/StandinFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using signature::Check;
using standin::UpdateSigning;

const std::string kProgram = "#!/bin/sh\necho updated\n";

// The body of a GET of `path` from the web stand-in.
std::string Fetch(int port, const std::string& path)
{
    qrn::test::RawClient client(port);
    const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    if (!client.Send(std::vector<std::uint8_t>(request.begin(), request.end())))
        return "(not sent)";
    std::string answer;
    for (;;) {
        const std::vector<std::uint8_t> byte = client.Receive(1);
        if (byte.empty())
            break;
        answer += static_cast<char>(byte[0]);
    }
    const std::size_t body = answer.find("\r\n\r\n");
    if (answer.rfind("HTTP/1.1 200", 0) != 0 || body == std::string::npos)
        return std::string(1, '(').append(answer, 0, 12).append(1, ')');
    return answer.substr(body + 4);
}

TEST(UpdatePackage, TheDemoKeyPairBelongsTogether)
{
    EXPECT_EQ(standin::Ed25519PublicKeyOf(standin::kDemoUpdatePrivateKey), standin::kDemoUpdatePublicKey);
    const std::string other = standin::NewEd25519PrivateKey();
    EXPECT_NE(standin::Ed25519PublicKeyOf(other), standin::kDemoUpdatePublicKey);
    EXPECT_TRUE(standin::SignEd25519("x", "not a key").empty());
    EXPECT_EQ(standin::Md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(UpdatePackage, EachKindIsSignedAsItsNameSays)
{
    const struct {
        UpdateSigning signing;
        Check expected;
        bool programChanged;
    } cases[] = {
        {UpdateSigning::Demo, Check::Genuine, false},
        {UpdateSigning::OtherKey, Check::Forged, false},
        {UpdateSigning::Unsigned, Check::Malformed, false},
        {UpdateSigning::TamperedLater, Check::Forged, true},
    };
    for (const auto& c : cases) {
        const standin::UpdateFiles files = standin::MakeUpdateFiles(kProgram, c.signing);
        EXPECT_EQ(signature::VerifyEd25519(files.program, files.signature, standin::kDemoUpdatePublicKey), c.expected)
            << static_cast<int>(c.signing);
        EXPECT_EQ(files.program != kProgram, c.programChanged);
        EXPECT_EQ(files.checksum, standin::Md5Hex(files.program) + "\n") << "the checksum always matches";
    }
}

TEST(UpdatePackage, TheWebStandinServesTheProgramItsChecksumAndItsSignature)
{
    standin::WebStandin web(standin::WebStandin::Config{});
    std::string error;
    ASSERT_TRUE(web.Start(&error)) << error;
    const standin::UpdateFiles signedFiles = standin::MakeUpdateFiles(kProgram, UpdateSigning::Demo);
    standin::PublishUpdate(web, "/updates/qrnkv-2.0.1.exe", signedFiles);
    standin::PublishUpdate(web, "/updates/unsigned/qrnkv.exe", standin::MakeUpdateFiles(kProgram, UpdateSigning::Unsigned));
    EXPECT_EQ(Fetch(web.Port(), "/updates/qrnkv-2.0.1.exe"), kProgram);
    EXPECT_EQ(Fetch(web.Port(), "/updates/qrnkv-2.0.1.md5"), signedFiles.checksum);
    EXPECT_EQ(Fetch(web.Port(), "/updates/qrnkv-2.0.1.exe.sig"), signedFiles.signature);
    EXPECT_EQ(Fetch(web.Port(), "/updates/unsigned/qrnkv.exe"), kProgram);
    EXPECT_EQ(Fetch(web.Port(), "/updates/unsigned/qrnkv.exe.sig"), "(HTTP/1.1 404)");
}

} // namespace
