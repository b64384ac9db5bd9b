// The program update the stand-in web service offers: the program file, its
// MD5 companion ("<name>.md5" for "<name>.exe") and its detached Ed25519
// signature ("<name>.exe.sig", 64 raw bytes), made here with OpenSSL apart
// from the program's own checks.
//
// The DEMO key pair below signs the stand-in's updates. It is for the tests
// and the stand-in only: its private half is public in this repository, so a
// program that trusted it would trust anyone. Real releases are signed with
// the publisher's key, which never enters the repository.
#pragma once

#include <string>
#include <string_view>

namespace standin {

class WebStandin;

// DEMO ONLY: base64 of the 32-byte Ed25519 private key and of its public key.
inline constexpr char kDemoUpdatePrivateKey[] = "j8k6RZsolLkMzP+sE9jPvMZvhx2/lIKA+F2eloBAMcE=";
inline constexpr char kDemoUpdatePublicKey[] = "h9L3pqsoewTWiiGj/GMxvD90r8bsHy9/TPvhbJZqx0s=";

// The 64-byte signature of data with the base64 private key; empty when the
// key is not one.
std::string SignEd25519(std::string_view data, std::string_view privateKeyBase64);
// A new private key (base64), and the public key (base64) of one.
std::string NewEd25519PrivateKey();
std::string Ed25519PublicKeyOf(std::string_view privateKeyBase64);
// The lower-case hexadecimal MD5 digest of data.
std::string Md5Hex(std::string_view data);

// How an offered update is made.
enum class UpdateSigning {
    Demo,           // signed with the demo key
    OtherKey,       // signed with a key nobody configured
    Unsigned,       // no signature file at all
    TamperedLater,  // signed with the demo key, then changed (its MD5 made to match)
};

struct UpdateFiles {
    std::string program;
    std::string checksum;   // 32 digits and a line end
    std::string signature;  // empty when unsigned
};

UpdateFiles MakeUpdateFiles(const std::string& program, UpdateSigning signing);

// Serves the files: the program at `exePath` (ending in ".exe"), the
// checksum beside it, the signature at exePath + ".sig" when there is one.
void PublishUpdate(WebStandin& web, const std::string& exePath, const UpdateFiles& files);

} // namespace standin
