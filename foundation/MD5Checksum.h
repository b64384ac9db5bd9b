// MD5 message digest (RFC 1321) of a buffer, an open file or a named file,
// returned as 32 lowercase hexadecimal digits. The digest is OpenSSL's; the
// data server's logon sends it of the password, the program update checks a
// download's companion file against it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

struct evp_md_ctx_st;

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
    struct ContextFree {
        void operator()(evp_md_ctx_st* context) const;
    };
    std::unique_ptr<evp_md_ctx_st, ContextFree> m_context;
    bool m_usable = false; // the digest could be set up and has not failed
};
