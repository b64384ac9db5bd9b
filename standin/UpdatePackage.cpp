#include "standin/UpdatePackage.h"

#include "standin/WebStandin.h"

#include "foundation/DetachedSignature.h"
#include "foundation/ReleaseManifest.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <cstdio>
#include <memory>
#include <vector>

namespace standin {

namespace {

constexpr std::size_t kKeyBytes = 32;

// These deleters let unique_ptr free OpenSSL's objects on early returns too.
struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;

std::string Base64(const unsigned char* bytes, std::size_t size)
{
    // Four characters for each started group of three bytes, plus the NUL that EVP_EncodeBlock
    // appends: 32 bytes need 4 * 11 + 1 = 45. The returned count, 44, leaves the NUL out.
    std::vector<unsigned char> out(4 * ((size + 2) / 3) + 1);
    const int written = EVP_EncodeBlock(out.data(), bytes, static_cast<int>(size));
    return std::string(reinterpret_cast<const char*>(out.data()), static_cast<std::size_t>(written));
}

// Null when the text does not decode or OpenSSL refuses the seed, so callers test the key before
// using it.
Key PrivateKey(std::string_view base64)
{
    // An Ed25519 private key is a 32-byte seed, written as a public key is.
    std::array<std::uint8_t, signature::kPublicKeyBytes> seed{};
    if (!signature::DecodePublicKey(base64, seed))
        return nullptr;
    return Key(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, seed.data(), seed.size()));
}

} // namespace

std::string SignEd25519(std::string_view data, std::string_view privateKeyBase64)
{
    const Key key = PrivateKey(privateKeyBase64);
    std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
    std::string signature(64, '\0');
    std::size_t size = signature.size();
    // Ed25519 does its own hashing, so no digest is named and the data is signed in a single call.
    // The order of the tests keeps a null key or context from reaching OpenSSL.
    if (!key || !context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
                       reinterpret_cast<const unsigned char*>(data.data()), data.size()) != 1) {
        // Otherwise the queued errors would still be there for a later OpenSSL caller on this
        // thread.
        ERR_clear_error();
        return {};
    }
    signature.resize(size);
    return signature;
}

std::string NewEd25519PrivateKey()
{
    std::array<unsigned char, kKeyBytes> seed{};
    if (RAND_bytes(seed.data(), static_cast<int>(seed.size())) != 1)
        return {};
    return Base64(seed.data(), seed.size());
}

std::string Ed25519PublicKeyOf(std::string_view privateKeyBase64)
{
    const Key key = PrivateKey(privateKeyBase64);
    std::array<unsigned char, kKeyBytes> raw{};
    std::size_t size = raw.size();
    if (!key || EVP_PKEY_get_raw_public_key(key.get(), raw.data(), &size) != 1 || size != raw.size())
        return {};
    return Base64(raw.data(), raw.size());
}

std::string Md5Hex(std::string_view data)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(data.data(), data.size(), digest, &size, EVP_md5(), nullptr) != 1)
        return {};
    std::string hex;
    char pair[3];
    for (unsigned int i = 0; i < size; ++i) {
        // Zero padding keeps two digits for each byte (10 gives "0a"), and with the NUL they fill
        // pair exactly.
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

UpdateFiles MakeUpdateFiles(const std::string& program, const std::string& fileName, UpdateSigning signing,
                            std::uint32_t version)
{
    UpdateFiles files;
    files.program = program;
    ReleaseManifest manifest = ReleaseManifest::Of(version, fileName, program);
    // Changed before Text() is taken, so the signature covers the wrong length and still matches
    // the manifest: 1000 goes out as 1001.
    if (signing == UpdateSigning::LengthMisstated)
        manifest.length += 1;
    files.manifest = manifest.Text();
    switch (signing) {
    case UpdateSigning::Demo:
    case UpdateSigning::LengthMisstated: files.signature = SignEd25519(files.manifest, kDemoUpdatePrivateKey); break;
    // The new key lives only for this call; neither half is kept.
    case UpdateSigning::OtherKey: files.signature = SignEd25519(files.manifest, NewEd25519PrivateKey()); break;
    case UpdateSigning::Unsigned: break;
    case UpdateSigning::TamperedLater:
        // Signed before the program changes, so manifest and signature go on describing the
        // original bytes. "abc" then becomes "ab#" and "ab#" becomes "ab!"; an empty program stays
        // empty.
        files.signature = SignEd25519(files.manifest, kDemoUpdatePrivateKey);
        // The same length, another last byte: only the digest tells.
        if (!files.program.empty())
            files.program.back() = files.program.back() == '#' ? '!' : '#';
        break;
    }
    // Digests files.program, not the parameter, so that a changed last byte is included.
    files.checksum = Md5Hex(files.program) + "\n";
    return files;
}

void PublishUpdate(WebStandin& web, const std::string& exePath, const UpdateFiles& files)
{
    web.Publish(exePath, files.program);
    std::string checksumPath = exePath;
    // The size test keeps the subtraction from wrapping on short paths. The match is
    // case-sensitive: "/app.exe" gives "/app.md5".
    if (checksumPath.size() >= 4 && checksumPath.compare(checksumPath.size() - 4, 4, ".exe") == 0)
        checksumPath.replace(checksumPath.size() - 4, 4, ".md5");
    web.Publish(checksumPath, files.checksum);
    web.Publish(exePath + ".manifest", files.manifest);
    if (!files.signature.empty())
        web.Publish(exePath + ".manifest.sig", files.signature);
}

} // namespace standin
