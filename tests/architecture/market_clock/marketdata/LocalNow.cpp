#include "platform/framework/Services.h"

// The clock service's moment turned into the computer's local time.
COleDateTime LocalNow()
{
    return OleTimeOf(Services::Clock().Now());
}
