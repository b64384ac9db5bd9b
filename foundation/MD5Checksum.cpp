#include "foundation/MD5Checksum.h"

#include <bit>
#include <cerrno>
#include <cstring>
#include <memory>
#include <system_error>
#include <vector>

namespace {

// Bytes read from a file per call; large reads keep the digest of a big
// update package limited by the hash, not by the number of reads.
constexpr std::size_t kFileBlockSize = 256 * 1024;

inline std::uint32_t LoadLittleEndian32(const std::uint8_t* p)
{
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    if constexpr (std::endian::native == std::endian::big)
        v = (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
    return v;
}

inline void StoreLittleEndian32(std::uint8_t* p, std::uint32_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
}

inline std::uint32_t F(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return z ^ (x & (y ^ z)); }
inline std::uint32_t G(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return y ^ (z & (x ^ y)); }
inline std::uint32_t H(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return x ^ y ^ z; }
inline std::uint32_t I(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return y ^ (x | ~z); }

#define MD5_STEP(f, a, b, c, d, x, s, ac)          \
    do {                                           \
        (a) += f((b), (c), (d)) + (x) + (ac);      \
        (a) = std::rotl((a), (s));                 \
        (a) += (b);                                \
    } while (0)

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

} // namespace

CMD5Checksum::CMD5Checksum()
{
    m_state[0] = 0x67452301u;
    m_state[1] = 0xefcdab89u;
    m_state[2] = 0x98badcfeu;
    m_state[3] = 0x10325476u;
    m_count[0] = m_count[1] = 0;
    std::memset(m_buffer, 0, sizeof m_buffer);
}

CMD5Checksum::~CMD5Checksum() = default;

void CMD5Checksum::Transform(const std::uint8_t block[64])
{
    TransformBlocks(block, 1);
}

void CMD5Checksum::TransformBlocks(const std::uint8_t* data, std::size_t blocks)
{
    std::uint32_t a0 = m_state[0], b0 = m_state[1], c0 = m_state[2], d0 = m_state[3];
    for (; blocks > 0; --blocks, data += 64) {
        std::uint32_t x[16];
        for (int i = 0; i < 16; ++i)
            x[i] = LoadLittleEndian32(data + 4 * i);
        std::uint32_t a = a0, b = b0, c = c0, d = d0;

        MD5_STEP(F, a, b, c, d, x[0], 7, 0xd76aa478u);
        MD5_STEP(F, d, a, b, c, x[1], 12, 0xe8c7b756u);
        MD5_STEP(F, c, d, a, b, x[2], 17, 0x242070dbu);
        MD5_STEP(F, b, c, d, a, x[3], 22, 0xc1bdceeeu);
        MD5_STEP(F, a, b, c, d, x[4], 7, 0xf57c0fafu);
        MD5_STEP(F, d, a, b, c, x[5], 12, 0x4787c62au);
        MD5_STEP(F, c, d, a, b, x[6], 17, 0xa8304613u);
        MD5_STEP(F, b, c, d, a, x[7], 22, 0xfd469501u);
        MD5_STEP(F, a, b, c, d, x[8], 7, 0x698098d8u);
        MD5_STEP(F, d, a, b, c, x[9], 12, 0x8b44f7afu);
        MD5_STEP(F, c, d, a, b, x[10], 17, 0xffff5bb1u);
        MD5_STEP(F, b, c, d, a, x[11], 22, 0x895cd7beu);
        MD5_STEP(F, a, b, c, d, x[12], 7, 0x6b901122u);
        MD5_STEP(F, d, a, b, c, x[13], 12, 0xfd987193u);
        MD5_STEP(F, c, d, a, b, x[14], 17, 0xa679438eu);
        MD5_STEP(F, b, c, d, a, x[15], 22, 0x49b40821u);

        MD5_STEP(G, a, b, c, d, x[1], 5, 0xf61e2562u);
        MD5_STEP(G, d, a, b, c, x[6], 9, 0xc040b340u);
        MD5_STEP(G, c, d, a, b, x[11], 14, 0x265e5a51u);
        MD5_STEP(G, b, c, d, a, x[0], 20, 0xe9b6c7aau);
        MD5_STEP(G, a, b, c, d, x[5], 5, 0xd62f105du);
        MD5_STEP(G, d, a, b, c, x[10], 9, 0x02441453u);
        MD5_STEP(G, c, d, a, b, x[15], 14, 0xd8a1e681u);
        MD5_STEP(G, b, c, d, a, x[4], 20, 0xe7d3fbc8u);
        MD5_STEP(G, a, b, c, d, x[9], 5, 0x21e1cde6u);
        MD5_STEP(G, d, a, b, c, x[14], 9, 0xc33707d6u);
        MD5_STEP(G, c, d, a, b, x[3], 14, 0xf4d50d87u);
        MD5_STEP(G, b, c, d, a, x[8], 20, 0x455a14edu);
        MD5_STEP(G, a, b, c, d, x[13], 5, 0xa9e3e905u);
        MD5_STEP(G, d, a, b, c, x[2], 9, 0xfcefa3f8u);
        MD5_STEP(G, c, d, a, b, x[7], 14, 0x676f02d9u);
        MD5_STEP(G, b, c, d, a, x[12], 20, 0x8d2a4c8au);

        MD5_STEP(H, a, b, c, d, x[5], 4, 0xfffa3942u);
        MD5_STEP(H, d, a, b, c, x[8], 11, 0x8771f681u);
        MD5_STEP(H, c, d, a, b, x[11], 16, 0x6d9d6122u);
        MD5_STEP(H, b, c, d, a, x[14], 23, 0xfde5380cu);
        MD5_STEP(H, a, b, c, d, x[1], 4, 0xa4beea44u);
        MD5_STEP(H, d, a, b, c, x[4], 11, 0x4bdecfa9u);
        MD5_STEP(H, c, d, a, b, x[7], 16, 0xf6bb4b60u);
        MD5_STEP(H, b, c, d, a, x[10], 23, 0xbebfbc70u);
        MD5_STEP(H, a, b, c, d, x[13], 4, 0x289b7ec6u);
        MD5_STEP(H, d, a, b, c, x[0], 11, 0xeaa127fau);
        MD5_STEP(H, c, d, a, b, x[3], 16, 0xd4ef3085u);
        MD5_STEP(H, b, c, d, a, x[6], 23, 0x04881d05u);
        MD5_STEP(H, a, b, c, d, x[9], 4, 0xd9d4d039u);
        MD5_STEP(H, d, a, b, c, x[12], 11, 0xe6db99e5u);
        MD5_STEP(H, c, d, a, b, x[15], 16, 0x1fa27cf8u);
        MD5_STEP(H, b, c, d, a, x[2], 23, 0xc4ac5665u);

        MD5_STEP(I, a, b, c, d, x[0], 6, 0xf4292244u);
        MD5_STEP(I, d, a, b, c, x[7], 10, 0x432aff97u);
        MD5_STEP(I, c, d, a, b, x[14], 15, 0xab9423a7u);
        MD5_STEP(I, b, c, d, a, x[5], 21, 0xfc93a039u);
        MD5_STEP(I, a, b, c, d, x[12], 6, 0x655b59c3u);
        MD5_STEP(I, d, a, b, c, x[3], 10, 0x8f0ccc92u);
        MD5_STEP(I, c, d, a, b, x[10], 15, 0xffeff47du);
        MD5_STEP(I, b, c, d, a, x[1], 21, 0x85845dd1u);
        MD5_STEP(I, a, b, c, d, x[8], 6, 0x6fa87e4fu);
        MD5_STEP(I, d, a, b, c, x[15], 10, 0xfe2ce6e0u);
        MD5_STEP(I, c, d, a, b, x[6], 15, 0xa3014314u);
        MD5_STEP(I, b, c, d, a, x[13], 21, 0x4e0811a1u);
        MD5_STEP(I, a, b, c, d, x[4], 6, 0xf7537e82u);
        MD5_STEP(I, d, a, b, c, x[11], 10, 0xbd3af235u);
        MD5_STEP(I, c, d, a, b, x[2], 15, 0x2ad7d2bbu);
        MD5_STEP(I, b, c, d, a, x[9], 21, 0xeb86d391u);

        a0 += a;
        b0 += b;
        c0 += c;
        d0 += d;
    }
    m_state[0] = a0;
    m_state[1] = b0;
    m_state[2] = c0;
    m_state[3] = d0;
}

#undef MD5_STEP

void CMD5Checksum::Update(const void* data, std::size_t length)
{
    const auto* input = static_cast<const std::uint8_t*>(data);
    std::size_t index = (m_count[0] >> 3) & 0x3F;

    const std::uint64_t bits = (static_cast<std::uint64_t>(m_count[1]) << 32 | m_count[0])
                               + (static_cast<std::uint64_t>(length) << 3);
    m_count[0] = static_cast<std::uint32_t>(bits);
    m_count[1] = static_cast<std::uint32_t>(bits >> 32);

    if (index > 0) {
        const std::size_t room = 64 - index;
        if (length < room) {
            std::memcpy(m_buffer + index, input, length);
            return;
        }
        std::memcpy(m_buffer + index, input, room);
        Transform(m_buffer);
        input += room;
        length -= room;
    }
    const std::size_t blocks = length / 64;
    if (blocks > 0)
        TransformBlocks(input, blocks);
    const std::size_t rest = length % 64;
    if (rest > 0)
        std::memcpy(m_buffer, input + blocks * 64, rest);
}

std::string CMD5Checksum::Final()
{
    std::uint8_t lengthBytes[8];
    StoreLittleEndian32(lengthBytes, m_count[0]);
    StoreLittleEndian32(lengthBytes + 4, m_count[1]);

    // Pad with 0x80 and zeros to 56 bytes modulo 64, then the bit count.
    static const std::uint8_t kPadding[64] = {0x80};
    const std::size_t index = (m_count[0] >> 3) & 0x3F;
    const std::size_t padLength = (index < 56) ? (56 - index) : (120 - index);
    Update(kPadding, padLength);
    Update(lengthBytes, 8);

    std::uint8_t digest[16];
    for (int i = 0; i < 4; ++i)
        StoreLittleEndian32(digest + 4 * i, m_state[i]);
    return DigestToText(digest);
}

std::string CMD5Checksum::DigestToText(const std::uint8_t digest[16])
{
    static const char kHex[] = "0123456789abcdef";
    std::string text(32, '0');
    for (int i = 0; i < 16; ++i) {
        text[2 * i] = kHex[digest[i] >> 4];
        text[2 * i + 1] = kHex[digest[i] & 0x0F];
    }
    return text;
}

std::string CMD5Checksum::GetMD5OfBuffer(const void* data, std::size_t length)
{
    CMD5Checksum md5;
    if (length > 0)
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
        const std::size_t got = std::fread(block.data(), 1, block.size(), file);
        if (got > 0) {
            md5.Update(block.data(), got);
            continue;
        }
        if (std::ferror(file))
            throw std::system_error(errno != 0 ? errno : EIO, std::generic_category(), "MD5 read failed");
        break;
    }
    return md5.Final();
}

std::string CMD5Checksum::GetMD5OfFile(const std::string& path)
{
    errno = 0;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file)
        throw std::system_error(errno != 0 ? errno : ENOENT, std::generic_category(),
                                "cannot open \"" + path + "\" for its MD5");
    try {
        return GetMD5OfOpenFile(file.get());
    } catch (const std::system_error& e) {
        throw std::system_error(e.code(), "cannot read \"" + path + "\" for its MD5");
    }
}
