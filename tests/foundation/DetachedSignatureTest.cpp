#include "foundation/DetachedSignature.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <string>

namespace {

// A demo key pair made for the tests (never trusted by the program), and a
// signature of kMessage made with its private half by the openssl tool.
constexpr char kDemoPublicKey[] = "h9L3pqsoewTWiiGj/GMxvD90r8bsHy9/TPvhbJZqx0s=";
constexpr char kOtherPublicKey[] = "oChPuzwmyvUAIZdkEvsI8/Zho1DLbRvLpkwvCrHcSbo=";
const std::string kMessage = "QRN update";

std::string DemoSignature()
{
    const QByteArray raw = QByteArray::fromBase64(
        "w2I32uwzqOBfK4CCoR4hUT0uiu6tVcNa5PU7sGq9Soqbp2v5IlJdNEvi1qd9MeSZBPIU4nSUutr9WNBaIto1Bg==");
    return std::string(raw.constData(), static_cast<std::size_t>(raw.size()));
}

TEST(DetachedSignature, OnlyTheKeysOwnSignatureOverTheSameBytesIsGenuine)
{
    using signature::Check;
    std::string flippedSignature = DemoSignature();
    flippedSignature[10] = static_cast<char>(flippedSignature[10] ^ 0x01);
    std::string changedMessage = kMessage;
    changedMessage[0] = 'q';
    const struct {
        const char* what;
        std::string data;
        std::string signatureBytes;
        std::string key;
        Check expected;
    } cases[] = {
        {"genuine", kMessage, DemoSignature(), kDemoPublicKey, Check::Genuine},
        {"key with blanks and a line end", kMessage, DemoSignature(), std::string(" ") + kDemoPublicKey + "\n",
         Check::Genuine},
        {"one byte of the file changed", changedMessage, DemoSignature(), kDemoPublicKey, Check::Forged},
        {"a byte added to the file", kMessage + "\n", DemoSignature(), kDemoPublicKey, Check::Forged},
        {"one bit of the signature changed", kMessage, flippedSignature, kDemoPublicKey, Check::Forged},
        {"another key", kMessage, DemoSignature(), kOtherPublicKey, Check::Forged},
        {"no key", kMessage, DemoSignature(), "", Check::NoKey},
        {"blank key", kMessage, DemoSignature(), "  \n", Check::NoKey},
        {"key not base64", kMessage, DemoSignature(), "not a key at all!", Check::BadKey},
        {"key of 31 bytes", kMessage, DemoSignature(), "h9L3pqsoewTWiiGj/GMxvD90r8bsHy9/TPvhbJZqxw==", Check::BadKey},
        {"signature cut short", kMessage, DemoSignature().substr(0, 63), kDemoPublicKey, Check::Malformed},
        {"no signature bytes", kMessage, "", kDemoPublicKey, Check::Malformed},
        {"signature with a line end", kMessage, DemoSignature() + "\n", kDemoPublicKey, Check::Malformed},
    };
    for (const auto& c : cases)
        EXPECT_EQ(signature::VerifyEd25519(c.data, c.signatureBytes, c.key), c.expected) << c.what;
}

TEST(DetachedSignature, KeysDecodeFromTheirBase64Text)
{
    std::array<std::uint8_t, signature::kPublicKeyBytes> key{};
    ASSERT_TRUE(signature::DecodePublicKey(kDemoPublicKey, key));
    EXPECT_EQ(key[0], 0x87);
    EXPECT_EQ(key[31], 0x4b);
    EXPECT_FALSE(signature::DecodePublicKey("", key));
    EXPECT_FALSE(signature::DecodePublicKey("h9L3pqso!ewTWiiGj/GMxvD90r8bsHy9/TPvhbJZqx0s", key));
    EXPECT_STRNE(signature::CheckText(signature::Check::Forged), signature::CheckText(signature::Check::NoKey));
}

} // namespace
