// Little-endian fields inside the data server's fixed-size byte records.
// Reads and writes outside the record do nothing (a read gives 0), so a wrong
// offset can never touch memory beyond it.
#pragma once

#include "platform/core/LittleEndian.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

namespace kds {

template <std::size_t N>
class WireBytes {
public:
    static constexpr std::size_t kSize = N;

    WireBytes() { m_bytes.fill(0); }

    std::uint8_t* Data() { return m_bytes.data(); }
    const std::uint8_t* Data() const { return m_bytes.data(); }

    template <typename T>
        requires std::is_arithmetic_v<T>
    void Put(std::size_t offset, T value)
    {
        if (Fits(offset, sizeof(T)))
            qrn::StoreLittleEndian(m_bytes.data() + offset, value);
    }

    template <typename T>
        requires std::is_arithmetic_v<T>
    T Get(std::size_t offset) const
    {
        return Fits(offset, sizeof(T)) ? qrn::LoadLittleEndian<T>(m_bytes.data() + offset) : T{};
    }

    void PutBytes(std::size_t offset, const void* data, std::size_t size)
    {
        if (Fits(offset, size) && size > 0)
            std::memcpy(m_bytes.data() + offset, data, size);
    }
    void GetBytes(std::size_t offset, void* out, std::size_t size) const
    {
        if (Fits(offset, size) && size > 0)
            std::memcpy(out, m_bytes.data() + offset, size);
    }

    // Text in a field of `width` bytes: cut to width - 1 characters and
    // NUL-padded, so the field always holds its terminator.
    void PutText(std::size_t offset, std::size_t width, const std::string& text)
    {
        if (!Fits(offset, width) || width == 0)
            return;
        std::memset(m_bytes.data() + offset, 0, width);
        std::memcpy(m_bytes.data() + offset, text.data(), text.size() < width ? text.size() : width - 1);
    }
    // Text of a field with no terminator: exactly the bytes given, NUL-padded.
    void PutRawText(std::size_t offset, std::size_t width, const std::string& text)
    {
        if (!Fits(offset, width))
            return;
        std::memset(m_bytes.data() + offset, 0, width);
        std::memcpy(m_bytes.data() + offset, text.data(), text.size() < width ? text.size() : width);
    }
    // Text of a field up to its first NUL, never beyond the field (a peer may
    // leave out the terminator).
    std::string GetText(std::size_t offset, std::size_t width) const
    {
        if (!Fits(offset, width))
            return {};
        const char* p = reinterpret_cast<const char*>(m_bytes.data() + offset);
        return std::string(p, strnlen(p, width));
    }

    bool operator==(const WireBytes& other) const = default;

private:
    static constexpr bool Fits(std::size_t offset, std::size_t size) { return offset <= N && size <= N - offset; }

    std::array<std::uint8_t, N> m_bytes;
};

} // namespace kds
