// Detached Ed25519 signatures: a file is genuine when its signature (the 64
// raw bytes kept beside it) was made over its whole contents with the private
// key that belongs to the public key given. Public keys are written as the
// base64 text of their 32 raw bytes, so that one fits a settings line.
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
    BadKey,    // the key text is not the base64 of 32 bytes
    Malformed, // the signature is not 64 bytes
    Forged,    // made with another key, or over other bytes
};

// A readable reason for the result.
const char* CheckText(Check check);

// The key's 32 bytes from its base64 text (blanks around it ignored).
bool DecodePublicKey(std::string_view base64, std::array<std::uint8_t, kPublicKeyBytes>& key);

// Whether `signatureBytes` is a signature of `data` by the key's owner.
Check VerifyEd25519(std::string_view data, std::string_view signatureBytes, std::string_view publicKeyBase64);

} // namespace signature
