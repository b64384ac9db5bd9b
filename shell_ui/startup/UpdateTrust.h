// Whom the program trusts to publish its updates, and from where it fetches
// them. An update is installed only when its release manifest carries a
// detached Ed25519 signature made with the publisher's key: the public key is
// the setting "UPDATE_PUBLIC_KEY" (base64 of its 32 bytes), by default the
// publisher's own. A key that is not sound (not 32 bytes, not a point of the
// curve, or of small order) is refused when read, with one line in the log.
// With the setting empty or refused no key is trusted, and an offered update
// is shown but never downloaded. Updates come only from https addresses.
#pragma once

#include <string>

// The settings key of the trusted public key.
inline constexpr char kUpdatePublicKeyPref[] = "UPDATE_PUBLIC_KEY";
// The publisher's public key; releases are signed with its private half,
// which is kept off this repository.
inline constexpr char kPublisherUpdateKey[] = "O/8vxQnK7RsElO6PNuoYlxfovoJIRn1ieQ4rIbNBEPs=";

struct UpdateTrust {
    std::string publicKey = kPublisherUpdateKey; // empty: no key, nothing is downloaded
    std::string keyRefusal; // why the key of the settings was refused (publicKey is then empty)
    // Plain http to this machine's loopback address, for the tests' stand-in
    // web service only. The program never sets it.
    bool loopbackHttpForTests = false;

    bool HasKey() const;
    // The key of the settings (the publisher's when none is stored), unless it
    // is refused; http is refused.
    static UpdateTrust FromSettings();
};

enum class UpdateAddress {
    Secure,          // https
    TestLoopback,    // http to the loopback address, allowed for the tests
    NotSecure,       // anything else: refused
};

UpdateAddress CheckUpdateAddress(const std::string& url, const UpdateTrust& trust);
