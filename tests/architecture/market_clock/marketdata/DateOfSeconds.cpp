#include "platform/core/OleDateTime.h"

#include <ctime>

std::time_t SecondsOf(long long stamp);

// A date made of a count of seconds, which reads it in the computer's zone.
COleDateTime StampDate(long long stamp)
{
    const std::time_t seconds = SecondsOf(stamp);
    return COleDateTime(seconds);
}
