#include "platform/framework/Services.h"

// The data server's moment turned into the computer's local time.
COleDateTime ServerDay()
{
    const COleDateTime now = OleTimeOf(Services::Clock().ServerNow());
    return COleDateTime(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0);
}
