// Cuts a byte stream into whole 1127-byte response records, however the
// stream was split into pieces on its way.
#pragma once

#include "marketdata/KDSResponse.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

class KDSRecordAssembler {
public:
    // Feeds bytes; calls onRecord(const KDSResponse&) for every record completed.
    template <typename OnRecord>
    void Feed(const std::uint8_t* data, std::size_t size, OnRecord&& onRecord)
    {
        while (size > 0) {
            const std::size_t n = std::min(size, KDSResponse::kSize - m_held);
            std::memcpy(m_record.Data() + m_held, data, n);
            m_held += n;
            data += n;
            size -= n;
            if (m_held == KDSResponse::kSize) {
                m_held = 0;
                onRecord(static_cast<const KDSResponse&>(m_record));
            }
        }
    }
    std::size_t Held() const { return m_held; }
    void Reset() { m_held = 0; }

private:
    KDSResponse m_record;
    std::size_t m_held = 0;
};
