// qrnkv-sign-release: the publisher's command that makes the update key pair
// and signs a release with it (see "Program update" in the README).
//
//   qrnkv-sign-release new-key KEY.pem
//       Makes a new Ed25519 key pair. The private key goes to KEY.pem, made
//       readable by its owner only and never over an existing file; the
//       public key is printed as the program's setting UPDATE_PUBLIC_KEY
//       takes it (base64 of its 32 bytes).
//   qrnkv-sign-release public-key KEY.pem
//       Prints the public key of the private key in KEY.pem.
//   qrnkv-sign-release sign KEY.pem VERSION PROGRAM [NAME]
//       Writes beside PROGRAM its release manifest PROGRAM.manifest (VERSION
//       as four numbers "2.0.1.0", NAME, PROGRAM's length and SHA-256), the
//       manifest's detached signature PROGRAM.manifest.sig and the MD5
//       companion (PROGRAM's name with ".exe" replaced by ".md5"). NAME is
//       the file name the release is published under, by default PROGRAM's
//       own; it must hold ".exe". Publish the four files side by side.
//
// The private key never belongs in a repository: a key file inside a git work
// tree, or one that others may read, is refused.
#include "foundation/DetachedSignature.h"
#include "foundation/MD5Checksum.h"
#include "foundation/ReleaseManifest.h"
#include "platform/core/FileUtil.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
struct FileClose {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;

int Usage()
{
    std::fputs("usage: qrnkv-sign-release new-key KEY.pem\n"
               "       qrnkv-sign-release public-key KEY.pem\n"
               "       qrnkv-sign-release sign KEY.pem VERSION PROGRAM [NAME]\n",
               stderr);
    return 2;
}

int Fail(const std::string& why)
{
    std::fprintf(stderr, "qrnkv-sign-release: %s\n", why.c_str());
    return 1;
}

// The git work tree a path lies in, or an empty path.
fs::path EnclosingWorkTree(const fs::path& file)
{
    std::error_code ec;
    fs::path folder = fs::absolute(file, ec).lexically_normal().parent_path();
    for (; !folder.empty(); folder = folder.parent_path()) {
        if (fs::exists(folder / ".git", ec))
            return folder;
        if (folder == folder.root_path())
            break;
    }
    return {};
}

// Why the key file may not be used: inside a repository, or readable by others.
std::string KeyFileProblem(const std::string& path, bool mustExist)
{
    const fs::path tree = EnclosingWorkTree(path);
    if (!tree.empty())
        return "the key file " + path + " lies inside the git work tree " + tree.string() +
               "; keep the publisher's private key outside every repository";
    struct stat st{};
    if (!mustExist)
        return {};
    if (::stat(path.c_str(), &st) != 0)
        return "cannot read the key file " + path + ": " + std::strerror(errno);
    if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return "the key file " + path + " may be read by others; make it readable by its owner only (chmod 600)";
    return {};
}

std::string Base64(const unsigned char* bytes, std::size_t size)
{
    std::vector<unsigned char> text(4 * ((size + 2) / 3) + 1);
    const int written = EVP_EncodeBlock(text.data(), bytes, static_cast<int>(size));
    return std::string(reinterpret_cast<const char*>(text.data()), static_cast<std::size_t>(written));
}

std::string PublicKeyText(EVP_PKEY* key)
{
    unsigned char raw[signature::kPublicKeyBytes];
    std::size_t size = sizeof raw;
    if (EVP_PKEY_get_raw_public_key(key, raw, &size) != 1 || size != sizeof raw)
        return {};
    return Base64(raw, size);
}

Key ReadPrivateKey(const std::string& path, std::string& error)
{
    error = KeyFileProblem(path, true);
    if (!error.empty())
        return nullptr;
    std::unique_ptr<std::FILE, FileClose> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        error = "cannot open the key file " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    Key key(PEM_read_PrivateKey(file.get(), nullptr, nullptr, nullptr));
    if (!key || !EVP_PKEY_is_a(key.get(), "ED25519")) {
        ERR_clear_error();
        error = "the key file " + path + " holds no Ed25519 private key";
        return nullptr;
    }
    return key;
}

std::string Sign(EVP_PKEY* key, const std::string& data)
{
    std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
    std::string signatureBytes(signature::kSignatureBytes, '\0');
    std::size_t size = signatureBytes.size();
    if (!context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key) != 1 ||
        EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signatureBytes.data()), &size,
                       reinterpret_cast<const unsigned char*>(data.data()), data.size()) != 1 ||
        size != signature::kSignatureBytes) {
        ERR_clear_error();
        return {};
    }
    return signatureBytes;
}

int NewKey(const std::string& path)
{
    const std::string problem = KeyFileProblem(path, false);
    if (!problem.empty())
        return Fail(problem);
    Key key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
    if (!key)
        return Fail("no key pair could be made");
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return Fail("cannot create the key file " + path + ": " + std::strerror(errno) +
                    (errno == EEXIST ? " (an existing key is never overwritten)" : ""));
    std::unique_ptr<std::FILE, FileClose> file(::fdopen(fd, "wb"));
    if (!file) {
        ::close(fd);
        return Fail("cannot write the key file " + path);
    }
    const bool written = PEM_write_PrivateKey(file.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1 &&
                         std::fflush(file.get()) == 0 && ::fsync(fd) == 0;
    file.reset();
    if (!written) {
        ::unlink(path.c_str());
        return Fail("cannot write the key file " + path);
    }
    std::printf("%s\n", PublicKeyText(key.get()).c_str());
    return 0;
}

int PublicKey(const std::string& path)
{
    std::string error;
    const Key key = ReadPrivateKey(path, error);
    if (!key)
        return Fail(error);
    std::printf("%s\n", PublicKeyText(key.get()).c_str());
    return 0;
}

// A file to publish, readable as any new file is (the user's umask decides),
// not kept to its owner as the private key is.
bool WriteFile(const std::string& path, const std::string& bytes, std::string& error)
{
    if (!qrn::WriteFileAtomically(path, bytes.data(), bytes.size(), error))
        return false;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::chmod(path.c_str(), 0666 & ~mask) != 0) {
        error = "cannot make " + path + " readable: " + std::strerror(errno);
        return false;
    }
    return true;
}

// The MD5 companion's path: the program's folder and its published name with
// every ".exe" replaced by ".md5", as the program finds it.
std::string ChecksumPath(const std::string& program, std::string name)
{
    for (std::size_t at = name.find(".exe"); at != std::string::npos; at = name.find(".exe", at + 4))
        name.replace(at, 4, ".md5");
    return (fs::path(program).parent_path() / name).string();
}

int SignRelease(const std::string& keyPath, const std::string& versionText, const std::string& program,
                std::string name)
{
    std::string error;
    const Key key = ReadPrivateKey(keyPath, error);
    if (!key)
        return Fail(error);
    const std::optional<std::uint32_t> version = ParseReleaseVersion(versionText);
    if (!version)
        return Fail("the version \"" + versionText + "\" is not four numbers of 0 to 255 such as 2.0.1.0");
    if (name.empty())
        name = fs::path(program).filename().string();
    if (!IsPlainFileName(name) || name.find(".exe") == std::string::npos)
        return Fail("the published name \"" + name + "\" must be a plain file name holding \".exe\"");
    std::string bytes;
    if (!qrn::ReadWholeFile(program, bytes, error))
        return Fail("cannot read " + program + ": " + error);
    const std::string manifest = ReleaseManifest::Of(*version, name, bytes).Text();
    const std::string signatureBytes = Sign(key.get(), manifest);
    const std::string publicKey = PublicKeyText(key.get());
    // The program's own check, before anything is written.
    if (signatureBytes.empty() ||
        signature::VerifyEd25519(manifest, signatureBytes, publicKey) != signature::Check::Genuine)
        return Fail("the signature could not be made");
    const std::string manifestPath = program + ".manifest";
    const std::string checksumPath = ChecksumPath(program, name);
    if (!WriteFile(manifestPath, manifest, error) || !WriteFile(manifestPath + ".sig", signatureBytes, error) ||
        !WriteFile(checksumPath, CMD5Checksum::GetMD5OfBuffer(bytes) + "\n", error))
        return Fail(error);
    std::printf("%s\n%s.sig\n%s\nsigned by %s\n", manifestPath.c_str(), manifestPath.c_str(), checksumPath.c_str(),
                publicKey.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "new-key")
        return NewKey(args[1]);
    if (args.size() == 2 && args[0] == "public-key")
        return PublicKey(args[1]);
    if ((args.size() == 4 || args.size() == 5) && args[0] == "sign")
        return SignRelease(args[1], args[2], args[3], args.size() == 5 ? args[4] : std::string());
    return Usage();
}
