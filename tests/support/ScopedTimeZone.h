// The process kept in a time zone (TZ) for the lifetime of the object, as a
// computer set to that zone keeps it; the C library re-reads the zone both
// ways, and the zone before comes back when it ends. The locale is not touched.
#pragma once

#include "tests/support/ScopedEnv.h"

#include <ctime>
#include <optional>

namespace qrn::test {

class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) : m_env(std::in_place, "TZ", zone) { ::tzset(); }
    ~ScopedTimeZone()
    {
        m_env.reset();
        ::tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<ScopedEnv> m_env;
};

} // namespace qrn::test
