/*
 * Checks an Ed25519 signature over a block of data against a public key given as base64 text. The
 * key is decoded and tested first, then the signature's length, and only then does OpenSSL verify
 * the data; the first step that fails decides the answer. The key tests are done here with
 * OpenSSL's big numbers, and PublicKeyProblem runs the same ones to describe a key without any
 * signature. Nothing is kept between calls, but OpenSSL's error queue belongs to the thread and is
 * emptied after failed operations so that later callers don't find old errors.
 */
#include "foundation/DetachedSignature.h"

#include <QByteArray>

#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>

#include <algorithm>
#include <memory>

namespace signature {

namespace {

// These deleters let unique_ptr release the OpenSSL objects on every early return.
struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// Plain BN_free is enough, as the numbers are worked out from a public key and hold no secret.
struct NumberFree {
    void operator()(BIGNUM* number) const { BN_free(number); }
};
struct NumberContextFree {
    void operator()(BN_CTX* context) const { BN_CTX_free(context); }
};
using Number = std::unique_ptr<BIGNUM, NumberFree>;

// The y coordinates (little-endian, the sign bit of x left out) of the
// points whose order divides 8: y = 0 (the two points of order 4), y = 1 (the
// identity), the two values of the four points of order 8, y = p - 1 (order
// 2), and the improper encodings p and p + 1 of y = 0 and y = 1.
constexpr std::uint8_t kSmallOrderY[][kPublicKeyBytes] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
     0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
    {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
     0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
    {0x26, 0xe8, 0x95, 0x8f, 0xc2, 0xb2, 0x27, 0xb0, 0x45, 0xc3, 0xf4, 0x89, 0xf2, 0xef, 0x98, 0xf0,
     0xd5, 0xdf, 0xac, 0x05, 0xd3, 0xc6, 0x33, 0x39, 0xb1, 0x38, 0x02, 0x88, 0x6d, 0x53, 0xfc, 0x05},
    {0xc7, 0x17, 0x6a, 0x70, 0x3d, 0x4d, 0xd8, 0x4f, 0xba, 0x3c, 0x0b, 0x76, 0x0d, 0x10, 0x67, 0x0f,
     0x2a, 0x20, 0x53, 0xfa, 0x2c, 0x39, 0xcc, 0xc6, 0x4e, 0xc7, 0xfd, 0x77, 0x92, 0xac, 0x03, 0x7a},
    {0xec, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
     0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f},
    {0xed, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
     0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f},
    {0xee, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
     0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f},
};

bool HasSmallOrder(const std::array<std::uint8_t, kPublicKeyBytes>& key)
{
    std::array<std::uint8_t, kPublicKeyBytes> y = key;
    // The top bit of the last byte is the sign of x. Clearing it (0xff becomes 0x7f) lets one
    // table row match both keys that share a y.
    y[kPublicKeyBytes - 1] &= 0x7f;
    return std::any_of(std::begin(kSmallOrderY), std::end(kSmallOrderY),
                       [&](const auto& small) { return std::equal(y.begin(), y.end(), std::begin(small)); });
}

// Whether y (the key without its sign bit) is below p = 2^255 - 19 and some x
// gives a point (x, y) of the curve -x^2 + y^2 = 1 + d x^2 y^2, i.e.
// (y^2 - 1) / (d y^2 + 1) is a square modulo p (Euler's criterion).
bool OnCurve(const std::array<std::uint8_t, kPublicKeyBytes>& key)
{
    std::array<std::uint8_t, kPublicKeyBytes> yBytes = key;
    yBytes[kPublicKeyBytes - 1] &= 0x7f;
    std::unique_ptr<BN_CTX, NumberContextFree> context(BN_CTX_new());
    // With a null target BN_lebin2bn allocates the number itself, so y needs no BN_new but can
    // still be null.
    Number p(BN_new()), y(BN_lebin2bn(yBytes.data(), static_cast<int>(yBytes.size()), nullptr));
    Number d(BN_new()), y2(BN_new()), u(BN_new()), v(BN_new()), w(BN_new()), exponent(BN_new());
    Number one(BN_new()), denominator(BN_new());
    // Running out of memory refuses the key; the caller then reports it as not on the curve.
    if (!context || !p || !y || !d || !y2 || !u || !v || !w || !exponent || !one || !denominator)
        return false;
    bool ok = BN_set_word(one.get(), 1) == 1 && BN_lshift(p.get(), one.get(), 255) == 1 &&
              BN_sub_word(p.get(), 19) == 1;
    // A y of p or more is a second spelling of a smaller number, so it is refused and not reduced.
    // With the sign bit gone, that concerns the 19 values from p to 2^255 - 1.
    if (!ok || BN_cmp(y.get(), p.get()) >= 0)
        return false;
    // d = -121665 / 121666 mod p
    ok = BN_set_word(denominator.get(), 121666) == 1 &&
         BN_mod_inverse(denominator.get(), denominator.get(), p.get(), context.get()) != nullptr &&
         BN_copy(d.get(), p.get()) != nullptr && BN_sub_word(d.get(), 121665) == 1 &&
         BN_mod_mul(d.get(), d.get(), denominator.get(), p.get(), context.get()) == 1 &&
         BN_mod_sqr(y2.get(), y.get(), p.get(), context.get()) == 1 &&
         BN_mod_sub(u.get(), y2.get(), one.get(), p.get(), context.get()) == 1 &&
         BN_mod_mul(v.get(), d.get(), y2.get(), p.get(), context.get()) == 1 &&
         BN_mod_add(v.get(), v.get(), one.get(), p.get(), context.get()) == 1 &&
         BN_mod_mul(w.get(), u.get(), v.get(), p.get(), context.get()) == 1 &&
         BN_rshift1(exponent.get(), p.get()) == 1 && // (p - 1) / 2, as p is odd
         BN_mod_exp(w.get(), w.get(), exponent.get(), p.get(), context.get()) == 1;
    // The chain above stops at its first failing call, so w may be unfinished here and must not be
    // judged.
    if (!ok) {
        ERR_clear_error();
        return false;
    }
    // w started as u * v, not u / v: the two differ by the square v^2, so both are squares or
    // neither is, and a division is saved. The power is 1 for a square, p - 1 for a non-square and
    // 0 when u is 0, where x = 0 solves the equation. With 7 as the modulus the exponent is 3: 2^3
    // gives 1 (2 is 3^2), while 3^3 gives 6, a non-square.
    return BN_is_zero(w.get()) || BN_is_one(w.get());
}

// Returns a view into the caller's text, which must outlive it. Only the ends are trimmed, so a
// key ending in a newline is accepted while a blank inside it still fails to decode.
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
    // Reached only for a value outside the cases above, so the result is never null.
    return "unknown";
}

const char* KeyFaultText(KeyFault fault)
{
    switch (fault) {
    case KeyFault::None: return "a sound public key";
    case KeyFault::SmallOrder: return "the key is a point of small order, which any forger can sign for";
    case KeyFault::NotOnCurve: return "the key is not a point of the Ed25519 curve";
    }
    return "unknown";
}

KeyFault CheckPublicKey(const std::array<std::uint8_t, kPublicKeyBytes>& key)
{
    // Tested first so that such keys get their own reason: the improper encodings in the table
    // would otherwise fail OnCurve's range test and be reported as off the curve.
    if (HasSmallOrder(key))
        return KeyFault::SmallOrder;
    if (!OnCurve(key))
        return KeyFault::NotOnCurve;
    return KeyFault::None;
}

// An empty result means the key is usable. A blank key is described as bad base64 here, whereas
// VerifyEd25519 answers NoKey for it.
std::string PublicKeyProblem(std::string_view publicKeyBase64)
{
    std::array<std::uint8_t, kPublicKeyBytes> raw{};
    if (!DecodePublicKey(publicKeyBase64, raw))
        return "the key is not the base64 text of 32 bytes";
    const KeyFault fault = CheckPublicKey(raw);
    return fault == KeyFault::None ? std::string() : KeyFaultText(fault);
}

bool DecodePublicKey(std::string_view base64, std::array<std::uint8_t, kPublicKeyBytes>& key)
{
    const std::string_view text = Trimmed(base64);
    const QByteArray encoded(text.data(), static_cast<qsizetype>(text.size()));
    // The strict option refuses any character outside the base64 alphabet; by default Qt skips
    // them, and a damaged key could then decode to something else.
    const auto decoded = QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    // The size must be tested before the copy, which writes as many bytes as were decoded into a
    // fixed array. 32 bytes are 44 characters of base64, the last one "=". On failure key is left
    // untouched.
    if (!decoded || decoded.decoded.size() != static_cast<qsizetype>(kPublicKeyBytes))
        return false;
    std::copy(decoded.decoded.begin(), decoded.decoded.end(), key.begin());
    return true;
}

Check VerifyEd25519(std::string_view data, std::string_view signatureBytes, std::string_view publicKeyBase64)
{
    // Tells a key that was never set from one that is wrong; decoding alone would call both
    // BadKey.
    if (Trimmed(publicKeyBase64).empty())
        return Check::NoKey;
    std::array<std::uint8_t, kPublicKeyBytes> raw{};
    if (!DecodePublicKey(publicKeyBase64, raw) || CheckPublicKey(raw) != KeyFault::None)
        return Check::BadKey;
    // The signature is raw bytes and is not trimmed, so even one added newline makes it Malformed.
    if (signatureBytes.size() != kSignatureBytes)
        return Check::Malformed;
    std::unique_ptr<EVP_PKEY, KeyFree> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, raw.data(), raw.size()));
    if (!key) {
        ERR_clear_error();
        return Check::BadKey;
    }
    std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
    // The digest argument is null because Ed25519 does its own hashing and OpenSSL accepts no
    // other digest for it. A failure to set up gives Forged, so no error can pass as Genuine.
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return Check::Forged;
    // Ed25519 has to be verified in one call in OpenSSL, without piecewise updates, so the whole
    // data must be in memory.
    const int verdict = EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signatureBytes.data()),
                                         signatureBytes.size(), reinterpret_cast<const unsigned char*>(data.data()),
                                         data.size());
    // Only 1 means a match. A mismatch gives 0 and other errors can be negative, so a test for
    // non-zero would accept a failed call.
    if (verdict == 1)
        return Check::Genuine;
    ERR_clear_error(); // a refused signature is an answer, not an error of this thread
    return Check::Forged;
}

} // namespace signature
