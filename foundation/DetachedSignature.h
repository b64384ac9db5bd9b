// Detached Ed25519 signatures: a file is genuine when its signature (the 64
// raw bytes kept beside it) was made over its whole contents with the private
// key that belongs to the public key given. Public keys are written as the
// base64 text of their 32 raw bytes, so that one fits a settings line.
//
// A public key must be a point of the curve, in its one proper encoding, and
// not of small order: for the eight points whose order divides 8 (the
// identity among them) signatures exist that hold for any file, so such a
// key proves nothing and is refused like a key that is no key at all.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace signature {

constexpr std::size_t kPublicKeyBytes = 32;
constexpr std::size_t kSignatureBytes = 64;

enum class Check {
    Genuine,   // made with the key's private half over exactly these bytes
    NoKey,     // no public key given
    BadKey,    // the key text is not the base64 of 32 bytes, or the key is unsound (KeyFault)
    Malformed, // the signature is not 64 bytes
    Forged,    // made with another key, or over other bytes
};

// A readable reason for the result.
const char* CheckText(Check check);

// The key's 32 bytes from its base64 text (blanks around it ignored).
bool DecodePublicKey(std::string_view base64, std::array<std::uint8_t, kPublicKeyBytes>& key);

enum class KeyFault {
    None,       // a sound public key
    SmallOrder, // one of the eight points of order dividing 8, in any encoding
    NotOnCurve, // no point of the curve, or not its proper encoding
};
const char* KeyFaultText(KeyFault fault);
// Whether the 32 bytes are a sound Ed25519 public key.
KeyFault CheckPublicKey(const std::array<std::uint8_t, kPublicKeyBytes>& key);
// Why the key text cannot be trusted ("" when it is a sound key): not the
// base64 of 32 bytes, of small order, or not on the curve.
std::string PublicKeyProblem(std::string_view publicKeyBase64);

// Whether `signatureBytes` is a signature of `data` by the key's owner.
Check VerifyEd25519(std::string_view data, std::string_view signatureBytes, std::string_view publicKeyBase64);

} // namespace signature
