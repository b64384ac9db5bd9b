// Binary archive for serialising documents: little-endian numbers, raw bytes
// and length-prefixed texts, written to or read from an in-memory buffer or
// a file. Every short read throws CArchiveException, so a truncated or
// corrupt input can never quietly turn into default values.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

class CArchiveException : public std::runtime_error {
public:
    enum Cause { generic = 1, endOfFile = 2, badLength = 3, badMode = 4, fileError = 5 };

    CArchiveException(Cause cause, const std::string& what) : std::runtime_error(what), m_cause(cause) {}

    Cause m_cause;
};

class CArchive {
public:
    enum Mode { store = 0, load = 1 };

    // Storing appends to `buffer`; loading reads `buffer` from its start. The
    // buffer must outlive the archive.
    CArchive(std::vector<std::uint8_t>& buffer, Mode mode);
    // Loads from bytes the caller keeps alive.
    CArchive(const void* data, std::size_t size);

    // Loading reads the whole file now (throws when it cannot be read).
    // Storing collects the bytes and writes them on Close(): to a temporary
    // file in the same folder renamed over `path`, so the old file survives
    // any failure. An archive destroyed without Close() writes nothing.
    static CArchive ForFile(const std::string& path, Mode mode);

    CArchive(CArchive&&) = default;
    CArchive& operator=(CArchive&&) = default;
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;
    ~CArchive() = default;

    bool IsStoring() const { return m_mode == store; }
    bool IsLoading() const { return m_mode == load; }

    // Commits a file being stored (throws on failure); otherwise does nothing.
    void Close();

    // Bytes not yet read (loading; 0 when storing).
    std::size_t BytesLeft() const { return m_size - m_pos; }
    // Bytes read so far (loading) or written so far (storing).
    std::size_t GetPosition() const { return IsStoring() ? (m_out ? m_out->size() : m_own.size()) : m_pos; }

    void Write(const void* data, std::size_t size)
    {
        if (m_mode != store || m_closed)
            ThrowBadWrite();
        std::vector<std::uint8_t>& out = m_out ? *m_out : m_own;
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        out.insert(out.end(), bytes, bytes + size);
    }

    // Exactly `size` bytes, or throws and consumes nothing.
    void Read(void* data, std::size_t size)
    {
        if (m_mode != load)
            ThrowBadRead();
        if (size > m_size - m_pos)
            ThrowShortRead(size);
        if (size > 0)
            std::memcpy(data, m_data + m_pos, size);
        m_pos += size;
    }

    // Text as an int32 byte count followed by the bytes, one byte per
    // character: a UTF-8 text goes out in Windows-1252 when every character
    // has a byte there (qrn::ToSingleByteText); reads keep the bytes.
    void WriteString(const std::string& text);
    // The same form with the bytes as they stand (file names).
    void WriteBytesString(const std::string& bytes);
    // A text in a fixed field of `fieldSize` bytes (a font's face name): the
    // text up to its first NUL, by the rule of WriteString, then zero bytes
    // to the field's end; at most fieldSize - 1 bytes of text, never the
    // start of a character without its end.
    void WriteFixedText(const char* text, std::size_t fieldSize);
    void ReadString(std::string& text);

    // 1, 2, 4 and 8-byte integers, float, double and bool (one byte 0/1).
    template <typename T>
        requires(std::is_arithmetic_v<T> && (sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8))
    CArchive& operator<<(T value)
    {
        if constexpr (std::is_same_v<T, bool>) {
            const std::uint8_t byte = value ? 1 : 0;
            Write(&byte, 1);
        } else {
            unsigned char bytes[sizeof(T)];
            std::memcpy(bytes, &value, sizeof(T));
            ToLittleEndian(bytes, sizeof(T));
            Write(bytes, sizeof(T));
        }
        return *this;
    }

    template <typename T>
        requires(std::is_arithmetic_v<T> && (sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8))
    CArchive& operator>>(T& value)
    {
        if constexpr (std::is_same_v<T, bool>) {
            std::uint8_t byte = 0;
            Read(&byte, 1);
            value = byte != 0;
        } else {
            unsigned char bytes[sizeof(T)];
            Read(bytes, sizeof(T));
            ToLittleEndian(bytes, sizeof(T));
            std::memcpy(&value, bytes, sizeof(T));
        }
        return *this;
    }

    CArchive& operator<<(const std::string& text)
    {
        WriteString(text);
        return *this;
    }
    CArchive& operator>>(std::string& text)
    {
        ReadString(text);
        return *this;
    }

private:
    CArchive() = default;

    static void ToLittleEndian(unsigned char* bytes, std::size_t size)
    {
        if constexpr (std::endian::native == std::endian::big) {
            for (std::size_t i = 0; i < size / 2; ++i)
                std::swap(bytes[i], bytes[size - 1 - i]);
        }
    }

    [[noreturn]] void ThrowBadWrite() const;
    [[noreturn]] void ThrowBadRead() const;
    [[noreturn]] void ThrowShortRead(std::size_t wanted) const;

    Mode m_mode = store;
    std::vector<std::uint8_t> m_own;            // file contents (either mode)
    std::vector<std::uint8_t>* m_out = nullptr; // storing target; null: m_own
    const std::uint8_t* m_data = nullptr;       // loading source (may point into m_own)
    std::size_t m_size = 0;
    std::size_t m_pos = 0;
    std::string m_path; // file being stored, empty otherwise
    bool m_closed = false;
};
