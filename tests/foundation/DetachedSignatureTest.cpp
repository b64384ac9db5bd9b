/*
 * Checks how a detached Ed25519 signature is verified and which public keys are accepted.
 * VerifyEd25519 takes the data, the raw signature bytes and the key as base64 text, and its result
 * tells a wrong signature from a missing key, an unusable key or a signature of the wrong length.
 * The keys are then tested alone, first as text to decode and then as points of the curve, with
 * small helpers turning hexadecimal into key bytes and those into base64.
 */
#include "foundation/DetachedSignature.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <array>
#include <string>

namespace {

// A demo key pair made for the tests (never trusted by the program), and a
// signature of kMessage made with its private half by the openssl tool. The
// other key is a stranger's: its private half was thrown away when it was
// made, and no one trusts it.
constexpr char kDemoPublicKey[] = "h9L3pqsoewTWiiGj/GMxvD90r8bsHy9/TPvhbJZqx0s=";
// A well-formed key, so a mismatch with it must give Forged and not BadKey.
constexpr char kOtherPublicKey[] = "QigDLhT0y4KRJhkyT46DN+ojPruwwdtKp+D+hBwrycQ=";
// The demo signature covers exactly these ten bytes; another text here needs a new signature.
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
    // Flipping one bit keeps the length at 64 bytes, so the case reaches the signature check
    // instead of ending as Malformed.
    flippedSignature[10] = static_cast<char>(flippedSignature[10] ^ 0x01);
    std::string changedMessage = kMessage;
    changedMessage[0] = 'q';
    // Blanks around the key text are ignored, and a key of blanks alone counts as none. The
    // signature gets no such trimming: 63 bytes, 65 bytes or none at all are Malformed.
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
    // Without the '!' this text would decode to the demo key, so a decoder that skips foreign
    // characters, as Qt's does by default, would accept it.
    EXPECT_FALSE(signature::DecodePublicKey("h9L3pqso!ewTWiiGj/GMxvD90r8bsHy9/TPvhbJZqx0s", key));
    EXPECT_STRNE(signature::CheckText(signature::Check::Forged), signature::CheckText(signature::Check::NoKey));
}

using Key = std::array<std::uint8_t, signature::kPublicKeyBytes>;

// 32 bytes from their hexadecimal text (little-endian, as keys are written).
Key KeyOfHex(const char* hex)
{
    // A short text fills the lowest bytes and leaves the others zero, so "02" gives y = 2. The
    // text must not exceed 32 bytes, since the copy has no limit of its own.
    const QByteArray bytes = QByteArray::fromHex(hex);
    Key key{};
    std::copy(bytes.begin(), bytes.end(), key.begin());
    return key;
}

std::string Base64Of(const Key& key)
{
    return QByteArray(reinterpret_cast<const char*>(key.data()), static_cast<qsizetype>(key.size()))
        .toBase64()
        .toStdString();
}

// The y coordinates of the eight points whose order divides 8, in every
// encoding: 0 (order 4), 1 (the identity), the two of order 8, p - 1 (order
// 2), and p and p + 1 (the improper encodings of 0 and 1); each with both
// signs of x.
TEST(DetachedSignature, KeysOfSmallOrderAreRefusedInEveryEncoding)
{
    const char* const smallOrderY[] = {
        "0000000000000000000000000000000000000000000000000000000000000000",
        "0100000000000000000000000000000000000000000000000000000000000000",
        "26e8958fc2b227b045c3f489f2ef98f0d5dfac05d3c63339b13802886d53fc05",
        "c7176a703d4dd84fba3c0b760d10670f2a2053fa2c39ccc64ec7fd7792ac037a",
        "ecffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f",
        "edffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f",
        "eeffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f",
    };
    int refused = 0;
    for (const char* y : smallOrderY)
        for (const std::uint8_t sign : {0x00, 0x80}) {
            Key key = KeyOfHex(y);
            // The top bit of the last byte holds the sign of x. y takes the other 255 bits, so
            // setting the sign leaves y unchanged.
            key[31] = static_cast<std::uint8_t>(key[31] | sign);
            EXPECT_EQ(signature::CheckPublicKey(key), signature::KeyFault::SmallOrder) << y << " sign " << int{sign};
            // The zero signature has the full 64 bytes, so its length gives no reason for
            // Malformed and the key has to decide the result.
            EXPECT_EQ(signature::VerifyEd25519(kMessage, std::string(64, '\0'), Base64Of(key)),
                      signature::Check::BadKey)
                << y << " sign " << int{sign};
            refused += signature::PublicKeyProblem(Base64Of(key)).empty() ? 0 : 1;
        }
    // Seven encodings of y times two signs.
    EXPECT_EQ(refused, 14);
}

TEST(DetachedSignature, OnlyPointsOfTheCurveInTheirProperEncodingAreKeys)
{
    // The prime p is 2^255 - 19, whose lowest byte is ed, so p + 3 starts with f0. It equals 3
    // modulo p, yet only the plain form of 3 is a key. With all bits set, y is 2^255 - 1, which is
    // not below p either.
    const struct {
        const char* what;
        Key key;
        signature::KeyFault fault;
    } cases[] = {
        {"the all-zero key", Key{}, signature::KeyFault::SmallOrder},
        {"the identity", KeyOfHex("01"), signature::KeyFault::SmallOrder},
        {"y = 2 is on no point", KeyOfHex("02"), signature::KeyFault::NotOnCurve},
        {"y = 3 is a point", KeyOfHex("03"), signature::KeyFault::None},
        {"y = 3 written as p + 3", KeyOfHex("f0ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f"),
         signature::KeyFault::NotOnCurve},
        {"all bits set", KeyOfHex("ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"),
         signature::KeyFault::NotOnCurve},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(signature::CheckPublicKey(c.key), c.fault) << c.what;
        // The check of raw bytes and the check of text must agree; an empty problem text means no
        // fault was found.
        EXPECT_EQ(signature::PublicKeyProblem(Base64Of(c.key)).empty(), c.fault == signature::KeyFault::None)
            << c.what;
    }
    EXPECT_EQ(signature::PublicKeyProblem(kDemoPublicKey), "");
    EXPECT_EQ(signature::PublicKeyProblem(kOtherPublicKey), "");
    // Four base64 characters hold 3 bytes, so the length is what is reported.
    EXPECT_NE(signature::PublicKeyProblem("AAAA").find("32 bytes"), std::string::npos);
    EXPECT_NE(signature::PublicKeyProblem(Base64Of(Key{})).find("small order"), std::string::npos);
    EXPECT_NE(signature::PublicKeyProblem(Base64Of(KeyOfHex("02"))).find("not a point"), std::string::npos);
}

} // namespace
