// MD5 message digest (RFC 1321) of a buffer, an open file or a named file,
// returned as 32 lowercase hexadecimal digits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

class CMD5Checksum {
public:
    // Digest of `length` bytes at `data`.
    static std::string GetMD5OfBuffer(const void* data, std::size_t length);
    static std::string GetMD5OfBuffer(const std::string& bytes)
    {
        return GetMD5OfBuffer(bytes.data(), bytes.size());
    }

    // Digest of everything read from the file's current position until a
    // read returns no byte. A read error throws std::system_error.
    static std::string GetMD5OfOpenFile(std::FILE* file);

    // Digest of the file at `path`. A file that cannot be opened, or a read
    // error, throws std::system_error naming the path; the file is closed in
    // every case.
    static std::string GetMD5OfFile(const std::string& path);

    CMD5Checksum();
    virtual ~CMD5Checksum();

    // Incremental use: feed bytes in any pieces, then take the digest once.
    void Update(const void* data, std::size_t length);
    std::string Final();

    // The 16 digest bytes as lowercase hexadecimal text.
    static std::string DigestToText(const std::uint8_t digest[16]);

private:
    void Transform(const std::uint8_t block[64]);
    void TransformBlocks(const std::uint8_t* data, std::size_t blocks);

    std::uint32_t m_state[4];
    std::uint32_t m_count[2]; // bits processed, low then high half
    std::uint8_t m_buffer[64];
};
