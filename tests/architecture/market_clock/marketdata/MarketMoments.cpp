#include "platform/framework/Services.h"

// Time read as the program may: the clock service's moments in UTC, dates of
// day numbers and of their parts.
COleDateTime ServerMoment()
{
    return OleTimeOf(Services::Clock().ServerNow(), true);
}

std::chrono::system_clock::time_point Moment()
{
    return Services::Clock().Now();
}

COleDateTime DayOf(DATE day)
{
    return COleDateTime(day);
}

COleDateTime Opening(int year)
{
    const COleDateTime first(year, 1, 2, 9, 30, 0);
    return first;
}
