/*
 * Keeps a logon's remembered user, password length and mode in the settings file, and its password
 * digest in the vault, then reads them back for the next start. A successful online logon can also
 * leave a record with a key derived from the digest under a random salt. The offline check repeats
 * that derivation with the salt and iteration count found in the record and compares the keys.
 * Writing and checking must therefore agree on the byte layout and on the normalized user name
 * that forms the settings key. Each access selects the stocks settings first, so the current mode
 * does not matter.
 */
#include "marketdata/LogonCredentials.h"

#include "foundation/DataFolder.h"
#include "foundation/MD5Checksum.h"
#include "foundation/PreferenceStore.h"
#include "marketdata/CredentialVault.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>

#include <cctype>
#include <cstring>

namespace {

constexpr const char* kUserKey = "USERNAME";
constexpr const char* kDigestKey = "MD5PASS";
constexpr const char* kLengthKey = "REMEMBER_PASSS";
// Same text as kDigestKey but a different store: this one names the vault's entry, the other a
// settings key that is only ever written empty.
constexpr const char* kVaultDigestKey = "MD5PASS";
constexpr const char* kModeKey = "PROGRAM_STATE";
// The settings file of the logon's settings: the stocks one.
constexpr int kLogonSettingsMode = 0;
constexpr std::size_t kMaxUserBytes = 127;
// Offline record: 0..31 derived key, 32 zero, 33..48 salt, 49..52 iterations.
constexpr std::size_t kSaltAt = 33;
constexpr std::size_t kIterationsAt = 49;

// The digest text is the PBKDF2 password, and salt must point at 16 readable bytes. Equal inputs
// give equal keys, which the offline check depends on.
std::array<std::uint8_t, 32> Derive(const std::string& digest, const std::uint8_t* salt, std::uint32_t iterations)
{
    std::array<std::uint8_t, 32> key{};
    PKCS5_PBKDF2_HMAC(digest.data(), static_cast<int>(digest.size()), salt, 16, static_cast<int>(iterations),
                      EVP_sha256(), static_cast<int>(key.size()), key.data());
    return key;
}

} // namespace

std::string LogonCredentials::NormalUser(const std::string& user)
{
    // Cut first, then lowered byte by byte in the ASCII range only, so the result does not depend
    // on the locale and other bytes pass unchanged.
    std::string out = user.substr(0, kMaxUserBytes);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string LogonCredentials::DigestOf(const std::string& password)
{
    return CMD5Checksum::GetMD5OfBuffer(password);
}

std::string LogonCredentials::OfflineKey(const std::string& user)
{
    static const char* digits = "0123456789abcdef";
    std::string key = "USER:";
    // Each byte becomes two digits, high half first: "Ab" is lowered to "ab" and gives
    // "USER:6162". The unsigned type keeps bytes above 127 from becoming negative indexes.
    for (unsigned char c : NormalUser(user)) {
        key.push_back(digits[c >> 4]);
        key.push_back(digits[c & 15]);
    }
    return key;
}

LogonCredentials::Remembered LogonCredentials::Load() const
{
    const ScopedSettingsMode logonSettings(kLogonSettingsMode);
    Remembered r;
    GetPrefString(kUserKey, r.user);
    int length = 0;
    GetPref(kLengthKey, &length, sizeof length, PREF_INT, -1);
    // The vault is asked only when a positive length was stored. The digest and length are filled
    // in together or not at all, while the user name is returned either way.
    if (length > 0) {
        if (auto digest = m_vault.Load(kVaultDigestKey); digest && digest->size() == 32) {
            r.digest = *digest;
            r.passwordLength = length;
        }
    }
    return r;
}

int LogonCredentials::RememberedMode()
{
    const ScopedSettingsMode logonSettings(kLogonSettingsMode);
    int mode = 0;
    GetPref(kModeKey, &mode, sizeof mode, PREF_INT, -1);
    // Any stored value other than 1 counts as stocks, so callers see only 0 or 1.
    return mode == 1 ? 1 : 0;
}

bool LogonCredentials::RememberMode(int mode)
{
    const ScopedSettingsMode logonSettings(kLogonSettingsMode);
    return SetPref(kModeKey, &mode, sizeof mode, PREF_INT, -1) != 0;
}

bool LogonCredentials::Save(const std::string& user, const std::string& digest, int passwordLength, bool remember)
{
    const ScopedSettingsMode logonSettings(kLogonSettingsMode);
    if (!remember) {
        Clear();
        return true;
    }
    bool ok = SetPrefString(kUserKey, NormalUser(user)) != 0;
    // The call stands before "&& ok" so that it runs even when an earlier store failed; the result
    // is true only if all of them succeeded.
    ok = SetPrefString(kDigestKey, std::string()) != 0 && ok;  // never the digest itself
    ok = SetPref(kLengthKey, &passwordLength, sizeof passwordLength, PREF_INT, -1) != 0 && ok;
    ok = m_vault.Store(kVaultDigestKey, digest) && ok;
    MakeSettingsFilePrivate();
    return ok;
}

void LogonCredentials::Clear()
{
    const ScopedSettingsMode logonSettings(kLogonSettingsMode);
    const int zero = 0;
    SetPrefString(kUserKey, std::string());
    SetPrefString(kDigestKey, std::string());
    SetPref(kLengthKey, &zero, sizeof zero, PREF_INT, -1);
    // The digest lives outside the settings file, so blanking the settings alone would leave it
    // behind.
    m_vault.Erase(kVaultDigestKey);
    MakeSettingsFilePrivate();
}

std::array<std::uint8_t, LogonCredentials::kOfflineRecordSize>
LogonCredentials::MakeOfflineRecord(const std::string& digest, const std::array<std::uint8_t, 16>& salt)
{
    std::array<std::uint8_t, kOfflineRecordSize> record{};
    const auto key = Derive(digest, salt.data(), kPbkdf2Iterations);
    std::memcpy(record.data(), key.data(), key.size());
    std::memcpy(record.data() + kSaltAt, salt.data(), salt.size());
    const std::uint32_t iterations = kPbkdf2Iterations;
    // Lowest byte first, as CheckOffline reads it: 60000 is stored as 96, 234, 0, 0.
    for (int i = 0; i < 4; ++i)
        record[kIterationsAt + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(iterations >> (8 * i));
    return record;
}

bool LogonCredentials::WriteOfflineRecord(const std::string& user, const std::string& digest)
{
    std::array<std::uint8_t, 16> salt{};
    // Without fresh random bytes nothing is written, and an earlier record of this user stays as
    // it was.
    if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1)
        return false;
    const ScopedSettingsMode logonSettings(kLogonSettingsMode);
    auto record = MakeOfflineRecord(digest, salt);
    const bool ok = SetPref(OfflineKey(user), record.data(), 1, PREF_BYTE_ARRAY, kOfflineRecordSize) != 0;
    MakeSettingsFilePrivate();
    return ok;
}

bool LogonCredentials::CheckOffline(const std::string& user, const std::string& digest) const
{
    // Starts as zeros, so if the read fills in nothing, the iteration count is 0 and the check
    // fails below.
    std::array<std::uint8_t, kOfflineRecordSize> record{};
    {
        const ScopedSettingsMode logonSettings(kLogonSettingsMode);
        GetPref(OfflineKey(user), record.data(), 1, PREF_BYTE_ARRAY, kOfflineRecordSize);
    }
    std::uint32_t iterations = 0;
    for (int i = 0; i < 4; ++i)
        iterations |= static_cast<std::uint32_t>(record[kIterationsAt + static_cast<std::size_t>(i)]) << (8 * i);
    // The count comes from the file, so it is bounded before use: 0 marks an absent record, and a
    // huge value would stall the logon in the derivation. A digest must be the 32 hex digits of an
    // MD5.
    if (iterations == 0 || iterations > 10'000'000 || digest.size() != 32)
        return false;
    // Uses the record's own count, not kPbkdf2Iterations, so records written with another count
    // still verify after the constant changes.
    const auto key = Derive(digest, record.data() + kSaltAt, iterations);
    // Compares all 32 bytes in constant time, so the duration does not tell how many leading bytes
    // matched.
    return CRYPTO_memcmp(key.data(), record.data(), key.size()) == 0;
}

void MakeSettingsFilePrivate()
{
    ::chmod(GetIniFilePath().c_str(), 0600);
}
