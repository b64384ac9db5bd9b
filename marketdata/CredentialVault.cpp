/*
 * Keeps secrets under keys in one of two stores with the same interface: the desktop keyring or a
 * private file. Both hold the secret as hex text, so arbitrary bytes survive a text line or a C
 * string. MakeDefaultCredentialVault picks the store, and the returned object keeps to it. The
 * file store caches nothing: it reads the whole file on each call and rewrites it whole for a
 * change.
 */
#include "marketdata/CredentialVault.h"

#include "foundation/DataFolder.h"
#include "foundation/Log.h"
#include "platform/core/FileUtil.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#ifdef QRN_HAVE_LIBSECRET
#include <libsecret/secret.h>
#endif

namespace {

// Two digits per byte, high half first: "JK" becomes "4a4b". The loop variable is unsigned so that
// bytes above 127 do not give a negative index.
std::string Hex(const std::string& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

// Undoes Hex. An odd length or a pair sscanf cannot read gives nullopt; empty text gives an empty
// secret.
std::optional<std::string> Unhex(const std::string& text)
{
    if (text.size() % 2)
        return std::nullopt;
    std::string out;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        unsigned v = 0;
        if (std::sscanf(text.c_str() + i, "%2x", &v) != 1)
            return std::nullopt;
        out.push_back(static_cast<char>(v));
    }
    return out;
}

} // namespace

std::map<std::string, std::string> FileCredentialVault::Read() const
{
    std::map<std::string, std::string> entries;
    std::ifstream in(m_path);
    std::string line;
    while (std::getline(in, line)) {
        // The first "=" ends the key, so a key must hold neither "=" nor a line break.
        const auto eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        if (auto secret = Unhex(line.substr(eq + 1)))
            entries[line.substr(0, eq)] = *secret;
    }
    return entries;
}

bool FileCredentialVault::Write(const std::map<std::string, std::string>& entries) const
{
    std::ostringstream out;
    for (const auto& [key, secret] : entries)
        out << key << '=' << Hex(secret) << '\n';
    const std::string text = out.str();
    // A unique temporary name of the form the start-up clean-up knows, so a
    // killed save leaves nothing behind for long.
    std::string temp = m_path + ".tmpXXXXXX";
    // mkostemp fills in the X's in place and creates the file beside the target, so that rename
    // can replace the target in one step.
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        QRN_LOG_ERROR("Unable to write the credentials file.\n");
        return false;
    }
    // A short write counts as a failure. The data is synced before the rename, so that the final
    // name does not come to stand for contents that never reached the disk.
    const bool ok = ::fchmod(fd, 0600) == 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
                    ::fsync(fd) == 0;
    ::close(fd);
    if (!ok || std::rename(temp.c_str(), m_path.c_str()) != 0) {
        ::unlink(temp.c_str());
        QRN_LOG_ERROR("Unable to write the credentials file.\n");
        return false;
    }
    // The rename is done by now, so a failure here is reported although the new entries are
    // already in place.
    if (!qrn::SyncFolderOf(m_path)) {
        QRN_LOG_ERROR("Unable to write the credentials file.\n");
        return false;
    }
    return true;
}

bool FileCredentialVault::Store(const std::string& key, const std::string& secret)
{
    auto entries = Read();
    entries[key] = secret;
    return Write(entries);
}

std::optional<std::string> FileCredentialVault::Load(const std::string& key)
{
    const auto entries = Read();
    auto it = entries.find(key);
    if (it == entries.end())
        return std::nullopt;
    return it->second;
}

bool FileCredentialVault::Erase(const std::string& key)
{
    auto entries = Read();
    // An absent key counts as erased, and the file is not touched.
    if (!entries.erase(key))
        return true;
    return Write(entries);
}

#ifdef QRN_HAVE_LIBSECRET
namespace {

const SecretSchema* Schema()
{
    static const SecretSchema schema = [] {
        // Zeroed first, because the empty attribute after "key" ends the list for libsecret.
        SecretSchema s{};
        s.name = "org.qrnkv.Credentials";
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0] = {"key", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return s;
    }();
    return &schema;
}

} // namespace

bool SecretServiceVault::IsAvailable()
{
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS"))
        return false;
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        g_clear_error(&error);
        return false;
    }
    // NameHasOwner does not start the service, so a keyring that is installed but not running
    // counts as absent. The wait is at most 500 ms.
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
        g_variant_new("(s)", "org.freedesktop.secrets"), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 500, nullptr,
        &error);
    bool owned = false;
    if (reply) {
        // g_variant_get writes a gboolean, which is an int, so a bool must not take its place.
        gboolean b = FALSE;
        g_variant_get(reply, "(b)", &b);
        owned = b;
        g_variant_unref(reply);
    }
    g_clear_error(&error);
    g_object_unref(bus);
    return owned;
}

bool SecretServiceVault::Store(const std::string& key, const std::string& secret)
{
    GError* error = nullptr;
    const std::string hex = Hex(secret);
    const gboolean ok = secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, "QRN KV data-server logon",
                                                   hex.c_str(), nullptr, &error, "key", key.c_str(), nullptr);
    g_clear_error(&error);
    return ok;
}

std::optional<std::string> SecretServiceVault::Load(const std::string& key)
{
    GError* error = nullptr;
    gchar* found = secret_password_lookup_sync(Schema(), nullptr, &error, "key", key.c_str(), nullptr);
    g_clear_error(&error);
    if (!found)
        return std::nullopt;
    auto secret = Unhex(found);
    secret_password_free(found);
    return secret;
}

bool SecretServiceVault::Erase(const std::string& key)
{
    GError* error = nullptr;
    secret_password_clear_sync(Schema(), nullptr, &error, "key", key.c_str(), nullptr);
    // Judged by the error, since the call also returns false when nothing matched; erasing an
    // absent key thus succeeds, as in the file store.
    const bool ok = error == nullptr;
    g_clear_error(&error);
    return ok;
}
#else
// Without libsecret this answer makes MakeDefaultCredentialVault choose the file.
bool SecretServiceVault::IsAvailable()
{
    return false;
}
bool SecretServiceVault::Store(const std::string&, const std::string&)
{
    return false;
}
std::optional<std::string> SecretServiceVault::Load(const std::string&)
{
    return std::nullopt;
}
bool SecretServiceVault::Erase(const std::string&)
{
    return false;
}
#endif

std::unique_ptr<CredentialVault> MakeDefaultCredentialVault()
{
    if (SecretServiceVault::IsAvailable())
        return std::make_unique<SecretServiceVault>();
    return std::make_unique<FileCredentialVault>(GetDataFolder() + "/credentials");
}
