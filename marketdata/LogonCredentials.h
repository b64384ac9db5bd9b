// The logon dialog's remembered credentials and mode, and the offline check.
//
// The settings file keeps the user name ("USERNAME"), the remembered
// password's length ("REMEMBER_PASSS"), the mode of the last logon
// ("PROGRAM_STATE") and, per user, the offline record ("USER:" + the user
// name in hex). The password digest the data server accepts is kept in the
// credential vault, never in the settings file; the offline record holds a
// salted slow hash (PBKDF2-SHA256) of it, so the file gives away nothing that
// logs on. The settings file is made private (0600).
//
// These settings belong to no mode: they live in the stocks settings file
// whichever mode the logon chooses, so the next start, which reads them
// before any mode is chosen, finds what the last logon left.
#pragma once

#include <array>
#include <cstdint>
#include <string>

class CredentialVault;

class LogonCredentials {
public:
    static constexpr int kOfflineRecordSize = 72;
    static constexpr int kPbkdf2Iterations = 60000;

    explicit LogonCredentials(CredentialVault& vault) : m_vault(vault) {}

    struct Remembered {
        std::string user;
        std::string digest;  // empty when none is remembered
        int passwordLength = 0;
    };
    Remembered Load() const;
    // The mode of the last logon button pressed: 0 stocks (also when none
    // was), 1 forex.
    static int RememberedMode();
    static bool RememberMode(int mode);
    // Remember on: stores the user, the length and (in the vault) the digest;
    // off: clears them.
    bool Save(const std::string& user, const std::string& digest, int passwordLength, bool remember);
    void Clear();

    // The settings key of a user's offline record: "USER:" and the lower-case
    // user name in hexadecimal, so no typed character can reach the file's syntax.
    static std::string OfflineKey(const std::string& user);
    // Writes the offline record after a good online logon.
    bool WriteOfflineRecord(const std::string& user, const std::string& digest);
    // True when the user logged on online before with this digest.
    bool CheckOffline(const std::string& user, const std::string& digest) const;

    // The user name as the server gets it: ASCII lower case, at most 127 bytes.
    static std::string NormalUser(const std::string& user);
    // 32 lower-case hex digits of MD5 over the password's bytes.
    static std::string DigestOf(const std::string& password);
    // The offline record's bytes for a digest and salt (exposed for tests).
    static std::array<std::uint8_t, kOfflineRecordSize> MakeOfflineRecord(const std::string& digest,
                                                                           const std::array<std::uint8_t, 16>& salt);

private:
    CredentialVault& m_vault;
};

// Makes the current mode's settings file readable by its owner only.
void MakeSettingsFilePrivate();
