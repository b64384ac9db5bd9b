// The data server's 512-byte request record. The sender fills it and hands it
// to the application, which passes it to the writer thread; the writer frees it.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

// Request kinds passed with a request (the thread message's wParam).
enum KDSRequestKind : int {
    KDS_REQUEST_WATCH = 2,
    KDS_REQUEST_DAILY = 3,
    KDS_REQUEST_INTRADAY = 4,
    KDS_REQUEST_SPEC = 5,
    KDS_REQUEST_LOOKUP = 6,
};

class KDSRequest {
public:
    static constexpr size_t kSize = 512;

    KDSRequest()
    {
        m_bytes.fill(0);
        PutInt16(0, 1);
    }

    uint8_t* Data() { return m_bytes.data(); }
    const uint8_t* Data() const { return m_bytes.data(); }

    void PutInt16(size_t offset, int16_t v) { Put(offset, &v, sizeof v); }
    void PutInt32(size_t offset, int32_t v) { Put(offset, &v, sizeof v); }
    int16_t GetInt16(size_t offset) const { int16_t v = 0; Get(offset, &v, sizeof v); return v; }
    int32_t GetInt32(size_t offset) const { int32_t v = 0; Get(offset, &v, sizeof v); return v; }

    void SetRequestType(int32_t type) { PutInt32(2, type); }
    int32_t GetRequestType() const { return GetInt32(2); }
    // The symbol is NUL-padded to 14 bytes; longer symbols are cut.
    void SetSymbol(const std::string& symbol)
    {
        uint8_t field[14] = {};
        std::memcpy(field, symbol.data(), symbol.size() < 14 ? symbol.size() : 14);
        Put(6, field, sizeof field);
    }
    std::string GetSymbol() const
    {
        const char* p = reinterpret_cast<const char*>(m_bytes.data() + 6);
        return std::string(p, strnlen(p, 14));
    }

private:
    void Put(size_t offset, const void* src, size_t n)
    {
        if (offset + n <= kSize)
            std::memcpy(m_bytes.data() + offset, src, n);
    }
    void Get(size_t offset, void* dst, size_t n) const
    {
        if (offset + n <= kSize)
            std::memcpy(dst, m_bytes.data() + offset, n);
    }

    std::array<uint8_t, kSize> m_bytes;
};
