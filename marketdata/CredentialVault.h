// Where the remembered password digest is kept: the desktop keyring (the
// freedesktop secret service, through libsecret) when one runs, else a file
// only the user can read (mode 0600). Secrets never go to the settings file
// or a log.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

class CredentialVault {
public:
    virtual ~CredentialVault() = default;
    virtual bool Store(const std::string& key, const std::string& secret) = 0;
    virtual std::optional<std::string> Load(const std::string& key) = 0;
    virtual bool Erase(const std::string& key) = 0;
};

// A file of "key=hex(secret)" lines, rewritten whole (temporary file renamed
// over it) with mode 0600.
class FileCredentialVault : public CredentialVault {
public:
    explicit FileCredentialVault(std::string path) : m_path(std::move(path)) {}
    bool Store(const std::string& key, const std::string& secret) override;
    std::optional<std::string> Load(const std::string& key) override;
    bool Erase(const std::string& key) override;
    const std::string& Path() const { return m_path; }

private:
    std::map<std::string, std::string> Read() const;
    bool Write(const std::map<std::string, std::string>& entries) const;
    std::string m_path;
};

// The secret service's collection, under the schema "org.qrnkv.Credentials".
class SecretServiceVault : public CredentialVault {
public:
    // True when a secret service owns its name on the session bus (asked
    // with a short time-out, so a desktop without one costs nothing).
    static bool IsAvailable();
    bool Store(const std::string& key, const std::string& secret) override;
    std::optional<std::string> Load(const std::string& key) override;
    bool Erase(const std::string& key) override;
};

// The keyring when one runs, else "credentials" (0600) in the data folder.
std::unique_ptr<CredentialVault> MakeDefaultCredentialVault();
