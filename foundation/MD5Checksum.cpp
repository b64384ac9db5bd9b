/*
 * Computes MD5 digests through one OpenSSL context per object: the constructor prepares it, Update
 * feeds it and Final ends it. The static helpers run that same sequence on a local object, and the
 * named-file one opens the file and passes it to the open-file one. Digest failures are remembered
 * in a flag and end as an empty text, while file failures throw.
 */
#include "foundation/MD5Checksum.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <cerrno>
#include <system_error>
#include <vector>

namespace {

// Bytes read from a file per call; large reads keep the digest of a big
// update package limited by the hash, not by the number of reads.
constexpr std::size_t kFileBlockSize = 256 * 1024;
constexpr std::size_t kDigestBytes = 16;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

} // namespace

void CMD5Checksum::ContextFree::operator()(evp_md_ctx_st* context) const
{
    EVP_MD_CTX_free(context);
}

CMD5Checksum::CMD5Checksum() : m_context(EVP_MD_CTX_new())
{
    // The context is tested first, so a failed allocation never reaches the init call. The
    // constructor does not throw; the failure shows later as an empty digest.
    m_usable = m_context && EVP_DigestInit_ex(m_context.get(), EVP_md5(), nullptr) == 1;
    if (!m_usable)
        ERR_clear_error();
}

CMD5Checksum::~CMD5Checksum() = default;

void CMD5Checksum::Update(const void* data, std::size_t length)
{
    // Zero length is skipped, so an empty buffer may come with a null pointer. After one failure
    // further data is ignored.
    if (m_usable && length > 0 && EVP_DigestUpdate(m_context.get(), data, length) != 1) {
        m_usable = false;
        ERR_clear_error();
    }
}

// An empty text when the digest is not available (it then matches nothing).
std::string CMD5Checksum::Final()
{
    std::uint8_t digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    const bool done = m_usable && EVP_DigestFinal_ex(m_context.get(), digest, &size) == 1 && size == kDigestBytes;
    // Cleared on success too, so a second Final gives an empty text and a later Update does
    // nothing.
    m_usable = false;
    if (!done) {
        ERR_clear_error();
        return {};
    }
    return DigestToText(digest);
}

std::string CMD5Checksum::DigestToText(const std::uint8_t digest[16])
{
    static const char kHex[] = "0123456789abcdef";
    std::string text(2 * kDigestBytes, '0');
    for (std::size_t i = 0; i < kDigestBytes; ++i) {
        // High half first: byte 0x3A becomes "3" and then "a".
        text[2 * i] = kHex[digest[i] >> 4];
        text[2 * i + 1] = kHex[digest[i] & 0x0F];
    }
    return text;
}

std::string CMD5Checksum::GetMD5OfBuffer(const void* data, std::size_t length)
{
    CMD5Checksum md5;
    md5.Update(data, length);
    return md5.Final();
}

std::string CMD5Checksum::GetMD5OfOpenFile(std::FILE* file)
{
    if (file == nullptr)
        throw std::system_error(EBADF, std::generic_category(), "MD5 of a file that is not open");
    CMD5Checksum md5;
    std::vector<std::uint8_t> block(kFileBlockSize);
    for (;;) {
        // A short read does not end the loop, only a read of nothing does. A regular file of
        // 600000 bytes comes as 262144, 262144 and 75712, then 0.
        const std::size_t got = std::fread(block.data(), 1, block.size(), file);
        if (got > 0) {
            md5.Update(block.data(), got);
            continue;
        }
        // A read of nothing means either end of file or an error, and only ferror tells them
        // apart. EIO stands in when errno is 0, which would read as success.
        if (std::ferror(file))
            throw std::system_error(errno != 0 ? errno : EIO, std::generic_category(), "MD5 read failed");
        break;
    }
    return md5.Final();
}

std::string CMD5Checksum::GetMD5OfFile(const std::string& path)
{
    // Cleared so that a value left by an earlier call is not reported as the reason the open
    // failed.
    errno = 0;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file)
        throw std::system_error(errno != 0 ? errno : ENOENT, std::generic_category(),
                                "cannot open \"" + path + "\" for its MD5");
    try {
        return GetMD5OfOpenFile(file.get());
    } catch (const std::system_error& e) {
        // Thrown again with the same error code, now with the path, which the inner method does
        // not know.
        throw std::system_error(e.code(), "cannot read \"" + path + "\" for its MD5");
    }
}
