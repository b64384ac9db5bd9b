// std::mktime for threads that run side by side. mktime reads the TZ setting
// again at every call, under a lock inside the C library that the thread
// checks cannot see; taken under this lock of ours as well, the calls are
// ordered where the checks can see it.
#pragma once

#include <ctime>

std::time_t LocalMakeTime(std::tm& parts);
