// The program update the stand-in web service offers: the program file, its
// MD5 companion ("<name>.md5" for "<name>.exe"), its release manifest
// ("<name>.exe.manifest": version, file name, length and SHA-256, see
// foundation/ReleaseManifest.h) and the manifest's detached Ed25519 signature
// ("<name>.exe.manifest.sig", 64 raw bytes), signed here with OpenSSL apart
// from the program's own checks.
//
// The DEMO key pair below signs the stand-in's updates. It is for the tests
// and the stand-in only: its private half is public in this repository, so a
// program that trusted it would trust anyone. Real releases are signed with
// the publisher's key, which never enters the repository.
#pragma once

#include <cstdint>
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

// The version the stand-in data server announces (2.0.1.0).
inline constexpr std::uint32_t kStandinUpdateVersion = 0x02000100;

// How an offered update is made.
enum class UpdateSigning {
    Demo,            // its manifest signed with the demo key
    OtherKey,        // its manifest signed with a key nobody configured
    Unsigned,        // no manifest signature at all
    TamperedLater,   // signed with the demo key, then the program's last byte changed (its MD5 made to match)
    LengthMisstated, // the demo key signed a manifest that gives another length
};

struct UpdateFiles {
    std::string program;
    std::string checksum;  // 32 digits and a line end
    std::string manifest;  // the release manifest's text
    std::string signature; // of the manifest; empty when unsigned
};

// The files of `program` released as `version` under `fileName` (the name the
// manifest gives).
UpdateFiles MakeUpdateFiles(const std::string& program, const std::string& fileName, UpdateSigning signing,
                            std::uint32_t version = kStandinUpdateVersion);

// Serves the files: the program at `exePath` (ending in ".exe"), the
// checksum beside it, the manifest at exePath + ".manifest" and its
// signature at exePath + ".manifest.sig" when there is one.
void PublishUpdate(WebStandin& web, const std::string& exePath, const UpdateFiles& files);

} // namespace standin
