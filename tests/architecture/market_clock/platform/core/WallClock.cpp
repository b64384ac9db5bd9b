#include <ctime>

// The platform gives the clock: its own reads are not the program's.
std::time_t WallClockSeconds()
{
    return std::time(nullptr);
}
