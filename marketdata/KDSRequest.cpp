/*
 * Reads and writes the request fields that need more than one plain access to the wire bytes.
 */
#include "marketdata/KDSRequest.h"

std::string KDSRequest::GetPasswordDigest() const
{
    std::string digest(kPasswordDigestWidth, '\0');
    m_wire.GetBytes(kPasswordDigestAt, digest.data(), digest.size());
    // A full digest has no NUL, so the search is bounded by the field's width.
    return digest.substr(0, strnlen(digest.data(), digest.size()));
}

void KDSRequest::SetDate(int year, int month, int day)
{
    PutInt16(kDateAt, static_cast<std::int16_t>(year));
    PutInt16(kDateAt + 2, static_cast<std::int16_t>(month));
    PutInt16(kDateAt + 4, static_cast<std::int16_t>(day));
}

void KDSRequest::SetTimeOfDay(int hour, int minute, int second)
{
    // The time of day occupies the same three int16 slots as a date.
    SetDate(hour, minute, second);
}

void KDSRequest::SetHourMinute(int hour, int minute)
{
    PutInt16(kHourAt, static_cast<std::int16_t>(hour));
    PutInt16(kMinuteAt, static_cast<std::int16_t>(minute));
}
