#include "foundation/DetachedSignature.h"

#include <QByteArray>

#include <openssl/err.h>
#include <openssl/evp.h>

#include <memory>

namespace signature {

namespace {

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

std::string_view Trimmed(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

const char* CheckText(Check check)
{
    switch (check) {
    case Check::Genuine: return "the signature is genuine";
    case Check::NoKey: return "no publisher key is configured";
    case Check::BadKey: return "the configured publisher key is not a valid Ed25519 public key";
    case Check::Malformed: return "the signature file is not an Ed25519 signature";
    case Check::Forged: return "the signature was not made with the publisher's key over this file";
    }
    return "unknown";
}

bool DecodePublicKey(std::string_view base64, std::array<std::uint8_t, kPublicKeyBytes>& key)
{
    const std::string_view text = Trimmed(base64);
    const QByteArray encoded(text.data(), static_cast<qsizetype>(text.size()));
    const auto decoded = QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != static_cast<qsizetype>(kPublicKeyBytes))
        return false;
    std::copy(decoded.decoded.begin(), decoded.decoded.end(), key.begin());
    return true;
}

Check VerifyEd25519(std::string_view data, std::string_view signatureBytes, std::string_view publicKeyBase64)
{
    if (Trimmed(publicKeyBase64).empty())
        return Check::NoKey;
    std::array<std::uint8_t, kPublicKeyBytes> raw{};
    if (!DecodePublicKey(publicKeyBase64, raw))
        return Check::BadKey;
    if (signatureBytes.size() != kSignatureBytes)
        return Check::Malformed;
    std::unique_ptr<EVP_PKEY, KeyFree> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, raw.data(), raw.size()));
    if (!key) {
        ERR_clear_error();
        return Check::BadKey;
    }
    std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return Check::Forged;
    const int verdict = EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signatureBytes.data()),
                                         signatureBytes.size(), reinterpret_cast<const unsigned char*>(data.data()),
                                         data.size());
    if (verdict == 1)
        return Check::Genuine;
    ERR_clear_error(); // a refused signature is an answer, not an error of this thread
    return Check::Forged;
}

} // namespace signature
